// Tick counts, slow factors, pace plans and chain factors.

#include "game/combat/statusRules.hpp"

#include <gtest/gtest.h>

namespace velmar {
namespace {

// The values fit a tick of 400 ms: 2100 / 400 = 5.25 becomes 6. Zero and negative durations still
// give one tick.
TEST(TickCount, CeilingOfTheDurationOverTheTickAndAtLeastOne) {
    EXPECT_EQ(tickCount(2000), 5);
    EXPECT_EQ(tickCount(2100), 6);
    EXPECT_EQ(tickCount(400), 1);
    EXPECT_EQ(tickCount(1), 1);
    EXPECT_EQ(tickCount(0), 1);
    EXPECT_EQ(tickCount(-50), 1);
}

TEST(SlowFactor, ResistanceScalesTheSlowAndNeverReachesZero) {
    // 1 - (1 - 0.5) x 1.5 = 0.25. The flag leaves the resistance out. At a resistance of 2 the
    // result would be 0 and at 3 negative, so the minimum steps in; 0.04 passes unchanged.
    EXPECT_DOUBLE_EQ(slowFactor(0.5, 1.5, false), 0.25);
    EXPECT_DOUBLE_EQ(slowFactor(0.5, 1.5, true), 0.5);
    EXPECT_DOUBLE_EQ(slowFactor(0.04, 1, false), 0.04);
    EXPECT_DOUBLE_EQ(slowFactor(0.5, 2, false), minSlowFactor);
    EXPECT_DOUBLE_EQ(slowFactor(0.5, 3, false), minSlowFactor);
    EXPECT_DOUBLE_EQ(iceSlowDuration(1000, 1.5, false), 1500);
    EXPECT_DOUBLE_EQ(iceSlowDuration(1000, 1.5, true), 1000);
}

TEST(PacePlan, APaceBelowHalfWalksAtHalfWithAPausePerPass) {
    // The pause fits (0.5 - pace) x 800: 0.1 x 800 = 80, and 160 for a pace of 0.3. A pace of
    // exactly 0.5 needs none.
    const PacePlan slow = pacePlan(0.4, 0.4, 800);
    EXPECT_DOUBLE_EQ(slow.pace, 0.5);
    ASSERT_TRUE(slow.movementDelay);
    EXPECT_NEAR(*slow.movementDelay, 80, 1e-9);
    EXPECT_DOUBLE_EQ(slow.walkTimeFactor, 0.8);
    const PacePlan slowed = pacePlan(0.3, 1, 800);
    EXPECT_NEAR(*slowed.movementDelay, 160, 1e-9);
    EXPECT_DOUBLE_EQ(slowed.walkTimeFactor, 2);
    const PacePlan normal = pacePlan(1, 1, 800);
    EXPECT_FALSE(normal.movementDelay);
    EXPECT_DOUBLE_EQ(normal.walkTimeFactor, 1);
    EXPECT_FALSE(pacePlan(0.5, 1, 800).movementDelay);
}

TEST(ChainFactor, ReadFromTheEndAndStopsPastIt) {
    // The number counts from 1, so 3 gives the last factor; a chain counting down ends at the
    // first. Outside the list there is no factor.
    const ChainList f{0.2, 0.5, 1.0};
    EXPECT_EQ(chainFactor(f, 3), 1.0);
    EXPECT_EQ(chainFactor(f, 2), 0.5);
    EXPECT_EQ(chainFactor(f, 1), 0.2);
    EXPECT_EQ(chainFactor(f, 0), std::nullopt);
    EXPECT_EQ(chainFactor(f, 4), std::nullopt);
    EXPECT_EQ(chainFactor({}, 1), std::nullopt);
}

} // namespace
} // namespace velmar
