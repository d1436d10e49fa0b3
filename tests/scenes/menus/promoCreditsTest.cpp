// The promotion page (the badge opens the store and stays, the close control leads on) and the
// credits panel (its list scrolls to its end over 20 s, again after each drag; the logo's link).

#include "tests/scenes/menuFixture.hpp"

#include "game/foundation/settings.hpp"
#include "game/scenes/creditsScene.hpp"

namespace velmar::testing {
namespace {

TEST_F(MenuFixture, TheStoreBadgeOpensThePromotedGameAndThePageStays) {
    enter("promoScene");
    tapOn(harness.find("google_play.jpg"));
    harness.stepMs(600);
    EXPECT_EQ(currentScene(), "promoScene");
    ASSERT_EQ(native.openedLinks().size(), 1u);
    EXPECT_EQ(native.openedLinks()[0],
              engine::native::NativeServices::storeAddress(settings().promotion.packageId, "google"));
    EXPECT_EQ(errorsWith(""), 0) << (lines.empty() ? "" : lines.front());
}

TEST_F(MenuFixture, TheCloseControlLeadsToTheMainMenu) {
    enter("promoScene");
    // The pointer is kept across the scene change, so the last check can ask the touch registry
    // about this very object once its page is gone.
    const auto close = harness.find("info_close.png");
    tapOn(close);
    harness.stepMs(600);
    EXPECT_EQ(currentScene(), "mainMenuScene");
    EXPECT_FALSE(harness.runtime().touch().isRegistered(*close));
}

class CreditsTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        panel = creditsScene::create();
        // A new panel starts one screen height below its place, as the last test checks, so the
        // fixture moves it to its resting place by hand.
        panel->y = static_cast<float>(VELMAR.y);
        harness.stage()->insert(panel);
        harness.stepFrames(1);
    }
    void TearDown() override {
        panel->removeSelf();
        MenuFixture::TearDown();
    }
    // The content's y is 0 at the top and falls below 0 as the list moves on, so `end()` is the
    // lowest value that `position()` can reach.
    float position() const { return panel->list()->contentPosition().y; }
    float end() const { return panel->list()->minPosition().y; }

    std::shared_ptr<CreditsPanel> panel;
};

TEST_F(CreditsTest, TheListScrollsToItsEndOver20Seconds) {
    ASSERT_LT(end(), 0);
    harness.stepMs(10000);
    EXPECT_GT(position(), end());
    EXPECT_LT(position(), 0);
    // The two steps add up to 20,100 ms, a little over the 20 s of the scroll. The 2 s after that
    // show that the list rests at its end.
    harness.stepMs(10100);
    EXPECT_FLOAT_EQ(position(), end());
    harness.stepMs(2000);
    EXPECT_FLOAT_EQ(position(), end());
}

TEST_F(CreditsTest, ADragStopsTheScrollAndReleasingResumesItTowardsTheEnd) {
    harness.stepMs(3000);
    harness.touchBegan(9, 160, 400);
    harness.stepFrames(1);
    harness.touchMoved(9, 160, 420);
    harness.stepMs(1000);
    const float held = position();
    // The finger is still down here, so a list that kept scrolling under it would differ from
    // `held` after this second.
    harness.stepMs(1000);
    EXPECT_FLOAT_EQ(position(), held);
    harness.touchEnded(9, 160, 420);
    // The scroll after a release takes up to 20 s again wherever the list was left, so the wait is
    // that time and 500 ms to spare.
    harness.stepMs(20500);
    EXPECT_FLOAT_EQ(position(), end());
}

TEST_F(CreditsTest, TheLogoOpensTheHomePageAndThePanelStays) {
    panel->list()->scrollToY(-130); // the logo in the band below the fixed header
    tapOn(panel->logo());
    ASSERT_EQ(native.openedLinks().size(), 1u);
    EXPECT_EQ(native.openedLinks()[0], props.homePage);
    EXPECT_FALSE(panel->isRemoved());
}

TEST_F(CreditsTest, EveryShowingStartsAtTheTop) {
    harness.stepMs(5000);
    // This panel is never put on the stage. Only its starting state is read, while the first panel
    // has already scrolled for 5 s.
    auto second = creditsScene::create();
    EXPECT_FLOAT_EQ(second->list()->contentPosition().y, 0);
    EXPECT_FLOAT_EQ(second->y, static_cast<float>(VELMAR.y + VELMAR.height));
}

} // namespace
} // namespace velmar::testing
