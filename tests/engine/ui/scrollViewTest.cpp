/*
 * Drives a scroll view with touches and stepped frames and checks where its content goes, how far
 * it may go, and what it draws and lets be touched. Positions start at zero and turn negative as
 * the content moves up or left. The time stepped between touches is part of each case, because the
 * view takes a throw from the finger's speed at the lift. The fixture records the events the view
 * reports; the last two tests render in software and read pixels back.
 */
#include "engine/ui/scrollView.hpp"

#include "engine/display/image.hpp"
#include "engine/display/render/softwareRenderer.hpp"
#include "engine/testing/harness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace engine;
using namespace engine::ui;

ScrollViewServices servicesOf(Runtime& runtime) {
    return {runtime.touch(), runtime.frameHooks(), runtime.clock(), runtime.frameMs()};
}

// With the reference point at the top-left corner, y is the block's top edge and y + h its bottom,
// which the range sums in the tests rely on.
std::shared_ptr<Rectangle> block(float w, float h, float y = 0) {
    auto r = Rectangle::create(w, h);
    r->setReferencePoint(ReferencePoint::TopLeft);
    r->y = y;
    return r;
}

// A 320 x 200 view at the top of the screen over content 1000 high: positions from 0 to -800.
struct Fixture {
    Harness harness;
    std::vector<ScrollEvent> events;
    std::shared_ptr<ScrollView> view;

    // The recording listener replaces one given in the settings, so tests with their own settings
    // still fill `events`. It holds this fixture's address, so the fixture must stay in place.
    explicit Fixture(ScrollViewSettings settings = {.width = 320, .height = 200}) {
        settings.listener = [this](const ScrollEvent& e) { events.push_back(e); };
        view = ScrollView::create(servicesOf(harness.runtime()), settings);
        view->insertContent(block(320, 1000));
        harness.stage()->insert(view);
        harness.stepFrames(1);
    }
    // A flick upwards by `step` units a frame for three frames.
    void flick(float step) {
        float y = 150;
        harness.touchBegan(1, 160, y);
        for (int i = 0; i < 3; ++i) {
            // One frame passes before each move, so `step` is also the speed in units a frame. The
            // lift follows the last move with no frame between, which keeps that speed. flick(20)
            // takes the finger through 150, 130, 110 and 90 and leaves the content at -60.
            harness.stepFrames(1);
            y -= step;
            harness.touchMoved(1, 160, y);
        }
        harness.touchEnded(1, 160, y);
    }
    float y() const { return view->contentPosition().y; }
};

TEST(ScrollView, DragMovesTheContentAndReportsEachPhase) {
    Fixture f;
    f.harness.touchBegan(1, 160, 150);
    f.harness.stepMs(500);
    f.harness.touchMoved(1, 165, 90);
    EXPECT_FLOAT_EQ(f.y(), -60);
    EXPECT_FLOAT_EQ(f.view->contentPosition().x, 0) << "the content is no wider than the view";
    // Without a top margin the content group's own y equals the scroll position; a margin is added
    // to it.
    EXPECT_FLOAT_EQ(f.view->content()->y, -60);
    f.harness.stepMs(500);
    f.harness.touchEnded(1, 165, 90);
    ASSERT_EQ(f.events.size(), 3u);
    EXPECT_EQ(f.events[0].phase, ScrollPhase::Began);
    EXPECT_EQ(f.events[1].phase, ScrollPhase::Moved);
    EXPECT_FLOAT_EQ(f.events[1].contentY, -60);
    EXPECT_EQ(f.events[2].phase, ScrollPhase::Ended);
    f.harness.stepMs(500);
    EXPECT_FLOAT_EQ(f.y(), -60) << "a finger that rested before lifting throws nothing";
}

