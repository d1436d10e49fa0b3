/*
 * Checks that a scaled clock changes speed without jumping, and that timers and tweens driven by
 * it depend on engine time alone. The clock tests move a source by hand and compare the times. The
 * others use a stepper that advances the source by a fixed amount per frame, and `runAtScale`
 * records such a run so that two speeds can be compared frame by frame.
 */
#include "engine/core/scaledClock.hpp"

#include "tests/support/clockStepper.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(ScaledClock, ChangesOfScaleNeverMakeTheTimeJump) {
    engine::ManualClock source;
    engine::ScaledClock clock(source);
    source.advance(100);
    EXPECT_DOUBLE_EQ(clock.nowMs(), 100);
    clock.setScale(4);
    EXPECT_DOUBLE_EQ(clock.nowMs(), 100);
    source.advance(10);
    // Each stretch counts at the scale in force while it passed: 100 + 10 * 4 = 140, then 10 * 0.5
    // more gives 145.
    EXPECT_DOUBLE_EQ(clock.nowMs(), 140);
    clock.setScale(0.5);
    source.advance(10);
    EXPECT_DOUBLE_EQ(clock.nowMs(), 145);
}

TEST(ScaledClock, ZeroNegativeAndNonFiniteScalesHoldTheTime) {
    for (const double scale : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity()}) {
        engine::ManualClock source;
        engine::ScaledClock clock(source);
        source.advance(50);
        clock.setScale(scale);
        // Unusable scales are stored as 0, not merely treated as 0, so the clock stands still at
        // 50 ms.
        EXPECT_DOUBLE_EQ(clock.scale(), 0) << scale;
        source.advance(1000);
        EXPECT_DOUBLE_EQ(clock.nowMs(), 50) << scale;
    }
}

// What a timer and a tween did, frame by frame.
struct Trace {
    std::vector<double> tickTimes;
    std::vector<float> xByFrame;
    int completedAtFrame = -1;
};

// A 400 ms timer of 3 ticks and a 1000 ms eased tween, with a group pause of both in the middle, run for
// 80 frames; each frame is `sourceFrameMs` of the source clock at the given scale.
Trace runAtScale(double scale, double sourceFrameMs) {
    test_support::ClockStepper stepper(sourceFrameMs);
    stepper.time.setScale(scale);
    const auto timerGroup = stepper.timers.newGroup();
    const auto tweenGroup = stepper.tweens.newGroup();
    Trace trace;
    // Captured by reference in `onComplete`, which thus records the frame being run when the tween
    // ends.
    int frame = 0;
    stepper.timers.start(400, [&] { trace.tickTimes.push_back(stepper.now()); }, 3, timerGroup);
    auto object = engine::Group::create();
    engine::TweenParams params;
    params.timeMs = 1000;
    params.easing = engine::Easing::InOutQuad;
    params.to = {{engine::Property::X, 200}};
    params.group = tweenGroup;
    params.onComplete = [&](engine::DisplayObject&) { trace.completedAtFrame = frame; };
    stepper.tweens.start(object, params);
    for (frame = 1; frame <= 80; ++frame) {
        // At 25 ms of engine time a frame, the pause comes after 19 frames, at 475 ms, and the
        // resume after 29, at 725 ms. Both groups therefore lose 250 ms.
        if (frame == 20) {
            stepper.timers.pauseGroup(timerGroup);
            stepper.tweens.pauseGroup(tweenGroup);
        } else if (frame == 30) {
            stepper.timers.resumeGroup(timerGroup);
            stepper.tweens.resumeGroup(tweenGroup);
        }
        stepper.frame();
        trace.xByFrame.push_back(object->x);
    }
    return trace;
}

TEST(TimeScale, ATimerAndATweenAtAHundredTimesGiveWhatTheyGiveAtOnce) {
    const Trace once = runAtScale(1, 25);
    // 0.25 has an exact binary form, so the scaled frames add up to the same values and the tick
    // times can be compared with plain equality.
    const Trace fast = runAtScale(100, 0.25); // the same 25 ms of engine time a frame
    EXPECT_EQ(once.tickTimes, (std::vector<double>{400, 1050, 1450})); // 250 ms held from 475 ms
    EXPECT_EQ(fast.tickTimes, once.tickTimes);
    // The tween takes 1000 ms plus the 250 ms held: 1250 / 25 = frame 50.
    EXPECT_EQ(once.completedAtFrame, 50);
    EXPECT_EQ(fast.completedAtFrame, once.completedAtFrame);
    ASSERT_EQ(fast.xByFrame.size(), once.xByFrame.size());
    for (std::size_t i = 0; i < once.xByFrame.size(); ++i) {
        EXPECT_FLOAT_EQ(fast.xByFrame[i], once.xByFrame[i]) << "frame " << i + 1;
    }
    EXPECT_FLOAT_EQ(once.xByFrame.back(), 200);
}

TEST(TimeScale, AHundredTimesTheScaleRunsAHundredTimesTheEngineTimePerSourceMs) {
    test_support::ClockStepper stepper(1);
    stepper.time.setScale(100);
    int ticks = 0;
    stepper.timers.start(100, [&] { ++ticks; }, 0);
    auto object = engine::Group::create();
    engine::TweenParams params;
    params.timeMs = 1000;
    params.to = {{engine::Property::X, 100}};
    stepper.tweens.start(object, params);
    // Five frames of 1 source ms are 500 ms of engine time: one timer tick per 100 ms frame, and
    // the tween halfway to 100.
    stepper.run(5);
    EXPECT_DOUBLE_EQ(stepper.now(), 500);
    EXPECT_EQ(ticks, 5);
    EXPECT_FLOAT_EQ(object->x, 50);
}

} // namespace
