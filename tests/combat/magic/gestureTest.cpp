// The gesture recogniser: following the path within 40 units, skips and going back, the failures,
// the flash, and a close that leaves nothing running.

#include "magicFixture.hpp"

#include "game/combat/gesture.hpp"

namespace velmar::testing {
namespace {

using Step = GestureTracker::Step;

TEST(GestureTracker, TheFirePeakSucceedsAtPointNineteen) {
    const GesturePath& fire = *gesturePath("fire");
    ASSERT_EQ(fire.points.size(), 23u);
    GestureTracker t(fire);
    // The current point stays while the finger is within 40 of it, so it trails the finger by two
    // points: the finger on point 21 makes point 19 current, the first of the last five.
    for (std::size_t i = 1; i < 20; ++i) {
        EXPECT_NE(t.check(fire.points[i]), Step::succeeded) << "finger on point " << i + 1;
    }
    EXPECT_EQ(t.check(fire.points[20]), Step::succeeded);
    EXPECT_EQ(t.currentPoint(), 19u);
}

TEST(GestureTracker, PathsSucceedFromTheirLastFivePoints) {
    for (const auto& [element, path] : loadGestures()) {
        GestureTracker t(path);
        Step last = Step::stay;
        std::size_t at = 0;
        for (std::size_t i = 1; i < path.points.size() && last != Step::succeeded; ++i) {
            last = t.check(path.points[i]);
            at = i + 1;
        }
        EXPECT_EQ(last, Step::succeeded) << element;
        EXPECT_GT(t.currentPoint(), path.points.size() - 5) << element;
        EXPECT_GT(at, path.points.size() - 5) << element << ": not before the finger is there";
    }
}

TEST(GestureTracker, AStraightStrokeFailsFortyUnitsOut) {
    GestureTracker t(*gesturePath("fire"));
    for (float x : {10.0f, 20.0f, 30.0f, 39.9f}) EXPECT_EQ(t.check({x, 0}), Step::stay) << x;
    EXPECT_EQ(t.check({40, 0}), Step::failed);
    EXPECT_EQ(t.currentPoint(), 1u);
}

TEST(GestureTracker, TheReverseTraceFailsAtFortyToTheLeft) {
    GestureTracker t(*gesturePath("fire"));
    EXPECT_EQ(t.check({-39, 0}), Step::stay);
    EXPECT_EQ(t.check({-40, 0}), Step::failed);
}

TEST(GestureTracker, SkipsOfUpToTenAndGoingBackAreAccepted) {
    const GesturePath& ice = *gesturePath("ice");
    GestureTracker t(ice);
    // Points lie 12 to 15 apart, so a place reaches several: the first reached in ascending order counts.
    EXPECT_EQ(t.check(ice.points[10]), Step::spot);
    EXPECT_EQ(t.currentPoint(), 9u) << "a skip ahead inside the window of ten";
    EXPECT_EQ(t.check(ice.points[3]), Step::spot);
    EXPECT_EQ(t.currentPoint(), 1u) << "back onto the path's start";
    EXPECT_EQ(t.check(ice.points[20]), Step::spot) << "beyond the window: the whole path";
    EXPECT_EQ(t.currentPoint(), 19u);
}

class Gestures : public MagicFixture {
protected:
    std::shared_ptr<Gesture> openFire() {
        auto g = Gesture::open("fire", [this] { ++successes; });
        game->currentGesture = g;
        return g;
    }
    void press(engine::TouchId id, float x, float y) {
        harness.touchBegan(id, x, y);
    }
    int successes = 0;
};

TEST_F(Gestures, OpeningShowsThePictureTheHandAndBlocks) {
    auto g = openFire();
    EXPECT_TRUE(game->blockPowerSpell);
    ASSERT_TRUE(g->img());
    EXPECT_NEAR(g->img()->x, 160 - 173 / 2.0, 1e-4);
    EXPECT_EQ(g->grp()->parent(), game->interfaceGroup);
    ASSERT_TRUE(g->hand());
    ms(2500); // 23 steps of 60 ms and the fade, each tween ending on a frame
    EXPECT_TRUE(g->hand()->isRemoved()) << "the demonstration ends by itself";
    EXPECT_NEAR(g->img()->alpha, 0.5f, 1e-3);
}

TEST_F(Gestures, ATapFailsWithARedFlashAndCloses) {
    auto g = openFire();
    press(3, 100, 300);
    harness.touchEnded(3, 100, 300);
    EXPECT_FALSE(g->inMotion());
    EXPECT_TRUE(g->isOpen()) << "the flash runs first";
    ms(300);
    EXPECT_FALSE(g->isOpen());
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(game->currentGesture);
    EXPECT_FALSE(game->blockPowerSpell);
}

TEST_F(Gestures, TracingSucceedsOnceWithTheSuccessBeforeTheClose) {
    bool blockedAtSuccess = false;
    auto g = Gesture::open("poison", [&] { blockedAtSuccess = game->blockPowerSpell; ++successes; });
    game->currentGesture = g;
    press(4, 100, 100);
    const GesturePath& path = *gesturePath("poison");
    for (std::size_t i = 1; i < path.points.size(); ++i)
        harness.touchMoved(4, 100 + path.points[i].x, 100 + path.points[i].y);
    ms(300);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(blockedAtSuccess);
    EXPECT_FALSE(game->blockPowerSpell);
    EXPECT_FALSE(game->currentGesture);
}

TEST_F(Gestures, RemoveClosesAtOnceAndLeavesNoTweenRunning) {
    auto g = openFire();
    ms(100);
    g->remove();
    EXPECT_FALSE(game->blockPowerSpell);
    EXPECT_FALSE(game->currentGesture);
    EXPECT_TRUE(g->grp()->isRemoved());
    EXPECT_TRUE(tnt.transitions().empty()) << "the hand's and the picture's tweens are cancelled";
    ms(3000);
    EXPECT_EQ(successes, 0);
    g->remove(); // twice is harmless
}

} // namespace
} // namespace velmar::testing
