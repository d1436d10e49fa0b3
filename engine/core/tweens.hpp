#pragma once
// Tweens of display-object properties on a Clock. A tween holds its target weakly and ends
// quietly (no completion) when the target is gone or removed.

#include "engine/core/clock.hpp"
#include "engine/display/displayObject.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

using TweenId = std::uint64_t;

// Standard easing curves (Penner's formulas).
enum class Easing {
    Linear, InQuad, OutQuad, InOutQuad, InExpo, OutExpo, InOutExpo, OutBounce, InCubic, OutCubic, InOutCubic
};
// Eased progress for t in [0, 1].
float ease(Easing easing, float t);

struct TweenTarget {
    Property property;
    float value;
};

struct TweenParams {
    double timeMs = 500.0;
    double delayMs = 0.0;
    Easing easing = Easing::Linear;
    // Target values; with `relative`, each value is a change added to the value at the start.
    std::vector<TweenTarget> to;
    bool relative = false;
    // Called once with the target when the tween reaches its end (not on cancel).
    std::function<void(DisplayObject&)> onComplete;
};

class TweenService {
public:
    explicit TweenService(const Clock& clock) : clock_(clock) {}

    // Starts from the target's current values (taken when the delay has passed).
    TweenId start(const std::shared_ptr<DisplayObject>& target, TweenParams params);
    // Stops a tween without its completion; unknown ids are ignored.
    void cancel(TweenId id);
    // Cancels every tween of the target.
    void cancelAll(const DisplayObject& target);
    bool isActive(TweenId id) const;
    // Advances every tween to the clock's time; completions run after the values are set.
    void update();
    std::size_t activeCount() const;

private:
    struct Entry;
    const Clock& clock_;
    std::vector<std::shared_ptr<Entry>> entries_;
    TweenId nextId_ = 1;
};

} // namespace engine
