// Screenshots of the menu screens with the software renderer, written to the test's screens folder
// (the ones in docs/screens come from here).

#include "tests/scenes/menuFixture.hpp"

#include "game/scenes/achievementsListing.hpp"
#include "game/scenes/helpScene.hpp"

namespace velmar::testing {
namespace {

// Hands `drawnSettings()` to the fixture in place of its default settings, so each test of this
// class runs with drawing on and can take its screenshots.
class MenuScreens : public MenuFixture {
protected:
    MenuScreens() : MenuFixture(drawnSettings()) {}
};

TEST_F(MenuScreens, PromotionPage) {
    enter("promoScene");
    harness.stepMs(600);
    EXPECT_TRUE(screenshot("menus_promo.png"));
}

TEST_F(MenuScreens, MainMenuWithItsRaysAndLights) {
    enter("mainMenuScene");
    // The particles need time to build up. The count of more than 100 makes the test fail if the
    // effects are not running, which a written picture alone would not show.
    harness.stepMs(4000);
    EXPECT_GT(particles->liveParticles(), 100u);
    EXPECT_TRUE(screenshot("menus_mainMenu.png"));
    press(menu()->button("startSingle"));
    EXPECT_TRUE(screenshot("menus_playSubmenu.png"));
}

TEST_F(MenuScreens, CreditsOverTheMenu) {
    enter("mainMenuScene");
    tapOn(menu()->image("credits.png"));
    harness.stepMs(6000);
    EXPECT_TRUE(screenshot("menus_credits.png"));
}

TEST_F(MenuScreens, Options) {
    // Changed before the scene is entered, so the page is built with one option off.
    options.vibrations = false;
    enter("optionsScene");
    harness.stepMs(600);
    EXPECT_TRUE(screenshot("menus_options.png"));
}

TEST_F(MenuScreens, HelpAtItsTopAndInTheMagicSection) {
    enter("helpScene");
    harness.stepMs(600);
    EXPECT_TRUE(screenshot("menus_help.png"));
    auto page = std::dynamic_pointer_cast<HelpPage>(harness.runtime().scenes().currentGroup());
    ASSERT_TRUE(page);
    // `targetY` is a section's distance down the page. The content moves up to show it, hence the
    // minus sign, and the next frame lets the new position take effect before the picture.
    page->page()->scrollToY(-page->targetY(2));
    harness.stepFrames(1);
    EXPECT_TRUE(screenshot("menus_helpMagic.png"));
    page->page()->scrollToY(-page->targetY(0));
    harness.stepFrames(1);
    EXPECT_TRUE(screenshot("menus_helpEnemies.png"));
}

TEST_F(MenuScreens, AchievementsListWithTwoEarned) {
    auto box = openBox("achievements");
    // Entries 0 and 2 are stored before the scene opens, which leaves entry 1 unearned between
    // them. The card tapped later is thus an earned one.
    box->store(achievements.achievementsList[0].id, 1.0);
    box->store(achievements.achievementsList[2].id, 1.0);
    enter("achievementsListing");
    harness.stepMs(600);
    EXPECT_TRUE(screenshot("menus_achievements.png"));
    auto screen = std::dynamic_pointer_cast<AchievementsList>(harness.runtime().scenes().currentGroup());
    ASSERT_TRUE(screen);
    screen->tapCard(0);
    harness.stepMs(600);
    EXPECT_TRUE(screenshot("menus_achievementZoomed.png"));
}

} // namespace
} // namespace velmar::testing
