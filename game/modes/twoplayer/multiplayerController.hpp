#pragma once
// The two-player match's controller (module `multiplayerGameController`), held in `game` from the
// two-player start until the next start of play: pause and resume of the whole match (tnt, the
// battlefield's listener, portals, enemies, arrows, archers, fireballs; not the particles, the audio
// or the pickups), the pause screen turned towards the player who asked, the pickups a kill leaves
// (hammer, speed, spell), the application's suspend and return while the battlefield stands, and the
// exit to the main menu with both armory tables emptied and `deathmatchStats` rebuilt.

#include "game/battle/appEventListeners.hpp"
#include "game/battle/gameController.hpp"

#include "engine/core/listeners.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velmar {
class Actor;
class Archer;
} // namespace velmar

namespace velmar::twoplayer {

class MatchPauseScreen;
class MultiplayerButton;

class MultiplayerGameController : public GameController {
public:
    // Makes sure MULTIPLAYER_LEVELS and MULTIPLAYER_SPAWNS are loaded (once), and listens to the
    // application's suspend and return.
    static std::shared_ptr<MultiplayerGameController> create();
    ~MultiplayerGameController() override;

    void pause() override;
    void resume() override;
    // Refused (false, `onResume` dropped) while the match is paused or without an interface layer.
    // Player 2 gets the screen turned towards him; any other value leaves it upright.
    bool pauseScreen(std::function<void()> onResume = {}, std::optional<int> player = {}) override;
    // Nothing without a pause screen standing.
    void attachCallbacks() override;
    void detachCallbacks() override;
    // To the main menu; the flag changes nothing, the action is not read. Runs once.
    void exitGame(bool fromPauseScreen, std::optional<std::string> action = std::nullopt) override;
    // Clears the per-player tables.
    void remove() override;
    std::shared_ptr<Drop> createMoney(const DropRequest& enemy) override;
    void showAchievementsCards(std::function<void()> callback) override {
        if (callback) callback();
    }
    void startAnimatingPowerSpell() override {}
    void resetSpellButton(PowerSpellButton&) override {}
    void resetPowerSpellTimer() override {}
    void resetStats() override {}
    void resetStatsToZero() override {}
    void setArcherReload(int player, double ms) override;
    void finishSpellRecharge(int player) override;

    // The application's suspend and return (only while a battlefield stands).
    void onSuspend();
    void onResume();
    // Whether the battlefield stands (from its construction to its clean-up).
    bool battlefieldUp() const;

    std::shared_ptr<MatchPauseScreen> currentPauseScreen() const;
    bool listensToAppEvents() const { return appEvents_.listening(); }
    bool suspended() const { return suspended_; }
    bool exited() const { return exited_; }

    // ---- fields the battlefield sets ----
    std::shared_ptr<engine::Group> portalsGroup;
    std::map<int, std::shared_ptr<Archer>> archers;
    std::map<int, std::shared_ptr<MultiplayerButton>> buttons;
    std::optional<int> deathmatchLooser;

private:
    MultiplayerGameController() = default;
    void registerAppEvents();
    void unregisterAppEvents();
    void closePauseScreen();
    void showSuspendCover();
    void removeSuspendCover();
    void afterResumePopup();
    void forEachMatchActor(const std::function<void(Actor&)>& fn) const;
    std::weak_ptr<MultiplayerGameController> weakSelf();

    AppEventListeners appEvents_;
    std::weak_ptr<MatchPauseScreen> pauseScreen_;
    std::function<void()> pauseOnResume_;
    AnimationMapPtr releasedAnimations_;
    bool suspended_ = false;
    bool resumeOpen_ = false;
    bool audioHeld_ = false;
    bool exited_ = false;
};

// The match's controller in `game`, or null when `game` holds another controller.
std::shared_ptr<MultiplayerGameController> matchController();

} // namespace velmar::twoplayer
