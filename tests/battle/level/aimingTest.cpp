// Aiming on the real scene: the nearest ready archer shoots, touches on the archers' line or before
// the first wave shoot nothing, and constant fire keeps every archer shooting at its nearest finger.

#include "tests/battle/level/levelFixture.hpp"

namespace velmar::testing {
namespace {

class AimingTest : public LevelFixture {
protected:
    // Three archers at 80, 160 and 240, the waves running.
    void startWithArchers(int autofireLevel) {
        stats.archer.addarcher.level = 3;
        stats.archer.autofire.level = autofireLevel;
        enterLevel();
        closeHelpAndBanner();
        harness.stepFrames(2);
        ASSERT_TRUE(battle->archersActive);
        ASSERT_EQ(madeArchers.size(), 3u);
    }
    bool touchField(engine::TouchPhase phase, engine::TouchId id, float x, float y) {
        return harness.runtime().touch().touch(phase, id, {x, y});
    }
    static double lineY() { return VELMAR.archersLineBottom; }
};

TEST_F(AimingTest, ArchersStandEvenlyOnTheirLineWithTheSpeedRowsReload) {
    startWithArchers(1);
    EXPECT_DOUBLE_EQ(madeArchers[0]->at, 80);
    EXPECT_DOUBLE_EQ(madeArchers[1]->at, 160);
    EXPECT_DOUBLE_EQ(madeArchers[2]->at, 240);
    const auto speed = currentSkill("speed");
    EXPECT_DOUBLE_EQ(archerParams[0].waitBeforeNextShot, *speed->timeBetweenAttacks * 100 * 10);
    EXPECT_DOUBLE_EQ(archerParams[0].y, lineY());
}

TEST_F(AimingTest, TheNearestReadyArcherShootsAndATieGoesLeft) {
    startWithArchers(1);
    ASSERT_FALSE(battle->constantFire());
    harness.tap(120, 200, 1);
    EXPECT_EQ(madeArchers[0]->shots.size(), 1u);
    EXPECT_TRUE(madeArchers[1]->shots.empty());
    harness.tap(130, 200, 2); // the archer at 80 reloads: 160 is the nearest ready one
    EXPECT_EQ(madeArchers[1]->shots.size(), 1u);
    for (auto& archer : madeArchers) archer->ready = false;
    harness.tap(240, 200, 3); // none ready: nothing, and nothing is remembered
    madeArchers[2]->reloaded();
    EXPECT_TRUE(madeArchers[2]->shots.empty());
    EXPECT_TRUE(madeArchers[2]->ready);
}

TEST_F(AimingTest, ATouchOnTheArchersLineOrBeforeTheFirstWaveShootsNothing) {
    startWithArchers(1);
    harness.tap(160, static_cast<float>(lineY()), 1);
    EXPECT_TRUE(madeArchers[1]->shots.empty());
    battle->archersActive = false;
    harness.tap(160, 100, 2);
    EXPECT_TRUE(madeArchers[1]->shots.empty());
}

TEST_F(AimingTest, ConstantFireShootsWithEveryArcherAndFollowsTheNearestFinger) {
    startWithArchers(2);
    ASSERT_TRUE(battle->constantFire());
    touchField(engine::TouchPhase::Began, 1, 50, 100);
    for (const auto& archer : madeArchers) EXPECT_EQ(archer->shots.size(), 1u);
    touchField(engine::TouchPhase::Began, 2, 270, 100);
    ASSERT_EQ(battle->touchesToFollow.size(), 2u);
    // Each reload ends with a shot at the finger nearest to that archer, wherever it has moved.
    touchField(engine::TouchPhase::Moved, 2, 260, 120);
    madeArchers[0]->reloaded();
    madeArchers[2]->reloaded();
    EXPECT_EQ(madeArchers[0]->shots.back(), (std::pair<double, double>{50, 100}));
    EXPECT_EQ(madeArchers[2]->shots.back(), (std::pair<double, double>{260, 120}));
    EXPECT_FALSE(madeArchers[0]->ready);
    // The archer at 160 is equally near neither: 110 to the first, 100 to the second.
    madeArchers[1]->reloaded();
    EXPECT_EQ(madeArchers[1]->shots.back(), (std::pair<double, double>{260, 120}));
    // A finger on the line keeps its nearest archer ready; lifted fingers are let go.
    touchField(engine::TouchPhase::Moved, 1, 50, static_cast<float>(lineY()));
    madeArchers[0]->reloaded();
    EXPECT_TRUE(madeArchers[0]->ready);
    touchField(engine::TouchPhase::Ended, 1, 50, 100);
    touchField(engine::TouchPhase::Ended, 2, 260, 120);
    EXPECT_TRUE(battle->touchesToFollow.empty());
    madeArchers[1]->reloaded();
    EXPECT_TRUE(madeArchers[1]->ready);
}

TEST_F(AimingTest, APausedGameOrAnOpenGestureTakesTheFieldsTouches) {
    startWithArchers(1);
    game->pause();
    harness.tap(80, 100, 1);
    game->resume();
    EXPECT_TRUE(madeArchers[0]->shots.empty());
    auto gesture = std::make_shared<FakeGesture>();
    int gestureTouches = 0;
    harness.runtime().touch().registerTouch(gesture->group, [&](const engine::TouchEvent&) {
        ++gestureTouches;
        return true;
    });
    game->currentGesture = gesture;
    harness.tap(80, 100, 2);
    EXPECT_GE(gestureTouches, 1);
    EXPECT_TRUE(madeArchers[0]->shots.empty());
    game->currentGesture.reset();
}

} // namespace
} // namespace velmar::testing
