#pragma once
// tnt: the registry through which the game makes every delayed call, repeating timer and tween,
// so that they can be paused, resumed and cancelled together or by name.
// It sits on the engine's TimerService and TweenService: the engine timer or tween of every registered
// record stands in the registry's pause group there, and the engine holds the time a paused one has
// left. The registry adds the names, the lists, the fields callers read and the user data.
// Records are shared_ptrs that callers keep.

#include "engine/core/timers.hpp"
#include "engine/core/tweens.hpp"
#include "engine/display/displayObject.hpp"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

class Tnt;
struct TntRegistry;

// What every tick of a timer hands to its callback.
struct TimerEvent {
    std::optional<std::string> name;
    int count = 0; // ticks done before this one (0-based); always 0 for an endless timer
    std::any userData;
};

using TimerCallback = std::function<void(const TimerEvent&)>;

class ManagedTimer : public std::enable_shared_from_this<ManagedTimer> {
public:
    double duration = 0;       // ms between ticks
    TimerCallback callback;    // cleared by a cancel
    int count = 1;             // number of ticks; 0: endless
    bool isInfinite = false;
    int counter = 0;           // ticks done (stays 0 for an endless timer)
    std::optional<std::string> name;
    std::any userData;
    double speed = 1;
    bool paused = false;
    double intervalStartTime = 0;
    double pausingTime = 0;
    double remainingTime = 0;  // ms left of the current interval, as worked out at the last pause
                               // (the engine timer holds the exact time left)

    // Stops the timer keeping the time left; a second pause changes nothing.
    void pause();
    // Goes on with the time left; does nothing unless paused.
    void resume();
    // Stops for good (no tick after this, also from inside its own callback) and leaves the registry.
    void cancel();
    // Whether the record stands in the registry's timer list.
    bool isRegistered() const;

private:
    friend class Tnt;
    void tick();
    void startEngineTimer();
    void stopEngineTimer();
    // The registry's side of a pause and a resume; the caller pauses or resumes the engine timer.
    void notePause();
    bool noteResume(); // false when there is nothing to resume (the timer may have been cancelled)
    void leaveGroup();

    std::weak_ptr<TntRegistry> registry_;
    std::optional<engine::TimerId> engineTimer_;
    bool resumed_ = false; // no tick since the last resume
};

// Tween parameters: `time` in ms, the target values, easing and the completion.
struct TransitionParams {
    double time = 0;
    std::optional<float> x;
    std::optional<float> y;
    std::optional<float> xScale;
    std::optional<float> yScale;
    std::optional<float> rotation;
    std::optional<float> alpha;
    std::optional<float> maskX;
    std::optional<float> maskY;
    // Each value is a change added to the value at the start (applied whole again after a resume).
    bool delta = false;
    engine::Easing easing = engine::Easing::Linear;
    // Called with the tweened object when the tween reaches its end (never on cancel).
    std::function<void(engine::DisplayObject&)> onComplete;
};

class ManagedTransition : public std::enable_shared_from_this<ManagedTransition> {
public:
    std::weak_ptr<engine::DisplayObject> target;
    // The copy the tween runs on; target values may be changed between a pause and a resume.
    TransitionParams params;
    double originalTime = 0;
    double speed = 1;          // may be rewritten between a pause and a resume
    double start = 0;          // (now - start) / speed is the progress in ms of originalTime
    bool paused = false;
    std::optional<double> elapsed; // progress in ms at the pause
    double intervalStartTime = 0;
    std::optional<std::string> name;
    std::any userData;

    void pause();
    void resume();
    // Stops the tween without its completion and leaves the registry.
    void cancel();
    bool isRegistered() const;
    // Whether an engine tween runs for it now (not paused, not ended).
    bool isRunning() const;

private:
    friend class Tnt;
    void startTween();
    void complete(engine::DisplayObject& object);
    void leaveRegistry();
    // The registry's side of a pause: whether there is a running engine tween to hold.
    bool notePause();
    void leaveGroup();

    std::weak_ptr<TntRegistry> registry_;
    std::optional<engine::TweenId> engineTween_;
    bool ended_ = false; // completed or cancelled: pause and resume do nothing more
};

class Tnt {
public:
    Tnt();
    ~Tnt();
    Tnt(const Tnt&) = delete;
    Tnt& operator=(const Tnt&) = delete;

    // Puts the registry on the engine's services (they must outlive it or the next attach).
    void attach(engine::TimerService& timers, engine::TweenService& tweens);
    void detach();
    bool isAttached() const;

    // The factor every new timer and transition receives as its speed.
    double speed = 1;

    // A timer of `duration` ms ticking `count` times (0: endlessly).
    std::shared_ptr<ManagedTimer> newTimer(double duration, TimerCallback callback, int count = 1,
                                           std::optional<std::string> name = std::nullopt,
                                           std::any userData = {});
    std::shared_ptr<ManagedTimer> newTimer(double duration, std::function<void()> callback, int count = 1,
                                           std::optional<std::string> name = std::nullopt,
                                           std::any userData = {});
    // A tween of the target over params.time ms.
    std::shared_ptr<ManagedTransition> newTransition(const std::shared_ptr<engine::DisplayObject>& target,
                                                     TransitionParams params,
                                                     std::optional<std::string> name = std::nullopt,
                                                     std::any userData = {});

    // These walk the entries registered at the call, last first, and call no callback.
    void pauseAllTimers();
    void resumeAllTimers();
    void cancelAllTimers();
    void pauseAllTransitions();
    void resumeAllTransitions();
    void cancelAllTransitions();
    void cancelAllTimersWithName(std::string_view name);
    void cancelAllTransitionsWithName(std::string_view name);
    // Empties both lists without stopping anything.
    void cleanTimersAndTransitions();

    const std::vector<std::shared_ptr<ManagedTimer>>& timers() const;
    const std::vector<std::shared_ptr<ManagedTransition>>& transitions() const;

private:
    std::shared_ptr<TntRegistry> registry_;
};

// The user data a completed transition left on an object (null when none).
const std::any* transitionUserData(const engine::DisplayObject& object);

// The game's registry, attached by the start step.
extern Tnt tnt;

} // namespace velmar
