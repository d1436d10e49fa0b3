#pragma once
// One element's spell button at the bottom of the field. A tap selects the element for the next
// arrows (one element at a time); a drag onto the field shows the area indicator under the finger and,
// released above the archers' line, casts the area spell there for its mana; a 1000 ms hold while the
// Power Spell pulses opens the gesture recogniser (else the screen flashes red); a release above the
// line that was no drag tells that mana is lacking. The controller starts and stops the pulse.

#include "game/battle/spellButtonSlot.hpp"
#include "game/combat/elementSpells.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/input/touch.hpp"

#include <memory>
#include <optional>
#include <string>

namespace velmar {

struct SpellButtonParams {
    double x = 0;
    double y = 0;
    std::string type;      // "fire", "ice", "lightning" or "poison"
    SpellRowPtr spellLevel; // the element's current row
    int player = 1;
};

// An endless relative turn of an object, +360 degrees a period, until cancelled.
class Spin {
public:
    static std::shared_ptr<Spin> start(const std::shared_ptr<engine::DisplayObject>& object, double periodMs);
    void cancel();

private:
    void step();
    std::weak_ptr<Spin> self_;
    std::weak_ptr<engine::DisplayObject> object_;
    double periodMs_ = 0;
    bool cancelled_ = false;
    std::shared_ptr<ManagedTransition> current_;
};

class SpellButton final : public engine::Group, public PowerSpellButton {
public:
    static constexpr double holdMs = 1000;
    static constexpr double dragStart = 20;

    // Builds the button at (x, y) with its own group, indicator and lower touch area in interfaceGroup
    // of `game`, and activates it; the caller inserts it into interfaceGroup. Null for an unknown element.
    static std::shared_ptr<SpellButton> create(const SpellButtonParams& params);
    ~SpellButton() override;

    // ---- PowerSpellButton ----
    void powerSpellAnimation() override;
    void stopPowerSpellAnimation() override;
    bool powerSpellAnimating() const override { return powerSpellAnimating_; }
    bool isSelected() const override { return selected_; }

    // ---- touches ----
    void activate();
    void deactivate();
    bool touch(const engine::TouchEvent& event);
    // The tutorial's bare "ended" (no touch, no place): toggles the selection.
    void bareEnded();

    // Casts the area spell at a point once its mana is paid; a refused payment shows the notice.
    void castSpell(double x, double y);
    void startGesture();
    // The level's end: no hold, no drag, no owning touch.
    void endTouch();
    void remove();

    // ---- rules ----
    // C = full mana x the spell entry's `mana`; nothing for a level without `mana`.
    std::optional<double> cost() const;
    bool castable() const;
    // `active` of the Power Spell entry, or the last level.
    bool powerSpellOffered() const;

    // ---- fields ----
    std::string type;
    int player = 1;
    SpellRowPtr spellLevel;
    std::shared_ptr<ElementSpell> spellType;
    std::shared_ptr<engine::Group> ownGroup;
    std::shared_ptr<engine::DisplayObject> image;
    std::shared_ptr<engine::DisplayObject> lowerArea;
    std::shared_ptr<engine::DisplayObject> powerSpellActiveIndicator;
    std::string activeAnimationName;
    std::shared_ptr<engine::DisplayObject> activeAnimation;
    std::optional<engine::TouchId> touchId;
    std::shared_ptr<ManagedTimer> gestureTimer;
    bool gestureStarted = false;
    bool isDragged = false;
    std::shared_ptr<engine::DisplayObject> dragObject;
    std::shared_ptr<ManagedTimer> powerSpellAnimationTimer;
    std::shared_ptr<ManagedTransition> powerSpellAnimationTransition;
    double spellTime = 0;
    int casts = 0;

private:
    SpellButton() = default;
    void build(const SpellButtonParams& params);
    const SpellEntry* spellEntry() const;
    void began(const engine::TouchEvent& event);
    void moved(const engine::TouchEvent& event);
    void released(const engine::TouchEvent& event);
    void holdCompleted();
    void redFlash();
    void showNotice(double x, double y);
    void toggleSelection();
    void deselect();
    void select();
    void startDrag(double x, double y);
    void endDrag();
    void pulse(int left);
    void releaseFocus();
    std::weak_ptr<SpellButton> weakButton();

    bool selected_ = false;
    bool holdDone_ = false;   // this touch's hold completed (gesture or red flash): no toggle
    bool dragStarted_ = false; // this touch dragged an indicator at some point: no toggle
    bool powerSpellAnimating_ = false;
    bool removed_ = false;
    std::shared_ptr<Spin> ringSpin_;
    std::shared_ptr<Spin> dragSpin_;
};

} // namespace velmar