TEST(ScrollView, AFlickGoesOnAndDecaysByTheFrictionEachFrame) {
    Fixture f;
    f.flick(20);
    const float released = f.y();
    EXPECT_FLOAT_EQ(released, -60);
    std::vector<float> steps;
    float last = released;
    for (int i = 0; i < 5; ++i) {
        f.harness.stepFrames(1);
        steps.push_back(f.y() - last);
        last = f.y();
    }
    EXPECT_NEAR(steps[0], -20, 0.01) << "the first frame keeps the finger's speed";
    // Neighbouring steps are compared, for a travel of about -20, -18, -16.2, -14.58 and -13.12.
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] / steps[i - 1], 0.9, 1e-3);
    f.harness.stepMs(5000);
    EXPECT_FALSE(f.view->isMoving());
    // 20 units a frame decaying by 0.9 a frame travel 200 units, less the tail below the stop speed.
    EXPECT_LT(f.y(), -60 - 190);
    EXPECT_GT(f.y(), -60 - 200);
}

TEST(ScrollView, ATouchStopsTheInertia) {
    Fixture f;
    f.flick(20);
    f.harness.stepFrames(2);
    // The flick's finger has already lifted, and this one does not move, so landing alone must end
    // the throw.
    f.harness.touchBegan(2, 10, 10);
    const float held = f.y();
    EXPECT_FALSE(f.view->isMoving());
    f.harness.stepFrames(10);
    EXPECT_FLOAT_EQ(f.y(), held);
}

TEST(ScrollView, PastTheEndsItFollowsAtHalfSpeedAndSpringsBack) {
    struct Case {
        float from, to, stretched, settled;
    };
    // Past an end the content goes half as far as the finger: 60 down from 0 gives 30, and 100 up
    // from -800 gives -850.
    const Case cases[] = {
        {100, 160, 30, 0},                 // pulled down at the top
        {150, 50, -800 - 50, -800},        // pushed up past the bottom: starts from -800
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.settled < 0) f.view->scrollToY(-800);
        f.harness.touchBegan(1, 160, c.from);
        f.harness.stepMs(300);
        f.harness.touchMoved(1, 160, c.to);
        EXPECT_FLOAT_EQ(f.y(), c.stretched);
        // Resting before the lift removes the finger's speed, so the way back is the spring's
        // alone.
        f.harness.stepMs(300);
        f.harness.touchEnded(1, 160, c.to);
        f.harness.stepMs(200);
        EXPECT_GT(std::fabs(f.y() - c.settled), 0.1f) << "still on its way after 200 ms";
        EXPECT_LT(std::fabs(f.y() - c.settled), std::fabs(c.stretched - c.settled));
        f.harness.stepMs(200);
        EXPECT_FLOAT_EQ(f.y(), c.settled) << "back within 400 ms";
    }
}

TEST(ScrollView, ScrollToArrivesOverItsTimeAndThenCompletes) {
    Fixture f;
    int completions = 0;
    const double start = f.harness.nowMs();
    f.view->scrollToY(-300, 500, [&] { ++completions; });
    f.harness.stepFrames(1);
    EXPECT_LT(f.y(), 0);
    EXPECT_GT(f.y(), -300);
    while (f.harness.nowMs() < start + 466) f.harness.stepFrames(1);
    // The loop ends at the first frame at or past 466 ms, short of the 500 ms asked for, so the
    // completion must still be pending.
    EXPECT_EQ(completions, 0);
    f.harness.stepMs(100);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(f.y(), -300);
    f.harness.stepMs(1000);
    EXPECT_EQ(completions, 1);

    // At once, and kept within the range.
    f.view->scrollToY(-5000, 0, [&] { ++completions; });
    // With a time of 0 the completion runs inside the call, before another frame is stepped. The
    // target of -5000 is held at the lowest position, 200 - 1000 = -800.
    EXPECT_EQ(completions, 2);
    EXPECT_FLOAT_EQ(f.y(), -800);
}

