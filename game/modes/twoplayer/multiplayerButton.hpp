#pragma once
// The two-player fire-rain button (`buttons` of the match's controller): a green ring recharges it
// in 15 steps of manaRecoverDelay / 16; once charged, a drag from the button across the player's own
// archer line and a release on the field rain five fireballs, one every spellTime / casts ms, in a
// square around the release point. Its spell object is its own, so each player's fireballs deal that
// player's spell damage. Either half of the field can be targeted.

#include "game/combat/objectile.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/content/spriteRecord.hpp"
#include "game/foundation/progressBar.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/display/displayObject.hpp"
#include "engine/input/touch.hpp"

#include <memory>
#include <optional>
#include <string>

namespace velmar::twoplayer {

class MultiplayerHud;

class MultiplayerButton : public engine::Group {
public:
    struct Params {
        float rotation = 0;
        float x = 0;
        float y = 0;
        std::string type = "fire";
        SpellRowPtr spellLevel;
        int player = 1;
        std::shared_ptr<MultiplayerHud> hud;
        std::shared_ptr<engine::Group> interfaceGroup; // holds the ring, the spinner and the indicator
    };

    // The button at its point, turned by its rotation, its ring counting; the caller inserts it into
    // interfaceGroup. Charged at once when the HUD's mana is full.
    static std::shared_ptr<MultiplayerButton> create(Params params);

    void activate();
    void deactivate();
    // Spends `mana` (whatever it holds) and rains the fireballs around the point.
    void castSpell(engine::Vec2 point, double mana);
    void createObjectile(engine::Vec2 point);
    // Spinner, ring, touch target and drag indicator, with their timers and tweens.
    void remove();

    bool isCharged() const { return charged_; }
    bool isDragging() const { return dragObject_ != nullptr; }
    std::shared_ptr<engine::DisplayObject> dragObject() const { return dragObject_; }
    std::shared_ptr<engine::DisplayObject> activeAnimation() const { return spinner_; }
    double aoe() const;
    double damage() const;

    int player = 1;
    std::string type;
    SpellRowPtr spellLevel;
    std::shared_ptr<DeathmatchSpell> spellType;
    std::string activeAnimationName;
    std::shared_ptr<progressBar::MaskedCircleBar> spellProgressBar;
    std::shared_ptr<engine::Group> ownGroup;
    RecordPtr spellAnimation;
    double spellTime = 2000;
    int casts = 5;

private:
    bool onTouch(const engine::TouchEvent& event);
    void onMoved(const engine::TouchEvent& event);
    void onReleased(const engine::TouchEvent& event);
    void startDrag(engine::Vec2 at);
    void stopDrag();
    void onRecharged();
    void turnSpinner();
    void turnIndicator();
    std::weak_ptr<MultiplayerButton> weakSelf();

    std::weak_ptr<MultiplayerHud> hud_;
    std::weak_ptr<engine::Group> interface_;
    std::shared_ptr<engine::DisplayObject> spinner_;
    std::shared_ptr<ManagedTransition> spinnerTurn_;
    std::shared_ptr<engine::DisplayObject> dragObject_;
    std::shared_ptr<ManagedTransition> dragTurn_;
    std::shared_ptr<ManagedTimer> rain_;
    std::optional<engine::TouchId> pressedBy_;
    bool charged_ = false;
    bool removed_ = false;
};

} // namespace velmar::twoplayer
