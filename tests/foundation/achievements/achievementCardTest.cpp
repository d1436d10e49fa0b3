/*
 * Follows an achievement card through its life: it waits off the screen, slides in within 500 ms,
 * stays for 2000 ms, slides out within 300 ms, then is removed and calls its function. A manual
 * clock drives the timers and tweens that the card reaches through the registry, so a test moves
 * time with run() and reads position, scale and `gone`. A stage listener counts the touches that
 * the card lets through.
 */
#include "game/foundation/achievementCard.hpp"

#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/text.hpp"
#include "engine/input/touch.hpp"

#include "tests/support/clockStepper.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using velmar::AchievementCard;
using velmar::VELMAR;

// A card on its own tnt and touch manager, on a 360 x 568 visible area, with a manual clock in 10 ms frames.
class AchievementCardTest : public ::testing::Test {
protected:
    AchievementCardTest() : stage(engine::Group::create()), touch(stage) {
        registry.attach(timers, tweens);
        touch.addStageListener([this](const engine::TouchEvent&) {
            ++stageTouches;
            return true;
        });
    }
    void SetUp() override {
        VELMAR = {};
        // The geometry must be set before the card is created, since its starting place depends on
        // it. A left edge of -20 and a width of 360 put the centre at x = 160.
        VELMAR.setGeometry(-20, -44, 360, 568);
        card = AchievementCard::create({"3_achievement_slayer.jpg", "Slayer", [this] { ++gone; }}, touch, registry);
        stage->insert(card);
    }
    void TearDown() override { VELMAR = {}; }

    void run(double ms) { stepper.run(ms); }
    void tap(engine::Vec2 at) {
        // A tap that nothing takes adds two to stageTouches, one for each phase.
        touch.began(++touchId, at);
        touch.ended(touchId, at);
    }
    engine::Vec2 centre() const { return {static_cast<float>(VELMAR.center.x), static_cast<float>(VELMAR.center.y)}; }

    test_support::ClockStepper stepper{10};
    engine::TimerService& timers = stepper.timers;
    engine::TweenService& tweens = stepper.tweens;
    velmar::Tnt registry;
    // The touch manager is built on the stage, so the stage must stay declared before it.
    std::shared_ptr<engine::Group> stage;
    engine::TouchManager touch;
    std::shared_ptr<AchievementCard> card;
    int gone = 0;
    int stageTouches = 0;
    engine::TouchId touchId = 0;
};

// Joins the lines of a text block with spaces, so a title can be compared however it is wrapped.
// Children that are not Text are skipped, and an object that is not a group gives an empty string.
std::string joinedText(const engine::DisplayObject& block) {
    std::string out;
    const auto* group = dynamic_cast<const engine::Group*>(&block);
    if (!group) return out;
    for (const auto& line : group->children())
        if (const auto text = std::dynamic_pointer_cast<engine::Text>(line)) out += (out.empty() ? "" : " ") + text->text();
    return out;
}

TEST_F(AchievementCardTest, ANewCardWaitsBeyondTheRightEdgeAtHalfSizeWithPictureTitleAndHeading) {
    // The visible width plus half the picture's 225 makes 472.5, past the right edge at 340.
    EXPECT_FLOAT_EQ(card->x, 360 + 112.5f);
    EXPECT_FLOAT_EQ(card->y, VELMAR.center.y);
    EXPECT_FLOAT_EQ(card->xScale, 0.5f);
    EXPECT_FLOAT_EQ(card->yScale, 0.5f);
    ASSERT_EQ(card->numChildren(), 1u);
    const auto face = std::dynamic_pointer_cast<engine::Group>(card->child(0));
    ASSERT_TRUE(face);
    ASSERT_EQ(face->numChildren(), 3u);
    const auto picture = std::dynamic_pointer_cast<engine::Image>(face->child(0));
    ASSERT_TRUE(picture);
    EXPECT_FLOAT_EQ(picture->width(), 225);
    EXPECT_FLOAT_EQ(picture->height(), 297);
    EXPECT_EQ(joinedText(*face->child(1)), "Slayer");
    EXPECT_EQ(joinedText(*face->child(2)), VELMAR.l("newAchievement"));
    for (const std::size_t block : {1u, 2u}) {
        const auto* lines = dynamic_cast<const engine::Group*>(face->child(block).get());
        ASSERT_TRUE(lines && lines->numChildren() > 0);
        const auto text = std::dynamic_pointer_cast<engine::Text>(lines->child(0));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->font(), "EngrvrsOldEngEU-Normal");
        EXPECT_EQ(text->color(), (engine::Color{0, 0, 0, 255}));
        EXPECT_FLOAT_EQ(text->fontSize(), block == 1 ? 32 : 16);
    }
    run(5000);
    EXPECT_FLOAT_EQ(card->x, 360 + 112.5f) << "it moves only on transitionIn";
}

