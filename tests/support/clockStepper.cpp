/*
 * Steps time in whole frames: with 16 ms frames, run(20) moves the clock 32 ms.
 */
#include "tests/support/clockStepper.hpp"

namespace test_support {

void ClockStepper::frame() {
    clock.advance(frameMs_);
    timers.update();
    tweens.update();
}

void ClockStepper::run(double ms) {
    const double end = clock.nowMs() + ms;
    while (clock.nowMs() < end) frame();
}

} // namespace test_support