TEST(ScrollView, ATouchDropsAScrollToAndItsCompletion) {
    Fixture f;
    int completions = 0;
    f.view->scrollToY(-300, 500, [&] { ++completions; });
    f.harness.stepMs(200);
    f.harness.touchBegan(1, 160, 100);
    const float held = f.y();
    f.harness.stepMs(1000);
    // The completion stays silent well after the 500 ms have passed, so a caller must not count on
    // it to run.
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(f.y(), held);
}

TEST(ScrollView, ALockedAxisStaysPut) {
    for (const bool horizontalOff : {false, true}) {
        // A scroll width of 660 leaves 340 to scroll sideways and the block leaves 800 downwards,
        // so an axis that stays at 0 does so because it is locked.
        Fixture f({.width = 320, .height = 200, .scrollWidth = 660, .horizontalScrollDisabled = horizontalOff,
                   .verticalScrollDisabled = !horizontalOff});
        f.harness.touchBegan(1, 200, 150);
        f.harness.stepMs(300);
        f.harness.touchMoved(1, 150, 100);
        const Vec2 p = f.view->contentPosition();
        EXPECT_FLOAT_EQ(p.x, horizontalOff ? 0 : -50);
        EXPECT_FLOAT_EQ(p.y, horizontalOff ? -50 : 0);
    }
}

TEST(ScrollView, TheRangeGrowsWithTheItemsAndTheMargins) {
    Harness harness;
    auto view = ScrollView::create(servicesOf(harness.runtime()), {.width = 320, .height = 200, .topPadding = 10,
                                                       .bottomPadding = 20});
    harness.stage()->insert(view);
    view->insertContent(block(320, 100));
    EXPECT_FLOAT_EQ(view->minPosition().y, 0) << "content shorter than the view does not scroll";
    view->insertContent(block(320, 100, 400));
    // The range follows the lowest item edge, not the sum of the heights: 400 + 100 = 500, with
    // the margins 530, which gives -330.
    EXPECT_FLOAT_EQ(view->minPosition().y, 200 - (500 + 10 + 20));
    view->setScrollHeight(1000);
    // A set height takes the place of the measured one, and the margins are still added: 200 -
    // 1030 = -830.
    EXPECT_FLOAT_EQ(view->minPosition().y, 200 - (1000 + 10 + 20));
    EXPECT_FLOAT_EQ(view->content()->y, 10) << "the top margin";
}

TEST(ScrollView, AnItemHandsItsTouchOverWithTakeFocus) {
    Fixture f;
    auto item = block(100, 50, 20);
    f.view->insertContent(item);
    f.harness.runtime().touch().registerTouch(item, [&](const TouchEvent& e) {
        // The item takes its touches by returning true, so the view follows the finger because of
        // this call. The drag counts from where the touch began: 40 to 10 gives -30.
        if (e.phase == TouchPhase::Began) f.view->takeFocus(e);
        return true;
    });
    f.harness.touchBegan(1, 50, 40);
    f.harness.stepMs(300);
    f.harness.touchMoved(1, 50, 10);
    EXPECT_FLOAT_EQ(f.y(), -30);
}