TEST_F(AchievementCardTest, SlidesInWaitsTwoSecondsSlidesOutAndCallsItsFunctionOnce) {
    card->transitionIn();
    run(500);
    EXPECT_FLOAT_EQ(card->x, 160);
    EXPECT_FLOAT_EQ(card->xScale, 1);
    ASSERT_TRUE(card->timer);
    // Stops one 10 ms frame before the wait is over; the next run finishes the wait and the whole
    // slide out.
    run(1990);
    EXPECT_FLOAT_EQ(card->x, 160) << "still waiting";
    run(10 + 300);
    EXPECT_EQ(gone, 1);
    EXPECT_TRUE(card->isRemoved());
    EXPECT_FLOAT_EQ(card->x, -20 - 180);
    EXPECT_FLOAT_EQ(card->xScale, 0.5f);
    run(5000);
    EXPECT_EQ(gone, 1);
}

TEST_F(AchievementCardTest, SlidesInEasingOutAndSlidesOutAtAnEvenPace) {
    // The way in is 472.5 - 160 = 312.5 units, so nine tenths of it is 281.25.
    const float start = card->x;
    card->transitionIn();
    run(250);
    // Halfway through the time an exponential ease-out has covered nearly the whole way.
    EXPECT_GT(start - card->x, 0.9f * (start - 160));
    EXPECT_GT(card->x, 160);
    run(250 + 2000); // in, then the whole wait: the slide out starts
    EXPECT_FLOAT_EQ(card->x, 160);
    run(150);
    // Halfway from 160 to -200 is -20. At an even pace one 10 ms frame moves the card 360 / 30 =
    // 12 units, so the tolerance of 13 allows for being one frame off.
    EXPECT_NEAR(card->x, (160 + (-20 - 180)) / 2.0f, 13);
    EXPECT_NEAR(card->xScale, 0.75f, 0.02f);
    EXPECT_EQ(gone, 0);
    run(150);
    EXPECT_EQ(gone, 1);
}

TEST_F(AchievementCardTest, TouchesDuringTheSlideInPassTheCardAndATapWhileWaitingSendsItOut) {
    card->transitionIn();
    run(300);
    tap({card->x, card->y});
    EXPECT_EQ(stageTouches, 2) << "the sliding card takes no touch";
    run(200);
    touch.began(++touchId, centre());
    touch.moved(touchId, centre());
    EXPECT_EQ(stageTouches, 2) << "every phase on the waiting card is swallowed";
    run(1000);
    EXPECT_TRUE(card->timer) << "only an ended touch sends it out";
    // Half of the wait is still left here, so being gone 300 ms later shows that the slide out
    // began at once. The long run at the end shows that the cancelled wait starts no second one.
    touch.ended(touchId, centre());
    EXPECT_FALSE(card->timer);
    EXPECT_TRUE(registry.timers().empty()) << "the wait is cancelled";
    tap(centre());
    EXPECT_EQ(stageTouches, 4) << "the card sliding out takes no touch";
    run(300);
    EXPECT_EQ(gone, 1);
    run(3000);
    EXPECT_EQ(gone, 1);
}

TEST_F(AchievementCardTest, PausingTntPausesTheCard) {
    card->transitionIn();
    run(500);
    registry.pauseAllTimers();
    registry.pauseAllTransitions();
    run(10000);
    EXPECT_EQ(gone, 0);
    EXPECT_FLOAT_EQ(card->x, 160);
    registry.resumeAllTimers();
    registry.resumeAllTransitions();
    // Timers and transitions are paused and resumed separately. The pause came just as the wait
    // began, so its full 2000 ms are still left.
    run(2000 + 300);
    EXPECT_EQ(gone, 1);
}

TEST_F(AchievementCardTest, RemoveCardAtOnceStopsEverythingAndCallsTheFunctionOnce) {
    card->transitionIn();
    run(100);
    // Removal in the middle of the slide must drop the running transition and call the function
    // before returning; a second call must not call it again.
    card->removeCard();
    EXPECT_TRUE(card->isRemoved());
    EXPECT_EQ(gone, 1);
    EXPECT_TRUE(registry.transitions().empty());
    run(5000);
    card->removeCard();
    EXPECT_EQ(gone, 1);
    EXPECT_TRUE(registry.timers().empty());
}

} // namespace
