#pragma once
// The save and load screen "saveGameScene" (parameters: SaveSceneParams): the six save slots as a
// list, a card per used slot, saving the running play-through into slots 2 to 6 and loading any slot
// into a new controller that goes on through the loading screen.

#include "game/battle/sceneParams.hpp"
#include "game/foundation/globals.hpp"

#include "engine/display/displayObject.hpp"
#include "engine/scene/sceneManager.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

class GameController;
struct GameButton;

namespace saveSlots {

// The card's wall figure of a slot: nothing at defence level 1, "(<destroyed>)" for a wall at 0 hp,
// else the whole percent of the single-player fortification's full hp at that level ("(50%)").
// The rows are the single-player ones even while ARMORY is empty or holds the two-player rows.
std::optional<std::string> wallFigure(const Stats& slot);

// What a save stores as `powerSpellTimer`: 5 when the Power Spell is ready, else the recovery's time
// left raised to at least 5 while it runs, else 0.
double powerSpellTimerToSave(const GameController* controller);

// One entry of the list.
struct SlotEntry {
    int slot = 0;
    bool used = false;
    std::string title;
    std::string subtitle;
    bool gapAfter = false; // the automatic save stands apart
};
// Load mode: slot 1 first, then 2 to 6; save mode: 2 to 6.
std::vector<SlotEntry> slotEntries(bool loadMode, const std::array<Stats, 6>& records);

// Writes the running `stats` with its date, Power Spell time and session into the slot (2 to 6)
// together with its restore point. False when the write failed (nothing of it is then on disk).
bool saveRunning(int slot);

// Installs a slot's record as the running play-through under a new controller and changes to the
// loading screen for "level". `params` gives beforeLoad and isPopup.
void loadSlot(int slot, const Stats& record, const SaveSceneParams& params);

// The main menu's music: a fade of its channel over the given ms that releases the reserved channels.
// Set by the menu; nothing fades while unset.
void setMenuMusicFade(std::function<void(int fadeMs)> fade);

} // namespace saveSlots

class SaveGameScene : public engine::Scene, public std::enable_shared_from_this<SaveGameScene> {
public:
    std::shared_ptr<engine::Group> create(const std::any& params) override;
    void clean() override;

private:
    void drawList();
    void entryTouched(const saveSlots::SlotEntry& entry);
    void openCard(int slot);
    void closeCard();
    void save(int slot);
    void load(int slot);
    void back();
    void leave();
    void unregisterEntries();

    SaveSceneParams params_;
    bool loadMode_ = false;
    std::array<Stats, 6> records_{};
    std::shared_ptr<engine::Group> group_;
    std::vector<std::shared_ptr<engine::DisplayObject>> entries_;
    std::shared_ptr<engine::Group> card_;
    bool listLocked_ = false; // a card is open, or a save or load is under way
    bool loading_ = false;
};

} // namespace velmar
