#pragma once
// A manual clock with the engine's timers and tweens on it, moved in whole frames as the runtime's frame
// loop moves them: the clock, then the timers, then the tweens. The services run on a scaled clock over
// the manual one, so a test can also step them at a time scale.

#include "engine/core/clock.hpp"
#include "engine/core/scaledClock.hpp"
#include "engine/core/timers.hpp"
#include "engine/core/tweens.hpp"

namespace test_support {

class ClockStepper {
public:
    // Frames of `frameMs` on the manual clock.
    explicit ClockStepper(double frameMs = 1.0) : frameMs_(frameMs) {}
    ClockStepper(const ClockStepper&) = delete;
    ClockStepper& operator=(const ClockStepper&) = delete;

    // Whole frames until at least `ms` more have passed on the manual clock.
    void run(double ms);
    // One frame.
    void frame();
    // The services' time (the manual clock's while the scale is 1).
    double now() const { return time.nowMs(); }
    double frameMs() const { return frameMs_; }

    engine::ManualClock clock;
    engine::ScaledClock time{clock};
    engine::TimerService timers{time};
    engine::TweenService tweens{time};

private:
    double frameMs_;
};

} // namespace test_support
