/*
 * Checks three bars: a hit-point bar that fades out after each update, a vertical bar whose mask
 * slides along a fill, and a circular countdown shown as sprite frames. The tests create a bar,
 * step the clock by hand and compare what is shown, and when callbacks fire, with times worked out
 * from the parameters. Steps run about 10 ms past a deadline, so a check does not fall right on
 * it. The bars run on tnt's shared timers and transitions, so some tests also check that a
 * finished or removed bar leaves none behind.
 */
#include "tests/foundation/mediaFixture.hpp"

#include "game/foundation/progressBar.hpp"

#include "engine/display/mask.hpp"
#include "engine/display/sheetDescription.hpp"
#include "engine/display/shapes.hpp"

#include <vector>

namespace velmar {
namespace {

namespace pb = progressBar;

class ProgressBarTest : public testing::MediaFixture {
protected:
    // Builds the countdown's sprite from the generated sheet, as one sequence of frames 1 to 16.
    // The sequence's 1000 ms does not set the pace of the countdown: the tests see one frame per
    // params.time.
    pb::CircleBarSprite circleSprite() {
        const auto description = engine::loadSheetDescription(assets->resolve("animation_pbar_circle.json"));
        EXPECT_TRUE(description) << description.error();
        pb::CircleBarSprite out;
        out.imageSheet = engine::ImageSheet::create(*assets, "animation_pbar_circle.png", *description);
        engine::SpriteSequence all;
        all.name = "pbar";
        all.start = 1;
        all.count = 16;
        all.time = 1000;
        out.sequenceData = {all};
        out.frames = 16;
        return out;
    }
};

// ---- hit-point bar ----

TEST_F(ProgressBarTest, HealthBarColoursAndScalesItsFillByTheFraction) {
    struct Case {
        double hp;
        float scale;
        engine::Color fill;
    };
    const engine::Color green{0, 255, 0, 255}, orange{255, 128, 0, 255}, red{255, 0, 0, 255};
    // Both thresholds belong to the upper colour: 0.75 is still green and 0.25 still orange. At
    // zero and below, the fill keeps a scale of 0.005 instead of vanishing or flipping over.
    for (const Case& c : std::vector<Case>{{1, 1, green},
                                           {0.75, 0.75f, green},
                                           {0.7499, 0.7499f, orange},
                                           {0.25, 0.25f, orange},
                                           {0.2499, 0.2499f, red},
                                           {0, 0.005f, red},
                                           {-1, 0.005f, red}}) {
        pb::HealthBarParams params;
        params.w = 40;
        params.colorBg = {20, 20, 20, 255};
        params.hpPercent = c.hp;
        const auto bar = pb::newHealthBar(params);
        EXPECT_FLOAT_EQ(bar->fill->xScale, c.scale) << c.hp;
        EXPECT_EQ(bar->fill->fillColor, c.fill) << c.hp;
        EXPECT_EQ(bar->background->fillColor, (engine::Color{20, 20, 20, 255}));
        bar->removeHealthBar();
    }
}

TEST_F(ProgressBarTest, HealthBarIsCentredAndItsFillGrowsFromItsPlayersSide) {
    pb::HealthBarParams params;
    params.w = 40;
    const auto bar = pb::newHealthBar(params);
    const auto box = bar->bounds();
    EXPECT_NEAR(box.x + box.w / 2, 0, 0.01);
    EXPECT_NEAR(box.y + box.h / 2, 0, 0.01);
    // Scaling works about the anchor, so the anchor decides which end of the fill stays in place
    // as hit points drop.
    EXPECT_FLOAT_EQ(bar->fill->anchorX, 0);

    params.player = 2;
    const auto second = pb::newHealthBar(params);
    EXPECT_FLOAT_EQ(second->fill->anchorX, 1);
    EXPECT_FLOAT_EQ(second->fill->rotation, 180);
}

TEST_F(ProgressBarTest, EachUpdateShowsTheBarAndRestartsItsOneSecondFade) {
    pb::HealthBarParams params;
    params.w = 40;
    const auto bar = pb::newHealthBar(params);
    harness.stage()->insert(bar);
    EXPECT_FLOAT_EQ(bar->alpha, 1);
    // The fade begins at creation, without an update, so after 600 of its 1000 ms the bar is under
    // half visible.
    harness.stepMs(600);
    EXPECT_LT(bar->alpha, 0.5f);
    bar->update(0.5);
    EXPECT_FLOAT_EQ(bar->alpha, 1);
    harness.stepMs(600);
    // 1200 ms after creation the first fade would have reached 0, so a bar still visible here
    // proves that the update started a new one. The next 450 ms bring that one to 1050 ms.
    EXPECT_GT(bar->alpha, 0.3f);
    harness.stepMs(450);
    EXPECT_FLOAT_EQ(bar->alpha, 0);
    // A faded bar is only invisible and can be shown again by an update; removal is a separate
    // call that also ends its transition.
    EXPECT_FALSE(bar->isRemoved());
    bar->removeHealthBar();
    EXPECT_TRUE(bar->isRemoved());
    EXPECT_TRUE(tnt.transitions().empty());
}

// ---- vertical masked bar ----

TEST_F(ProgressBarTest, MaskedBarRunsItsMaskDownAndATimeChangeActsFromTheNextRun) {
    auto fill = engine::Rectangle::create(4, 50);
    fill->setFillColor(0, 255, 0);
    int done = 0;
    pb::MaskedVBarParams params;
    params.toMask = fill;
    params.mask = engine::Mask::create(*assets, "mask_progress_bar_v.png");
    params.loc = {-14, 9};
    params.time = 300;
    params.callback = [&] { ++done; };
    const auto bar = pb::newMaskedVBar(params);
    harness.stage()->insert(bar);
    // The background is one unit larger than the 4 by 50 fill on each side, so 6 by 52.
    EXPECT_FLOAT_EQ(bar->background->width(), 6);
    EXPECT_FLOAT_EQ(bar->background->height(), 52);
    // The fill is placed half the background's height above loc.y: 9 - 26 = -17. Its mask starts
    // half the fill's height up, at -25, and ends at 25.
    EXPECT_FLOAT_EQ(fill->y, 9 - 26);
    EXPECT_FLOAT_EQ(fill->maskY, -25);
    ASSERT_TRUE(bar->progressBarTransition);

    bar->time = 1000; // the run under way keeps its 300 ms
    harness.stepMs(310);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(fill->maskY, 25);

    bar->runTransition(true);
    EXPECT_FLOAT_EQ(fill->maskY, -25);
    // Proves the new time is in use: at 300 ms per run the callback would have come by now, but it
    // comes only after 1000.
    harness.stepMs(500);
    EXPECT_EQ(done, 1);
    harness.stepMs(510);
    EXPECT_EQ(done, 2);

    // Removal in the middle of a run must cancel it, so the callback stays at 2 although more than
    // 1000 ms go by. The fill goes too, even though the caller created it.
    bar->runTransition(true);
    bar->remove();
    harness.stepMs(1100);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(fill->mask, nullptr);
    EXPECT_TRUE(fill->isRemoved());
}

// ---- circular countdown ----

TEST_F(ProgressBarTest, CountdownShowsSixteenStepsAndCallsBackAfterFifteen) {
    pb::MaskedCircleBarParams params;
    params.sprite = circleSprite();
    params.time = 100;
    params.color = {255, 0, 0, 255};
    params.scale = 0.5f;
    const auto bar = pb::newMaskedCircleBar(params);
    harness.stage()->insert(bar);
    EXPECT_FLOAT_EQ(bar->alpha, 0);
    EXPECT_FLOAT_EQ(bar->x, -1);
    EXPECT_FLOAT_EQ(bar->xScale, 0.5f);
    EXPECT_EQ(bar->tint, (engine::Color{255, 0, 0, 255}));
    EXPECT_TRUE(bar->isCounting()); // never started: counts as counting

    int done = 0;
    const double start = harness.nowMs();
    bar->startUpdating([&] { ++done; });
    EXPECT_FLOAT_EQ(bar->alpha, 1);
    std::vector<std::size_t> shown{bar->frame()};
    double endedAt = -1;
    // Steps one frame at a time to record each picture as it appears; longer steps could skip
    // some.
    while (harness.nowMs() - start < 2000) {
        harness.stepFrames(1);
        // The visibility check leaves out whatever frame the bar holds once it has hidden itself
        // at the end.
        if (bar->alpha > 0 && bar->frame() != shown.back()) shown.push_back(bar->frame());
        if (done && endedAt < 0) endedAt = harness.nowMs() - start;
    }
    std::vector<std::size_t> expected;
    for (std::size_t f = 1; f <= 15; ++f) expected.push_back(f);
    EXPECT_EQ(shown, expected); // the last frame is never seen
    EXPECT_EQ(done, 1);
    // Frame 1 shows at once, 14 ticks lead to frame 15 at 1400 ms, and the fifteenth tick ends it
    // at 1500. The callback may come up to one display frame later.
    EXPECT_GE(endedAt, 1500);
    EXPECT_LT(endedAt, 1500 + harness.runtime().frameMs());
    EXPECT_FLOAT_EQ(bar->alpha, 0);
    EXPECT_FALSE(bar->isCounting());
    EXPECT_TRUE(tnt.timers().empty());
}

TEST_F(ProgressBarTest, IsCountingUntilOneStepIsLeftAndSpeedUpEndsAtTheNextTick) {
    pb::MaskedCircleBarParams params;
    params.sprite = circleSprite();
    params.time = 100;
    const auto bar = pb::newMaskedCircleBar(params);
    int done = 0;
    bar->startUpdating([&] { ++done; });
    harness.stepMs(1310); // 13 ticks: frame 14 shown
    EXPECT_TRUE(bar->isCounting());
    harness.stepMs(100); // frame 15: the next tick ends it
    // Counting is reported as over one tick before the callback, while frame 15 is still on show.
    EXPECT_FALSE(bar->isCounting());
    EXPECT_EQ(done, 0);
    harness.stepMs(100);
    EXPECT_EQ(done, 1);

    // speedUp while counting: the next tick ends the countdown.
    bar->startUpdating([&] { ++done; });
    // Two ticks have passed, so the third, at 300 ms, ends the countdown instead of the fifteenth.
    harness.stepMs(210);
    bar->speedUp();
    EXPECT_FALSE(bar->isCounting());
    harness.stepMs(100);
    EXPECT_EQ(done, 2);
    EXPECT_FLOAT_EQ(bar->alpha, 0);

    // speedUp on an idle bar leaves the next start a full countdown.
    bar->speedUp();
    bar->startUpdating([&] { ++done; });
    EXPECT_TRUE(bar->isCounting());
    // 14 ticks without a callback show that the earlier speedUp was not carried over.
    harness.stepMs(1410);
    EXPECT_EQ(done, 2);
    harness.stepMs(100);
    EXPECT_EQ(done, 3);
}

TEST_F(ProgressBarTest, CountdownHoldsWhileTimersArePausedAndRemoveStopsIt) {
    pb::MaskedCircleBarParams params;
    params.sprite = circleSprite();
    params.time = 100;
    const auto bar = pb::newMaskedCircleBar(params);
    int done = 0;
    bar->startUpdating([&] { ++done; });
    harness.stepMs(310);
    const auto frame = bar->frame();
    tnt.pauseAllTimers();
    harness.stepMs(2000);
    EXPECT_EQ(bar->frame(), frame);
    EXPECT_EQ(done, 0);
    tnt.resumeAllTimers();
    // The pause costs no progress: 310 ms before it and 1200 after make 1510, just past the
    // fifteenth tick.
    harness.stepMs(1200);
    EXPECT_EQ(done, 1);

    bar->startUpdating([&] { ++done; });
    bar->remove();
    // Longer than a full countdown of 1500 ms, so a timer that outlived the bar would have called
    // back.
    harness.stepMs(2000);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(bar->isRemoved());
}

} // namespace
} // namespace velmar
