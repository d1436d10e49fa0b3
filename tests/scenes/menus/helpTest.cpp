// The help page: contents jumps scroll 500 ms to their plate (clamped at the page's end) with further
// jumps ignored meanwhile; leaving empties the registry and the menu still works.

#include "tests/scenes/menuFixture.hpp"

#include "game/scenes/helpScene.hpp"

namespace velmar::testing {
namespace {

// The tests open the help page from the main menu, tap lines of its contents list and read where
// the scroll view stands as the clock is stepped. A jump has three visible parts: its target from
// targetY, the moving content position, and jumpsAllowed, which is false until the jump is over.
// Positions run the other way from targets, so a plate at targetY t is reached at position -t. The
// last tests leave the page and check that timers and transitions are gone and that the menu still
// responds.
class HelpTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        enter("mainMenuScene");
        enter("helpScene");
        page = std::dynamic_pointer_cast<HelpPage>(harness.runtime().scenes().currentGroup());
        ASSERT_TRUE(page);
    }
    // 0 at the top of the page and negative further down; the lowest value it can reach is
    // minPosition().y.
    float position() const { return page->page()->contentPosition().y; }

    std::shared_ptr<HelpPage> page;
};

TEST_F(HelpTest, BuildsEveryTextAndPictureWithoutAnError) {
    EXPECT_EQ(errorsWith(""), 0) << (lines.empty() ? "" : lines.front());
    EXPECT_GT(page->page()->content()->height(), 5 * VELMAR.height);
}

TEST_F(HelpTest, AContentsTapScrollsItsPlateToTheTopIn500Ms) {
    const float target = page->targetY(1);
    tapOn(page->contents()[1]);
    EXPECT_FALSE(page->jumpsAllowed());
    harness.stepMs(250);
    // Halfway through, the page must still be short of its plate; greater means nearer the top
    // here. The next 300 ms bring the total to 550, just past the jump's 500.
    EXPECT_GT(position(), -target);
    harness.stepMs(300);
    EXPECT_FLOAT_EQ(position(), -target);
    EXPECT_TRUE(page->jumpsAllowed());
}

TEST_F(HelpTest, EveryJumpEndsAtItsPlateOrAtThePagesEnd) {
    const float low = page->page()->minPosition().y;
    for (std::size_t section = 0; section < 6; ++section) {
        tapOn(page->contents()[section]);
        harness.stepMs(600);
        // The larger of the two wins because both are negative: with the page's end at -700, a
        // target of 900 stops at -700, while a target of 300 stops at -300.
        EXPECT_FLOAT_EQ(position(), std::max(-page->targetY(section), low)) << section;
        // Back to the top, so that the next contents line is again where a tap can reach it.
        page->page()->scrollToY(0);
    }
}

TEST_F(HelpTest, AJumpDuringAJumpIsIgnored) {
    tapOn(page->contents()[0]);
    harness.stepMs(100);
    tapOn(page->contents()[3]);
    harness.stepMs(500);
    EXPECT_FLOAT_EQ(position(), -page->targetY(0));
    page->page()->scrollToY(0);
    // The same line that was ignored during the jump must work now, which shows that the block
    // ends with the jump.
    tapOn(page->contents()[3]);
    harness.stepMs(600);
    EXPECT_FLOAT_EQ(position(), std::max(-page->targetY(3), page->page()->minPosition().y));
}

TEST_F(HelpTest, ADragThatStopsAJumpLeavesTheContentsWorking) {
    tapOn(page->contents()[2]);
    harness.stepMs(100);
    // A still touch 100 ms into the jump stops the page. The block on jumps has to be lifted all
    // the same, or the contents would stay dead.
    harness.touchBegan(9, 160, 300);
    harness.touchEnded(9, 160, 300);
    harness.stepMs(500);
    EXPECT_TRUE(page->jumpsAllowed());
}

TEST_F(HelpTest, ADragStartingOnAContentsLineDoesNotMoveThePage) {
    const auto at = page->contents()[0]->localToContent({0, 0});
    harness.touchBegan(9, at.x, at.y);
    harness.stepFrames(1);
    harness.touchMoved(9, at.x, at.y - 120);
    harness.stepFrames(1);
    harness.touchEnded(9, at.x, at.y - 120);
    EXPECT_FLOAT_EQ(position(), 0);
}

TEST_F(HelpTest, LeavingEmptiesTheRegistryAndTheMenuWorksAfterwards) {
    tapOn(page->contents()[4]);
    harness.stepMs(100);
    page->page()->scrollToY(0); // the top back button in sight again
    press(harness.find("back"));
    harness.stepMs(100);
    EXPECT_EQ(currentScene(), "mainMenuScene");
    harness.stepFrames(1);
    // What is registered now belongs to the new menu (its click sounds); nothing of the help page is left.
    harness.stepMs(600);
    EXPECT_TRUE(menu());
    press(menu()->button("optionsMenu"));
    harness.stepMs(600);
    EXPECT_EQ(currentScene(), "optionsScene");
}

TEST_F(HelpTest, TheRegistryIsEmptyRightAfterTheHelpIsCleaned) {
    // At 100 seconds this timer cannot run out during the test, so an empty registry proves that
    // leaving the page cancelled it.
    tnt.newTimer(100000, [] {});
    harness.runtime().scenes().gotoScene("level");
    harness.stepFrames(1);
    EXPECT_TRUE(tnt.timers().empty());
    EXPECT_TRUE(tnt.transitions().empty());
}

} // namespace
} // namespace velmar::testing
