/*
 * Checks, on a hand-moved source, that time spent paused is left out of the clock.
 */
#include "engine/core/pausableClock.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PausableClock, StandsStillWhilePausedAndGoesOnWithoutAJump) {
    engine::ManualClock source;
    engine::PausableClock clock(source);
    source.advance(100);
    EXPECT_DOUBLE_EQ(clock.nowMs(), 100);
    clock.pause();
    clock.pause(); // twice counts once
    source.advance(5000);
    EXPECT_DOUBLE_EQ(clock.nowMs(), 100);
    clock.resume();
    EXPECT_DOUBLE_EQ(clock.nowMs(), 100);
    source.advance(50);
    EXPECT_DOUBLE_EQ(clock.nowMs(), 150);
    clock.resume(); // not paused: nothing
    clock.pause();
    source.advance(10);
    clock.resume();
    source.advance(10);
    // The source stands at 5170 ms, of which 5000 + 10 were paused, leaving 160.
    EXPECT_DOUBLE_EQ(clock.nowMs(), 160);
}

} // namespace
