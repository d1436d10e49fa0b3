#pragma once
// Tweens of display-object properties on a Clock. A tween holds its target weakly and ends
// quietly (no completion) when the target is gone or removed. Tweens pause and resume by id or by
// pause group; a paused tween keeps its progress and its completion waits for its resume.

#include "engine/core/clock.hpp"
#include "engine/core/pauseGroup.hpp"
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
    PauseGroup group = noPauseGroup;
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
    // Neither ended nor cancelled (a paused tween is active, and so is one whose end was reached this
    // update until its completion runs).
    bool isActive(TweenId id) const;
    // Holds a tween where it stands (its delay too); unknown, ended or paused ids are ignored.
    void pause(TweenId id);
    // Goes on from where it stood; does nothing unless paused.
    void resume(TweenId id);
    bool isPaused(TweenId id) const;
    // Starts an active tween over, paused or not, from the target's values now with the time, delay, easing,
    // targets and relative flag of `params`; it keeps its own completion and group.
    void restart(TweenId id, TweenParams params);

    // A group no tween is in yet.
    PauseGroup newGroup() { return nextGroup_++; }
    // Moves a tween into a group (noPauseGroup: out of every group).
    void setGroup(TweenId id, PauseGroup group);
    // Pauses the group's tweens that run now; tweens started in it later run.
    void pauseGroup(PauseGroup group);
    // Resumes every paused tween of the group.
    void resumeGroup(PauseGroup group);

    // Advances every running tween to the clock's time; completions run after all the values are set,
    // one at a time, each only for a tween still active, unpaused and at its end when its turn comes.
    void update();
    std::size_t activeCount() const;

private:
    struct Entry;
    Entry* find(TweenId id) const;
    static void hold(Entry& entry, double now);
    static void release(Entry& entry, double now);
    void erase();
    const Clock& clock_;
    std::vector<std::shared_ptr<Entry>> entries_;
    TweenId nextId_ = 1;
    PauseGroup nextGroup_ = noPauseGroup + 1;
};

} // namespace engine
