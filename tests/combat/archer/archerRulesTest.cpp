// The archer's arithmetic: aim angles and bands, box overlaps, arming, critical chances and rolls,
// and the regular critical's damage.

#include "game/combat/archerRules.hpp"
#include "game/foundation/globals.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmar {
namespace {

// A band leaves out its lower edge and takes in its upper one, on both sides of zero: 15 is still
// hero and 15.001 is hero15, while -15 is already hero-15 and -14.999 is hero. The number in a
// sequence name is not the band's edge: hero30 runs from just over 35 up to 60.
TEST(AimBands, EachEdgeBelongsToTheBandBelow) {
    const struct {
        double angle;
        const char* sequence;
    } cases[] = {
        {0, "hero"},          {15, "hero"},         {15.001, "hero15"},  {35, "hero15"},  {35.001, "hero30"},
        {60, "hero30"},       {60.001, "hero60"},   {80, "hero60"},      {80.001, "hero80"}, {179, "hero80"},
        {-15, "hero-15"},     {-14.999, "hero"},    {-35, "hero-30"},    {-60, "hero-60"}, {-80, "hero-80"},
        {-79.999, "hero-60"}, {-180, "hero-80"},
    };
    for (const auto& c : cases) EXPECT_EQ(aimSequence(c.angle), c.sequence) << c.angle;
}

// Screen y grows downwards, so a target 100 to the right and 100 up is at +45, and one 100 to the
// left is at -45.
TEST(AimAngle, ClockwiseFromStraightUpForTheBottomPlayer) {
    const Position archer{160, 400};
    EXPECT_DOUBLE_EQ(aimAngle(1, archer, {160, 100}), 0);
    EXPECT_NEAR(aimAngle(1, archer, {260, 300}), 45, 1e-6);
    EXPECT_NEAR(aimAngle(1, archer, {60, 300}), -45, 1e-6);
    EXPECT_EQ(aimSequence(aimAngle(1, archer, {260, 300})), "hero30");
    // Below the line: beyond +-90, so one of the outer sequences.
    EXPECT_EQ(aimSequence(aimAngle(1, archer, {100, 450})), "hero-80");
    EXPECT_EQ(aimSequence(aimAngle(1, archer, {220, 450})), "hero80");
    // Straight below could be read as +180 or -180; it must come out on the negative side, hence
    // hero-80 and not hero80.
    EXPECT_EQ(aimSequence(aimAngle(1, archer, {160, 450})), "hero-80");
}

// The second player's angles are the first's turned by half a circle, so down and to the left is
// +45 here.
TEST(AimAngle, TheTopPlayerMeasuresFromStraightDown) {
    const Position archer{160, 80};
    EXPECT_DOUBLE_EQ(aimAngle(2, archer, {160, 400}), 0);
    EXPECT_NEAR(aimAngle(2, archer, {60, 180}), 45, 1e-6);
}

// Boxes are left, top, right, bottom. A shared edge counts as overlap, and so does a box lying
// wholly inside the other.
TEST(BoxOverlap, TouchingEdgesOverlap) {
    const Box a{0, 0, 10, 10};
    EXPECT_TRUE(boxesOverlap(a, {10, 0, 20, 10}));
    EXPECT_TRUE(boxesOverlap(a, {0, 10, 10, 20}));
    EXPECT_TRUE(boxesOverlap(a, {2, 2, 4, 4}));
    EXPECT_FALSE(boxesOverlap(a, {10.01, 0, 20, 10}));
    EXPECT_FALSE(boxesOverlap(a, {0, -20, 10, -0.01}));
}

// The launch limit is strict: 150 itself is not short. In flight the first number is the distance
// still to go, and a fifth of 300 is 60, which is included.
TEST(Arming, ShortShotsAtOnceLongOnesForTheLastFifth) {
    EXPECT_TRUE(armedAtLaunch(149.9));
    EXPECT_FALSE(armedAtLaunch(150));
    EXPECT_FALSE(armedInFlight(60.1, 300));
    EXPECT_TRUE(armedInFlight(60, 300));
}

TEST(CriticalChance, FallsWithTheSpeedLevel) {
    props = makeProps();
    const double expected[] = {5, 5, 5, 3, 1, 1, 1};
    for (int level = 1; level <= 7; ++level) EXPECT_EQ(criticalChance(level), expected[level - 1]) << level;
}

// The fixed seed makes the counts repeatable, but the cases draw from one generator in turn, so
// reordering them changes each rate. 20000 rolls divided by 200 give per cent. Chance 5 times
// resistance 20 is 100, so every roll must hit, while the flag set to true stops even 5 times 100.
TEST(CriticalRoll, ScalesWithTheResistanceAndNeverPassesResistSpecial) {
    engine::Random random(7);
    const auto rate = [&random](double chance, Resistance r) {
        int hits = 0;
        for (int i = 0; i < 20000; ++i) hits += criticalRoll(chance, r, random) ? 1 : 0;
        return hits / 200.0; // per cent
    };
    EXPECT_NEAR(rate(5, {1, false}), 5, 0.7);
    EXPECT_NEAR(rate(5, {2, false}), 10, 1.0);
    EXPECT_NEAR(rate(1, {0.5, false}), 0.5, 0.3);
    EXPECT_EQ(rate(5, {100, true}), 0);
    EXPECT_EQ(rate(5, {20, false}), 100);
}

// Half is not above half: 51 of 100 loses 45.9, but 50 of 100 loses all 50. With the last argument
// true the full 100 goes as well.
TEST(RegularCritical, NineTenthsAboveHalfElseEverything) {
    EXPECT_DOUBLE_EQ(regularCriticalDamage(100, 100, false), 90);
    EXPECT_DOUBLE_EQ(regularCriticalDamage(51, 100, false), 0.9 * 51);
    EXPECT_DOUBLE_EQ(regularCriticalDamage(50, 100, false), 50);
    EXPECT_DOUBLE_EQ(regularCriticalDamage(100, 100, true), 100);
}

} // namespace
} // namespace velmar
