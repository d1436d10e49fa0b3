// The achievements list: earned rows (box value 1) carry their cards, others are text; a card zooms to
// the middle over the dimmed list and back; a zoom stops a fling; leaving cancels the card tweens.

#include "tests/scenes/menuFixture.hpp"

#include "game/scenes/achievementsListing.hpp"

namespace velmar::testing {
namespace {

// The tests drive the achievements screen with taps and direct calls, step the clock by hand, and
// then compare a card's scale, its place on the screen and the alpha of the dimming layer. Box
// values are stored before the scene is entered, so the list is built with them in place. After
// that the tests work through `screen`, taken from the scene manager's current group, and through
// the shared `tnt` registry, where running card tweens can be looked up by name. The last test
// uses the plain MenuFixture, because it needs a list with no stored values.
class AchievementsTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // Rows 0 to 3 are indexed below. A fatal failure here keeps the test body from running on
        // a list that is too short.
        ASSERT_GE(achievements.achievementsList.size(), 4u);
        auto box = openBox("achievements");
        // The four values are 1, 0, 1 and 2, so rows 0 and 2 count as earned, while 2 counts no
        // more than 0 does. The cards are therefore numbered apart from the rows: cards()[0]
        // belongs to row 0 and cards()[1] to row 2.
        box->store(achievements.achievementsList[0].id, 1.0);
        box->store(achievements.achievementsList[1].id, 0.0);
        box->store(achievements.achievementsList[2].id, 1.0);
        box->store(achievements.achievementsList[3].id, 2.0);
        enter("mainMenuScene");
        enter("achievementsListing");
        screen = std::dynamic_pointer_cast<AchievementsList>(harness.runtime().scenes().currentGroup());
        ASSERT_TRUE(screen);
    }
    bool cardTweens() const {
        for (const auto& t : tnt.transitions()) {
            if (t->name == std::optional<std::string>("cardTransition")) return true;
        }
        return false;
    }
    // Gives the card's origin in screen coordinates, so scrolling of the list is included. The
    // index counts cards, not achievement rows.
    engine::Vec2 onScreen(std::size_t card) const {
        return screen->cards()[card].card->localToContent({0, 0});
    }

    std::shared_ptr<AchievementsList> screen;
};

TEST_F(AchievementsTest, OnlyRowsWithValueOneShowTheirCards) {
    ASSERT_EQ(screen->cards().size(), 2u);
    EXPECT_EQ(screen->cards()[0].card->name, "card_" + achievements.achievementsList[0].id);
    EXPECT_EQ(screen->cards()[1].card->name, "card_" + achievements.achievementsList[2].id);
    EXPECT_NE(shownTexts().find(pick(achievements.achievementsList[1].title)), std::string::npos);
    EXPECT_EQ(harness.findAll("achievementEarned").size(), 2u);
    EXPECT_EQ(errorsWith(""), 0) << (lines.empty() ? "" : lines.front());
}

TEST_F(AchievementsTest, ACardZoomsToTheMiddleOverTheDimmedListAndShrinksBack) {
    // Measured before the tap, because the shrink must bring the card back to this very place.
    const auto rest = onScreen(0);
    tapOn(screen->cards()[0].card);
    // 600 ms is taken as long enough for a zoom or a shrink to finish, which is why end values can
    // be compared exactly afterwards.
    harness.stepMs(600);
    EXPECT_EQ(screen->zoomed(), std::optional<std::size_t>(0));
    EXPECT_FLOAT_EQ(screen->cards()[0].card->xScale, 1);
    // The card's origin comes to rest 10 to the left of the screen's centre and 140 below it, not
    // on the centre itself.
    EXPECT_NEAR(onScreen(0).x, VELMAR.center.x - 10, 0.5);
    EXPECT_NEAR(onScreen(0).y, VELMAR.center.y + 140, 0.5);
    EXPECT_FLOAT_EQ(screen->dim()->alpha, AchievementsList::dimAlpha);
    tapOn(screen->cards()[0].card);
    harness.stepMs(600);
    EXPECT_FALSE(screen->zoomed());
    EXPECT_FLOAT_EQ(screen->cards()[0].card->xScale, AchievementsList::restingScale);
    EXPECT_NEAR(onScreen(0).x, rest.x, 0.5);
    EXPECT_NEAR(onScreen(0).y, rest.y, 0.5);
    EXPECT_FLOAT_EQ(screen->dim()->alpha, 0);
}

