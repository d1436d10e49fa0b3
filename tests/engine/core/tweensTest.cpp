/*
 * Checks the easing curves as plain functions and the tween service on a clock that moves when
 * told to. Tests start tweens from a parameter block, then call step, which moves the clock and
 * runs one update, and read the target's properties to see how far it got. An update writes the
 * values of the running tweens before it runs the completions of those that ended, one at a time,
 * and a completion may start, cancel, pause or restart other tweens. The tests hold the targets
 * themselves, because the service does not keep them alive.
 */
#include "engine/core/tweens.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Easing;
using engine::ManualClock;
using engine::Property;
using engine::TweenParams;
using engine::TweenService;

struct EaseCase {
    Easing easing;
    float t;
    float expected;
};

// Expected values are worked out from the formulas. InOutQuad is half of InQuad at 2t in the first
// half, so 0.25 gives 0.5 * 0.25 = 0.125, and mirrored in the second, so 0.75 gives 1 - 0.125 =
// 0.875. OutBounce changes its parabola at 1/2.75, 2/2.75 and 2.5/2.75 (about 0.364, 0.727 and
// 0.909), so 0.2, 0.5 and 0.9 fall in its first three pieces.
TEST(Ease, StandardCurvesAtChosenPoints) {
    const EaseCase cases[] = {
        {Easing::Linear, 0.25f, 0.25f},
        {Easing::InQuad, 0.5f, 0.25f},
        {Easing::OutQuad, 0.5f, 0.75f},
        {Easing::InOutQuad, 0.25f, 0.125f},
        {Easing::InOutQuad, 0.75f, 0.875f},
        {Easing::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
        {Easing::InExpo, 0.0f, 0.0f},
        {Easing::OutExpo, 0.5f, 1.0f - std::pow(2.0f, -5.0f)},
        {Easing::OutExpo, 1.0f, 1.0f},
        {Easing::InOutExpo, 0.25f, 0.5f * std::pow(2.0f, -5.0f)},
        {Easing::InOutExpo, 0.75f, 1.0f - 0.5f * std::pow(2.0f, -5.0f)},
        {Easing::OutBounce, 0.2f, 7.5625f * 0.04f},
        {Easing::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
        {Easing::OutBounce, 0.9f, 7.5625f * (0.9f - 2.25f / 2.75f) * (0.9f - 2.25f / 2.75f) + 0.9375f},
        {Easing::InCubic, 0.5f, 0.125f},
        {Easing::OutCubic, 0.5f, 0.875f},
        {Easing::InOutCubic, 0.25f, 0.0625f},
        {Easing::InOutCubic, 0.75f, 0.9375f},
    };
    for (const auto& c : cases) {
        // InExpo at 0 by the formula alone is 2^-10, about 0.00098, so this tolerance fails a
        // curve that does not treat its ends apart.
        EXPECT_NEAR(engine::ease(c.easing, c.t), c.expected, 1e-5f)
            << "easing " << static_cast<int>(c.easing) << " at " << c.t;
    }
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndClamps) {
    // Walks the enumerators by number, which needs them to run from 0 without gaps; one added
    // after InOutCubic is not covered until the bound moves with it.
    for (int e = 0; e <= static_cast<int>(Easing::InOutCubic); ++e) {
        const auto easing = static_cast<Easing>(e);
        EXPECT_NEAR(engine::ease(easing, 0.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(engine::ease(easing, 1.0f), 1.0f, 1e-6f) << e;
        EXPECT_NEAR(engine::ease(easing, -1.0f), 0.0f, 1e-6f) << e;
        EXPECT_NEAR(engine::ease(easing, 2.0f), 1.0f, 1e-6f) << e;
    }
}

struct TweensTest : ::testing::Test {
    ManualClock clock;
    TweenService tweens{clock};
    std::shared_ptr<engine::Group> object = engine::Group::create();

    // One frame: the clock moves before the update, so a tween started earlier sees the whole of
    // ms as passed. step(0) runs an update with no time gone by.
    void step(double ms) {
        clock.advance(ms);
        tweens.update();
    }
};

TEST_F(TweensTest, MovesFromCurrentValueToTargetAfterDelay) {
    object->x = 10;
    int completions = 0;
    engine::DisplayObject* completed = nullptr;
    TweenParams p;
    p.timeMs = 100;
    p.delayMs = 50;
    p.to = {{Property::X, 110}, {Property::Alpha, 0}};
    p.onComplete = [&](engine::DisplayObject& o) {
        ++completions;
        completed = &o;
    };
    const auto id = tweens.start(object, p);
    step(40);
    EXPECT_FLOAT_EQ(object->x, 10);
    object->x = 20; // the start value is taken when the delay has passed
    step(10);
    EXPECT_FLOAT_EQ(object->x, 20);
    // Half of the 100 ms: x is 20 + (110 - 20) * 0.5 = 65. It would be 60 had the start been the
    // 10 it was at the call.
    step(50);
    EXPECT_FLOAT_EQ(object->x, 65);
    EXPECT_FLOAT_EQ(object->alpha, 0.5f);
    // Runs 10 ms past the end; the values stop exactly at their targets.
    step(60);
    EXPECT_FLOAT_EQ(object->x, 110);
    EXPECT_FLOAT_EQ(object->alpha, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completed, object.get());
    EXPECT_FALSE(tweens.isActive(id));
    step(100);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, RelativeAddsTheChange) {
    object->rotation = 30;
    object->y = 5;
    TweenParams p;
    p.timeMs = 200;
    // With relative set, the numbers in to are changes added to the start values, not places to
    // reach.
    p.relative = true;
    p.easing = Easing::OutQuad;
    p.to = {{Property::Rotation, 180}, {Property::Y, -10}};
    tweens.start(object, p);
    step(100);
    // OutQuad at half time is 0.75, so rotation is 30 + 135 = 165.
    EXPECT_FLOAT_EQ(object->rotation, 30 + 180 * 0.75f);
    step(100);
    EXPECT_FLOAT_EQ(object->rotation, 210);
    EXPECT_FLOAT_EQ(object->y, -5);
}

TEST_F(TweensTest, ExpiredOrRemovedTargetEndsQuietly) {
    int completions = 0;
    TweenParams p;
    p.timeMs = 100;
    p.to = {{Property::X, 100}};
    p.onComplete = [&](engine::DisplayObject&) { ++completions; };

    auto parent = engine::Group::create();
    auto removed = engine::Group::create();
    parent->insert(removed);
    const auto removedId = tweens.start(removed, p);
    // The temporary group dies at the end of this statement, so an update has to notice that the
    // target is gone.
    const auto expiredId = tweens.start(engine::Group::create(), p); // nobody holds it
    step(50);
    // The variable still holds the object, so here it is the removal that ends the tween, not the
    // end of the object's life.
    removed->removeSelf();
    step(100);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tweens.isActive(removedId));
    EXPECT_FALSE(tweens.isActive(expiredId));
    EXPECT_EQ(tweens.activeCount(), 0u);
    // 50 is where the first step left it; a tween still running would have taken x to 100.
    EXPECT_FLOAT_EQ(removed->x, 50); // untouched after removal
}

TEST_F(TweensTest, CancelStopsWithoutCompletion) {
    int completions = 0;
    TweenParams p;
    p.timeMs = 100;
    p.to = {{Property::X, 100}};
    p.onComplete = [&](engine::DisplayObject&) { ++completions; };
    const auto a = tweens.start(object, p);
    auto other = engine::Group::create();
    tweens.start(other, p);
    TweenParams py = p;
    py.to = {{Property::Y, 100}};
    tweens.start(other, py);
    step(50);
    tweens.cancel(a);
    tweens.cancelAll(*other);
    step(100);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(object->x, 50);
    EXPECT_FLOAT_EQ(other->x, 50);
    EXPECT_FLOAT_EQ(other->y, 50);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweensTest, ZeroTimeCompletesAtFirstUpdateAndCompletionMayChainTweens) {
    std::vector<float> seen;
    TweenParams second;
    second.timeMs = 100;
    second.to = {{Property::X, 0}};
    second.onComplete = [&](engine::DisplayObject& o) { seen.push_back(o.x); };
    TweenParams first;
    first.timeMs = 0;
    first.to = {{Property::X, 40}};
    first.onComplete = [&](engine::DisplayObject& o) {
        seen.push_back(o.x);
        tweens.start(object, second);
        tweens.cancel(1); // its own id, already finished: ignored
    };
    tweens.start(object, first);
    // Zero elapsed over zero duration gives no fraction, so a zero-time tween has to count as
    // ended at once.
    step(0);
    EXPECT_EQ(seen, (std::vector<float>{40}));
    EXPECT_EQ(tweens.activeCount(), 1u);
    // The chained tween counts from the update that started it: 50 of its 100 ms takes x from 40
    // to 20.
    step(50);
    EXPECT_FLOAT_EQ(object->x, 20);
    step(50);
    EXPECT_EQ(seen, (std::vector<float>{40, 0}));
}

TEST_F(TweensTest, CompletionSeesEveryTweenOfTheFrameApplied) {
    auto other = engine::Group::create();
    float otherXAtCompletion = -1;
    TweenParams a;
    a.timeMs = 100;
    a.to = {{Property::X, 1}};
    // Reads other's x although other's tween was started later; 7 is there only if the frame's
    // values are written before the first completion runs.
    a.onComplete = [&](engine::DisplayObject&) { otherXAtCompletion = other->x; };
    TweenParams b;
    b.timeMs = 100;
    b.to = {{Property::X, 7}};
    tweens.start(object, a);
    tweens.start(other, b);
    step(100);
    EXPECT_FLOAT_EQ(otherXAtCompletion, 7);
}

// Completions run one at a time; each may stop a tween that also reached its end in that frame.
TEST_F(TweensTest, CompletionThatCancelsAnotherTweenEndingInTheSameFrameStopsItsCompletion) {
    struct Case {
        const char* name;
        std::function<void(TweenService&, engine::TweenId, engine::DisplayObject&)> stop;
    };
    const Case cases[] = {
        {"by id", [](TweenService& t, engine::TweenId id, engine::DisplayObject&) { t.cancel(id); }},
        {"by target", [](TweenService& t, engine::TweenId, engine::DisplayObject& o) { t.cancelAll(o); }},
    };
    for (const auto& c : cases) {
        auto other = engine::Group::create();
        std::vector<std::string> completed;
        // Filled in after the completion that reads it is made; capturing by reference lets the
        // completion see the id by the time step runs.
        engine::TweenId second = 0;
        TweenParams a;
        a.timeMs = 100;
        a.to = {{Property::X, 1}};
        a.onComplete = [&](engine::DisplayObject&) {
            completed.emplace_back("first");
            c.stop(tweens, second, *other);
        };
        // The copy has the same time as a, so both tweens end in one step and the first completion
        // runs while the second is still due.
        TweenParams b = a;
        b.onComplete = [&](engine::DisplayObject&) { completed.emplace_back("second"); };
        tweens.start(object, a);
        second = tweens.start(other, b);
        step(100);
        EXPECT_EQ(completed, std::vector<std::string>{"first"}) << c.name;
        EXPECT_FALSE(tweens.isActive(second)) << c.name;
        step(100);
        EXPECT_EQ(completed.size(), 1u) << c.name;
    }
}

TEST_F(TweensTest, CompletionThatPausesAnotherTweenEndingInTheSameFrameHoldsItsCompletionUntilItsResume) {
    auto other = engine::Group::create();
    int secondDone = 0;
    engine::TweenId second = 0;
    TweenParams a;
    a.timeMs = 100;
    a.to = {{Property::X, 1}};
    a.onComplete = [&](engine::DisplayObject&) { tweens.pause(second); };
    TweenParams b = a;
    b.onComplete = [&](engine::DisplayObject&) { ++secondDone; };
    tweens.start(object, a);
    second = tweens.start(other, b);
    // Both reach their end here, but the first completion pauses the second tween before its own
    // completion runs, so that one stays active although its time is up.
    step(100);
    EXPECT_EQ(secondDone, 0);
    EXPECT_TRUE(tweens.isActive(second));
    EXPECT_TRUE(tweens.isPaused(second));
    step(500);
    EXPECT_EQ(secondDone, 0);
    tweens.resume(second);
    // No time is needed: the tween already stands at its end and just its completion is owed.
    step(0);
    EXPECT_EQ(secondDone, 1);
    EXPECT_FALSE(tweens.isActive(second));
}

TEST_F(TweensTest, PausedTweenHoldsItsDelayAndItsProgress) {
    int completions = 0;
    TweenParams p;
    p.timeMs = 100;
    p.delayMs = 50;
    p.to = {{Property::X, 100}};
    p.onComplete = [&](engine::DisplayObject&) { ++completions; };
    const auto id = tweens.start(object, p);
    step(20);
    tweens.pause(id);
    // Time spent paused does not count: 20 ms of the delay are used before the pause and 30 remain
    // after it.
    step(500);
    tweens.resume(id);
    step(30); // the delay's 30 ms left
    EXPECT_FLOAT_EQ(object->x, 0);
    step(50);
    EXPECT_FLOAT_EQ(object->x, 50);
    tweens.pause(id);
    step(1000);
    EXPECT_FLOAT_EQ(object->x, 50);
    tweens.resume(id);
    step(49);
    EXPECT_EQ(completions, 0);
    step(1);
    EXPECT_FLOAT_EQ(object->x, 100);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, GroupPauseHoldsTheMembersRunningAtTheCallOnly) {
    const auto group = tweens.newGroup();
    auto member = engine::Group::create();
    auto later = engine::Group::create();
    auto plain = engine::Group::create();
    TweenParams p;
    p.timeMs = 100;
    p.to = {{Property::X, 100}};
    p.group = group;
    tweens.start(member, p);
    TweenParams noGroup = p;
    noGroup.group = engine::noPauseGroup;
    tweens.start(plain, noGroup);
    step(50);
    tweens.pauseGroup(group);
    // Started into the group after the pause: the pause acted on the tweens running at the call
    // and is not a state the group keeps.
    tweens.start(later, p);
    step(50);
    EXPECT_FLOAT_EQ(member->x, 50);
    EXPECT_FLOAT_EQ(plain->x, 100);
    EXPECT_FLOAT_EQ(later->x, 50);
    tweens.resumeGroup(group);
    step(50);
    EXPECT_FLOAT_EQ(member->x, 100);
    EXPECT_FLOAT_EQ(later->x, 100);
}

TEST_F(TweensTest, RestartHeadsFromTheValuesNowForNewTargetsAndCompletesOnce) {
    int completions = 0;
    TweenParams p;
    p.timeMs = 100;
    p.to = {{Property::X, 100}};
    p.onComplete = [&](engine::DisplayObject&) { ++completions; };
    const auto id = tweens.start(object, p);
    step(40);
    tweens.pause(id);
    // No completion is set here, yet the count below reaches 1 at the new end: the restart keeps
    // the one given to start.
    TweenParams back;
    back.timeMs = 200;
    back.to = {{Property::X, -60}};
    // The restart also lifts the pause and starts from x as it is now, which is 40 after 40 of 100
    // ms.
    tweens.restart(id, back);
    EXPECT_FALSE(tweens.isPaused(id));
    step(100);
    EXPECT_FLOAT_EQ(object->x, -10); // halfway from 40 to -60
    step(100);
    EXPECT_FLOAT_EQ(object->x, -60);
    EXPECT_EQ(completions, 1);
    back.to = {{Property::X, 0}};
    tweens.restart(id, back); // ended: ignored
    step(200);
    EXPECT_FLOAT_EQ(object->x, -60);
}

TEST_F(TweensTest, TweenRestartedByACompletionOfItsFrameCompletesAtItsNewEnd) {
    auto other = engine::Group::create();
    std::vector<float> secondDoneAt;
    engine::TweenId second = 0;
    TweenParams a;
    a.timeMs = 100;
    a.to = {{Property::X, 1}};
    TweenParams onwards;
    onwards.timeMs = 50;
    onwards.to = {{Property::X, 9}};
    // The second tween has also ended in this frame; restarting it must withdraw the completion
    // still due and give it 50 ms more, from 1 to 9.
    a.onComplete = [&](engine::DisplayObject&) { tweens.restart(second, onwards); };
    TweenParams b = a;
    b.onComplete = [&](engine::DisplayObject& o) { secondDoneAt.push_back(o.x); };
    tweens.start(object, a);
    second = tweens.start(other, b);
    step(100);
    EXPECT_TRUE(secondDoneAt.empty());
    step(50);
    EXPECT_EQ(secondDoneAt, std::vector<float>{9});
}

} // namespace
