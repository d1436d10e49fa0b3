#include "engine/core/tweens.hpp"

#include <gtest/gtest.h>

#include <cmath>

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
        EXPECT_NEAR(engine::ease(c.easing, c.t), c.expected, 1e-5f)
            << "easing " << static_cast<int>(c.easing) << " at " << c.t;
    }
}

TEST(Ease, EveryCurveRunsFromZeroToOneAndClamps) {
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
    step(50);
    EXPECT_FLOAT_EQ(object->x, 65);
    EXPECT_FLOAT_EQ(object->alpha, 0.5f);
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
    p.relative = true;
    p.easing = Easing::OutQuad;
    p.to = {{Property::Rotation, 180}, {Property::Y, -10}};
    tweens.start(object, p);
    step(100);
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
    const auto expiredId = tweens.start(engine::Group::create(), p); // nobody holds it
    step(50);
    removed->removeSelf();
    step(100);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(tweens.isActive(removedId));
    EXPECT_FALSE(tweens.isActive(expiredId));
    EXPECT_EQ(tweens.activeCount(), 0u);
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
    step(0);
    EXPECT_EQ(seen, (std::vector<float>{40}));
    EXPECT_EQ(tweens.activeCount(), 1u);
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
    a.onComplete = [&](engine::DisplayObject&) { otherXAtCompletion = other->x; };
    TweenParams b;
    b.timeMs = 100;
    b.to = {{Property::X, 7}};
    tweens.start(object, a);
    tweens.start(other, b);
    step(100);
    EXPECT_FLOAT_EQ(otherXAtCompletion, 7);
}

} // namespace
