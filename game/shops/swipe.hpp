#pragma once
// swipe: the navigation the hub and both shops put on their backgrounds. A touch that began on the
// background and ends after moving more than 50 units changes scene: a finger moving left to `right`
// ("moveFromRight"), moving right to `left` ("moveFromLeft"), moving up to `leave` ("fade"), which
// ends the shop visit. Moving down does nothing.

#include "engine/display/displayObject.hpp"
#include "engine/input/touch.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmar {

class Swipe : public std::enable_shared_from_this<Swipe> {
public:
    // Registers the object as a touch target; the caller sets left, right and leave afterwards.
    static std::shared_ptr<Swipe> decorate(const std::shared_ptr<engine::DisplayObject>& object);
    // Unregisters the object (the scene's clean-up).
    void undecorate();

    std::optional<std::string> left;   // entered by a swipe to the right
    std::optional<std::string> right;  // entered by a swipe to the left
    std::optional<std::string> leave;  // entered by a swipe upward, which ends the visit

    // While it answers true (a conversation is shown) touches are taken and not evaluated.
    std::function<bool()> held;

    float beginX = 0, beginY = 0; // the last touch's begin and end (0, 0 at first)
    float endX = 0, endY = 0;

    // The touch listener: takes every phase of every touch it receives.
    bool touch(const engine::TouchEvent& event);
    // Acts on the last touch's begin and end points.
    void checkSwipeDirection();

private:
    std::weak_ptr<engine::DisplayObject> object_;
    std::optional<engine::TouchId> began_; // the touch that began on the object
};

} // namespace velmar