TEST(ScrollView, ItemsOutsideItsBoxTakeNoTouches) {
    Harness harness;
    int beneath = 0;
    auto ground = block(320, 480);
    harness.stage()->insert(ground);
    harness.runtime().touch().registerTouch(ground, [&](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began) ++beneath;
        return true;
    });
    // A 200 x 100 view at (20, 50) over an item that reaches past it on every side.
    auto view = ScrollView::create(servicesOf(harness.runtime()), {.width = 200, .height = 100});
    view->x = 20;
    view->y = 50;
    auto item = block(400, 400);
    item->x = -50;
    view->insertContent(item);
    harness.stage()->insert(view);
    int onItem = 0;
    harness.runtime().touch().registerTouch(item, [&](const TouchEvent& e) {
        if (e.phase == TouchPhase::Began) ++onItem;
        return true;
    });
    struct Case {
        const char* where;
        Vec2 at;
        bool item;
    };
    const Case cases[] = {
        {"inside", {100, 100}, true},      {"on its top-left corner", {20, 50}, true},
        {"below the view", {100, 200}, false}, {"above the view", {100, 40}, false},
        {"left of the view", {10, 100}, false}, {"right of the view", {240, 100}, false},
    };
    // Unscrolled, the item covers y from 50 to 450 on the screen; at -200 it covers -150 to 250.
    // Only then does it lie under the point above the view, (100, 40), so the second offset is
    // what shows that the box turns that touch away, not the item's edge.
    for (const float scrolled : {0.0f, -200.0f}) {
        view->scrollToY(scrolled);
        for (const Case& c : cases) {
            onItem = 0;
            beneath = 0;
            harness.tap(c.at.x, c.at.y);
            EXPECT_EQ(onItem, c.item ? 1 : 0) << c.where << " scrolled " << scrolled;
            EXPECT_EQ(beneath, c.item ? 0 : 1) << c.where << " scrolled " << scrolled;
        }
    }
    // Moved, the view takes its clip along.
    view->x = 120;
    // The box now runs from x = 120 to 320 while the item runs from 70 to 470, so (100, 100) is on
    // the item but outside the box.
    onItem = 0;
    harness.tap(100, 100);
    EXPECT_EQ(onItem, 0);
    harness.tap(200, 100);
    EXPECT_EQ(onItem, 1);
}

// A 200 x 100 view at (20, 50) holding red content larger than itself.
std::shared_ptr<ScrollView> redViewAt20And50(Harness& harness) {
    auto view = ScrollView::create(servicesOf(harness.runtime()), {.width = 200, .height = 100});
    view->x = 20;
    view->y = 50;
    auto red = block(320, 480);
    red->setFillColor(255, 0, 0);
    view->insertContent(red);
    return view;
}

TEST(ScrollView, DrawsOnlyWithinItsBox) {
    SoftwareRenderer renderer({.kind = RendererKind::Software, .outputWidth = 320, .outputHeight = 480});
    Harness harness;
    auto view = redViewAt20And50(harness);
    auto stage = Group::create();
    stage->insert(view);
    renderer.render(*stage);
    EXPECT_EQ(renderer.pixel(100, 100)->r, 255);
    // Unclipped, the red block would reach (340, 530), so the points below and to the right show
    // that drawing stops at (220, 150).
    EXPECT_EQ(renderer.pixel(100, 160)->r, 0) << "below the view";
    EXPECT_EQ(renderer.pixel(10, 100)->r, 0) << "left of the view";
    EXPECT_EQ(renderer.pixel(250, 100)->r, 0) << "right of the view";
}

// A picture drawn before the view, copied on the CPU and held for later, lies beneath the view's content.
TEST(ScrollView, DrawsOverWhatWasDrawnBeforeIt) {
    SoftwareRenderer renderer({.kind = RendererKind::Software, .outputWidth = 320, .outputHeight = 480});
    Harness harness;
    UniqueSurface blue = makeRgbaSurface(40, 40);
    SDL_FillRect(blue.get(), nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255));
    auto picture = Image::create(Bitmap::fromSurface(std::move(blue)));
    picture->setReferencePoint(ReferencePoint::TopLeft);
    picture->x = 100;
    picture->y = 130; // half under the view, which ends at 150
    auto view = redViewAt20And50(harness);
    auto stage = Group::create();
    // Later children draw over earlier ones, so the picture goes in first. It covers y from 130 to
    // 170: the view shares y = 140 with it, but not y = 160.
    stage->insert(picture);
    stage->insert(view);
    renderer.render(*stage);
    EXPECT_EQ(renderer.pixel(110, 140)->r, 255) << "the view's content on top";
    EXPECT_EQ(renderer.pixel(110, 140)->b, 0);
    EXPECT_EQ(renderer.pixel(110, 160)->b, 255) << "the picture out of the view";
}

} // namespace