TEST_F(AchievementsTest, ACardTappedWhileItShrinksZoomsAgainToFullSize) {
    screen->tapCard(0);
    harness.stepMs(600);
    screen->tapCard(0);
    harness.stepMs(200);
    // A scale below 1 shows that the shrink has begun, so the third call meets a card that has
    // already left its full size.
    ASSERT_LT(screen->cards()[0].card->xScale, 1.0f) << "still on its way back";
    screen->tapCard(0);
    harness.stepMs(600);
    EXPECT_EQ(screen->zoomed(), std::optional<std::size_t>(0));
    EXPECT_FLOAT_EQ(screen->cards()[0].card->xScale, 1);
    EXPECT_NEAR(onScreen(0).x, VELMAR.center.x - 10, 0.5);
    EXPECT_FLOAT_EQ(screen->dim()->alpha, AchievementsList::dimAlpha);
}

TEST_F(AchievementsTest, PassingTheZoomToAnotherCardKeepsTheListDimmed) {
    tapOn(screen->cards()[0].card);
    harness.stepMs(600);
    screen->tapCard(1);
    harness.stepMs(600);
    EXPECT_EQ(screen->zoomed(), std::optional<std::size_t>(1));
    EXPECT_FLOAT_EQ(screen->cards()[0].card->xScale, AchievementsList::restingScale);
    // Card 0 shrinks here while card 1 grows. A shrink on its own takes the dimming to 0, so this
    // fails if the first card's way back still clears it.
    EXPECT_FLOAT_EQ(screen->dim()->alpha, AchievementsList::dimAlpha);
}

TEST_F(AchievementsTest, ATouchOnTheListShrinksTheZoomedCard) {
    screen->tapCard(0);
    harness.stepMs(600);
    harness.touchBegan(9, 20, 20);
    harness.touchEnded(9, 20, 20);
    harness.stepMs(600);
    EXPECT_FALSE(screen->zoomed());
    EXPECT_FLOAT_EQ(screen->dim()->alpha, 0);
}

TEST_F(AchievementsTest, AZoomDuringAFlingStopsTheListAndLandsTheCardInTheMiddle) {
    auto& list = *screen->list();
    // The finger moves up 40 a frame, through 360 and 320 to 280, and lifts there, which leaves
    // the list moving by itself.
    harness.touchBegan(9, 300, 400);
    for (int i = 1; i <= 3; ++i) {
        harness.stepFrames(1);
        harness.touchMoved(9, 300, 400 - 40.0f * static_cast<float>(i));
    }
    harness.touchEnded(9, 300, 280);
    harness.stepFrames(1);
    ASSERT_TRUE(list.isMoving());
    screen->tapCard(0);
    // Checked before the clock moves: the call itself must stop the list, since a target worked
    // out for a moving list would be missed.
    EXPECT_FALSE(list.isMoving());
    const float stoppedAt = list.contentPosition().y;
    harness.stepMs(600);
    EXPECT_FLOAT_EQ(list.contentPosition().y, stoppedAt);
    EXPECT_NEAR(onScreen(0).y, VELMAR.center.y + 140, 0.5);
}

TEST_F(AchievementsTest, LeavingMidTweenCancelsTheCardTweensAndUnregistersTheCards) {
    // Holding the card keeps the object alive after the scene is left, so the touch registry can
    // still be asked about it at the end.
    const auto card = screen->cards()[0].card;
    screen->tapCard(0);
    harness.stepMs(100);
    ASSERT_TRUE(cardTweens());
    screen->list()->scrollToY(0);
    press(harness.find("OK"));
    harness.stepMs(50);
    EXPECT_EQ(currentScene(), "mainMenuScene");
    EXPECT_FALSE(cardTweens());
    EXPECT_FALSE(harness.runtime().touch().isRegistered(*card));
}

// The fixture opens a new database in memory for the test and nothing is stored in it, so no row
// is earned and each title has to appear as text.
TEST_F(MenuFixture, WithNothingEarnedEveryRowIsLockedText) {
    enter("achievementsListing");
    auto screen = std::dynamic_pointer_cast<AchievementsList>(harness.runtime().scenes().currentGroup());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->cards().empty());
    for (const auto& row : achievements.achievementsList) {
        EXPECT_NE(shownTexts().find(pick(row.title)), std::string::npos) << row.id;
    }
}

} // namespace
} // namespace velmar::testing
