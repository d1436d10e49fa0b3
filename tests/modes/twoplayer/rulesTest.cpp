// The two-player rules: whose point, shooting zones and field sides, the depth key, the pickup draw
// and the fireball scatter.

#include "game/foundation/globals.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/twoplayer/twoPlayerRules.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace velmar::twoplayer {
namespace {

// Exercises the rule functions directly, with no match or scene running. The setup gives them a
// field 320 wide and 480 high, with the centre line at 240 and the archers' lines at 40 and 440,
// and the expected values follow from these. Since y grows downwards, player 1 has the high values
// and player 2 the low ones.
class TwoPlayerRules : public ::testing::Test {
protected:
    void SetUp() override {
        VELMAR.setGeometry(0, 0, 320, 480);
        VELMAR.setTwoPlayerLines(); // archers' lines at 40 and 440
        props = makeProps();
    }
    void TearDown() override {
        VELMAR.gameType.reset();
        VELMAR.multiType.reset();
    }
};

// The comparison is strict, so 240 itself goes to player 2 and no point is left without an owner.
TEST_F(TwoPlayerRules, PointsBelowTheCentreLineArePlayerOnesTheLineItselfPlayerTwos) {
    EXPECT_EQ(determinePlayer(240.5), 1);
    EXPECT_EQ(determinePlayer(240), 2);
    EXPECT_EQ(determinePlayer(239), 2);
    EXPECT_EQ(determinePlayer(470), 1);
    EXPECT_EQ(determinePlayer(0), 2);
}

// The shooting zone stops at the centre while the field side runs on into the other half: for
// player 1, y 100 is on the field but outside the zone. The archer's own line belongs to neither,
// and the centre line counts as player 2's zone.
TEST_F(TwoPlayerRules, EachShootingZoneLiesBetweenTheCentreAndTheOwnArcherLine) {
    struct Case {
        int player;
        double y;
        bool zone;
        bool field;
    } cases[] = {
        {1, 300, true, true},   {1, 439, true, true},   {1, 440, false, false}, {1, 460, false, false},
        {1, 240, false, true},  {1, 100, false, true},  {2, 240, true, true},   {2, 41, true, true},
        {2, 40, false, false},  {2, 20, false, false},  {2, 300, false, true},  {2, 470, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inShootingZone(c.player, c.y), c.zone) << "player " << c.player << " y " << c.y;
        EXPECT_EQ(onFieldSide(c.player, c.y), c.field) << "player " << c.player << " y " << c.y;
    }
}

// A rotation alone turns about the group's origin and would send (100, 400) to (-100, -400), so
// the group has to be moved as well. The offset geometry shows that the mirror follows the visible
// area.
TEST_F(TwoPlayerRules, TurningTowardsPlayerTwoMirrorsThroughTheCentre) {
    VELMAR.setGeometry(-20, -45, 360, 570);
    auto group = engine::Group::create();
    turnTowardsPlayerTwo(*group);
    EXPECT_FLOAT_EQ(group->rotation, 180);
    // A point laid out for player 1 lands mirrored through the visible centre.
    const auto at = group->localToContent({100, 400});
    EXPECT_NEAR(at.x, 2 * VELMAR.center.x - 100, 1e-3);
    EXPECT_NEAR(at.y, 2 * VELMAR.center.y - 400, 1e-3);
}

// The key is the distance from the enemy's leading edge to the end it walks to, with half its
// height added: at y 400 and height 40 the edge is at 420, which leaves 60. Living enemies on the
// field stay far below 999.
TEST_F(TwoPlayerRules, TheNearestEnemyToItsEdgeHasTheSmallestKeyAndTheNotAliveLieBehind) {
    EXPECT_EQ(depthKey(false, 300, 40), 999);
    EXPECT_DOUBLE_EQ(depthKey(true, 400, 40), 480 - 420);   // walking down, 60 from the bottom
    EXPECT_DOUBLE_EQ(depthKey(true, 300, 40), 480 - 320);
    EXPECT_DOUBLE_EQ(depthKey(true, 100, 40), 80);          // walking up, 80 from the top
    EXPECT_LT(depthKey(true, 400, 40), depthKey(true, 300, 40));
}

// Pickups: each try draws; the first success wins.
TEST_F(TwoPlayerRules, APickupIsTheFirstTryWhoseDrawAndConditionHold) {
    // Each row holds the conditions, the draws handed out in order, the expected pickup and the
    // number of draws consumed. A try whose condition fails still uses up its draw, so the later
    // tries keep their places in the sequence.
    struct Case {
        PickupConditions conditions;
        std::vector<double> draws;
        std::optional<Pickup> expected;
        std::size_t drawsUsed;
    } cases[] = {
        {{true, true, true}, {0.1, 0.1, 0.1}, Pickup::Hammer, 1},
        {{true, true, true}, {0.2, 0.1, 0.1}, Pickup::Speed, 2},     // 0.2 is not below 0.2
        {{false, true, true}, {0.05, 0.5, 0.1}, Pickup::Spell, 3},   // no hammer: its good draw is lost
        {{false, false, true}, {0.1, 0.1, 0.9}, std::nullopt, 3},
        {{true, false, false}, {0.19, 0.0, 0.0}, Pickup::Hammer, 1},
        {{false, false, false}, {0.0, 0.0, 0.0}, std::nullopt, 3},
        {{true, true, true}, {0.5, 0.5, 0.5}, std::nullopt, 3},
    };
    for (const auto& c : cases) {
        std::deque<double> draws(c.draws.begin(), c.draws.end());
        std::size_t used = 0;
        const auto got = choosePickup(c.conditions, [&] {
            ++used;
            const double d = draws.front();
            draws.pop_front();
            return d;
        });
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(used, c.drawsUsed);
    }
}

// Half of 130 is 65, so x runs from 36 to 165 and y from 136 to 265; the small tolerance absorbs
// float rounding. The fixed seed makes the run repeatable.
TEST_F(TwoPlayerRules, FireballsFallInTheSquareAroundTheReleasePoint) {
    engine::Random random(3);
    const double side = 130;
    double minX = 1e9, maxX = -1e9;
    for (int i = 0; i < 2000; ++i) {
        const auto p = fireballPoint({100, 200}, side, random);
        EXPECT_GE(p.x, 100 - side / 2 + 1 - 1e-3);
        EXPECT_LE(p.x, 100 + side / 2 + 1e-3);
        EXPECT_GE(p.y, 200 - side / 2 + 1 - 1e-3);
        EXPECT_LE(p.y, 200 + side / 2 + 1e-3);
        minX = std::min<double>(minX, p.x);
        maxX = std::max<double>(maxX, p.x);
    }
    // The range checks alone would pass if each ball fell on the release point; these ask for a
    // spread close to both ends.
    EXPECT_LT(minX, 40);
    EXPECT_GT(maxX, 160);
}

} // namespace
} // namespace velmar::twoplayer
