// Kill scores, reach, summon interval, portal jump, shock push and the box tests.

#include "game/combat/enemyRules.hpp"
#include "game/combat/fortificationRules.hpp"

#include <gtest/gtest.h>

#include <set>

namespace velmar {
namespace {

struct ScoreCase {
    long long money;
    bool attacking;
    double y;
    long long expected;
};

class KillScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(KillScore, ByAttackAndHeight) {
    const ScoreCase& c = GetParam();
    EXPECT_EQ(killScore(c.money, c.attacking, c.y, 480), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, KillScore,
                         ::testing::Values(ScoreCase{1, true, 50, 1},      // 0.5 down to 0, raised to 1
                                           ScoreCase{10, true, 400, 5},    // attacking wins over height
                                           ScoreCase{10, false, 144, 10},  // exactly 0.3 of 480: full
                                           ScoreCase{10, false, 144.01, 7}, // just below it
                                           ScoreCase{15, false, 300, 10},  // floor(10.5)
                                           ScoreCase{0, false, 10, 1}));

// Calls f n times and keeps the distinct results. Callers compare the ends or the whole set, so n
// must be large enough for each value to turn up: with 201 equally likely values, 5000 draws miss
// a given one with a chance of about e^-25.
template <typename F>
std::set<long long> drawn(F f, int n = 5000) {
    std::set<long long> s;
    for (int i = 0; i < n; ++i) s.insert(f());
    return s;
}

TEST(Reach, DrawnFromHundredToTheKindsRangeAndNeverBelowHundred) {
    engine::Random random(11);
    const auto values = drawn([&] { return drawReach(300.7, random); });
    EXPECT_EQ(*values.begin(), 100);
    // The fraction of the range is dropped: 300.7 gives 300 as the largest reach.
    EXPECT_EQ(*values.rbegin(), 300);
    EXPECT_EQ(drawReach(40, random), 100);
    EXPECT_EQ(drawReach(100, random), 100);
}

TEST(SummonInterval, ClippedToTheField) {
    EXPECT_EQ(summonInterval(20, 50, 320), (std::pair<double, double>{0, 70}));
    // Both ends matter here: 300.5 - 50 = 250.5 loses its half and becomes 250, while 350.5 is cut
    // to the field's 320.
    EXPECT_EQ(summonInterval(300.5, 50, 320), (std::pair<double, double>{250, 320}));
    EXPECT_EQ(summonInterval(160, 50, 320), (std::pair<double, double>{110, 210}));
}

TEST(PortalJump, InsideItsRangeAndAtTwoHundredForATallSprite) {
    engine::Random random(5);
    for (int i = 0; i < 2000; ++i) {
        const Position p = portalJump(320, 100, 80, random);
        EXPECT_GE(p.x, 82);
        EXPECT_LE(p.x, 238);
        EXPECT_GE(p.y, 80);
        EXPECT_LE(p.y, 200);
    }
    // With 250 in place of 80 the lower limit for y would pass the upper limit of 200; the result
    // is then exactly 200.
    EXPECT_EQ(portalJump(320, 100, 250, random).y, 200);
}

TEST(PushPoint, StraightAwayFromTheTarget) {
    const Position at{100, 100};
    auto eq = [](Position a, Position b) { return a.x == b.x && a.y == b.y; };
    EXPECT_TRUE(eq(pushPoint(at, {100, 460}, 30), {100, 70}));  // target below: up
    EXPECT_TRUE(eq(pushPoint(at, {100, 0}, 30), {100, 130}));   // target above: down
    // x decides before y: the difference in x is only 50 against 360 in y, and the push still goes
    // sideways.
    EXPECT_TRUE(eq(pushPoint(at, {150, 460}, 30), {70, 100}));  // x differs: sideways, away
    EXPECT_TRUE(eq(pushPoint(at, {50, 460}, 30), {130, 100}));
    EXPECT_TRUE(eq(pushPoint(at, at, 30), at));                 // no direction: no push
}

TEST(BoxTests, EdgesTouchAndTheObstacleModeSkipsX) {
    const Box box = centredBox(100, 100, 20, 40); // 90..110 x 80..120
    EXPECT_TRUE(boxMeetsRect(box, 120, 130, 20, 10, true));  // rect x 110..130, band 120..140
    // One unit further right the rect covers 111..131 and no longer reaches 110. The width of 20
    // is halved to each side, whereas the 10 counts in full above and below the centre.
    EXPECT_FALSE(boxMeetsRect(box, 121, 130, 20, 10, true));
    EXPECT_TRUE(boxMeetsRect(box, 500, 130, 20, 10, false));
    EXPECT_FALSE(boxMeetsRect(box, 100, 131, 20, 10, false)); // band 121..141 below the box
    EXPECT_TRUE(circleMeetsBox(100, 130, 10.5, box));
    EXPECT_FALSE(circleMeetsBox(100, 130, 10, box)); // distance exactly r: strict
}

TEST(WallStages, ByThirdsOfTheFullHp) {
    // The tested limits lie at 0.66 and 0.33 of the full hp, not at exact thirds: 1651 is below
    // two thirds of 2500 (1666.7) and still gives stage 1, while 1650 is 0.66 of it and gives
    // stage 2.
    EXPECT_EQ(wallStageFor(1651, 2500), 1);
    EXPECT_EQ(wallStageFor(1650, 2500), 2);
    EXPECT_EQ(wallStageFor(826, 2500), 2);
    EXPECT_EQ(wallStageFor(825, 2500), 3);
    EXPECT_EQ(wallStageFor(1, 2500), 3);
    EXPECT_EQ(wallStageFor(0, 2500), 4);
    EXPECT_EQ(wallStageFor(-20, 2500), 4);
    EXPECT_EQ(stageChange(1, 1650, 2500).soundSuffix, "_stage_1");
    EXPECT_EQ(stageChange(2, 825, 2500).soundSuffix, "_stage_1");
    EXPECT_EQ(stageChange(3, 0, 2500).soundSuffix, "_stage_2");
    // 1000 of 2500 is still stage 2, the stage passed in, so no suffix comes back.
    EXPECT_EQ(stageChange(2, 1000, 2500).soundSuffix, std::nullopt);
    EXPECT_EQ(stageChange(4, -5, 2500).soundSuffix, std::nullopt);
}

TEST(WallBlow, SpreadByAFifthRoundedUp) {
    engine::Random random(2);
    EXPECT_EQ(drawn([&] { return wallBlow(10, 0.2, random); }), (std::set<long long>{8, 9, 10, 11, 12}));
    // The spread is what gets rounded up: a fifth of 1 becomes 1, which would allow 0..2, yet 0
    // must not come out. For 10 the spread is 2, giving 8..12.
    EXPECT_EQ(drawn([&] { return wallBlow(1, 0.2, random); }), (std::set<long long>{1, 2}));
    EXPECT_EQ(drawn([&] { return wallBlow(5, 0.2, random); }), (std::set<long long>{4, 5, 6}));
}

} // namespace
} // namespace velmar
