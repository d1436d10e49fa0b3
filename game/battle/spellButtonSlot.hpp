#pragma once
// What the controller drives of combat's spell buttons and Power Spell gesture: the four spell-button
// fields of `game` and `currentGesture` hold these interfaces, which combat's SpellButton and gesture
// implement.

#include "engine/display/displayObject.hpp"

#include <memory>

namespace velmar {

class PowerSpellButton {
public:
    virtual ~PowerSpellButton() = default;
    // The ready pulse: a 500 ms wait, then two 400 ms pulses, repeated until stopped.
    virtual void powerSpellAnimation() = 0;
    virtual void stopPowerSpellAnimation() = 0;
    virtual bool powerSpellAnimating() const = 0;
    // The button's element is the one the archers' arrows take; a button that cannot be selected says no.
    virtual bool isSelected() const { return false; }
};

class PowerSpellGesture {
public:
    virtual ~PowerSpellGesture() = default;
    // The gesture's group, to which the field gives touch focus.
    virtual std::shared_ptr<engine::Group> grp() const = 0;
    virtual void remove() = 0;
};

} // namespace velmar
