// Draws the hub and both shops with the software renderer, for a look at them (docs/screens).

#include "tests/foundation/mediaFixture.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/campaignController.hpp"
#include "game/battle/hud.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/content/otherAnimations.hpp"
#include "game/shops/chooseShopScene.hpp"
#include "game/shops/shopPanelSeam.hpp"
#include "game/shops/shopScene.hpp"
#include "game/shops/shopTutorial.hpp"
#include "game/shops/shopVisit.hpp"

#include "engine/display/image.hpp"
#include "engine/native/native.hpp"
#include "engine/particles/particleSystem.hpp"
#include "engine/scene/sceneManager.hpp"

#include <gtest/gtest.h>

namespace velmar {
namespace {

// Both tests work the same way on a game built afresh in SetUp: fill the stats, open a scene with
// show(), then save a picture.
class ShopScreens : public testing::MediaFixture {
protected:
    ShopScreens() : MediaFixture(drawnSettings()) {}

    void SetUp() override {
        MediaFixture::SetUp();
        particles = engine::particles::ParticleSystem::create(3);
        // The platform gets plain addresses of the runtime, particles, audio and native services,
        // so TearDown uninstalls it while they still exist.
        installBattlePlatform({&harness.runtime(), particles.get(), audio.get(), &native, nullptr});
        stats = makeStats();
        prepareArmory();
        prepareMagic();
        VELMAR.gameType = "single";
        VELMAR.setSinglePlayerLines();
        language = "en";
        game = gameController::create(1234);
        game->setHud(1, Hud::create());
        game->hud(1)->remove();
        // With the three flags off, no greeting covers the shops; a test that wants one sets its
        // flag afterwards.
        game->tutorialShopChoose = game->tutorialArmory = game->tutorialMagicShop = false;
        resetShopTutorial();
        resetShopInfoLinks();
        shopMusic.reset();
        registerShopScenes(harness.runtime().scenes());
        // Cleared last, so lines logged during the setup don't count in a test's error check.
        lines.clear();
    }
    void TearDown() override {
        game.reset();
        shopMusic.reset();
        VELMAR.gameType.reset();
        uninstallBattlePlatform();
        MediaFixture::TearDown();
    }

    void show(const std::string& scene) {
        harness.runtime().scenes().gotoScene(scene);
        // Steps 900 ms on after the scene change, so the picture shows the scene some way in, not
        // at its first frame.
        harness.stepMs(900);
    }

    // A play-through some levels in: a fence, fire at 7, ice at 8, gold to spend.
    void controllerStats() {
        // The reset comes first, since it would wipe the values set below.
        game->resetStatsToZero();
        stats.level = 12;
        stats.money = 2350;
        stats.archer.defence.level = 2;
        stats.wallHp = 50;
        stats.archer.strength.level = 4;
        stats.archer.addarcher.level = 2;
        stats.magic.fire.level = 7;
        stats.magic.ice.level = 8;
        stats.magic.ap.level = 3;
        stats.magic.mana.level = 4;
    }

    engine::native::NativeServices native;
    std::shared_ptr<engine::particles::ParticleSystem> particles;
};

TEST_F(ShopScreens, HubAndBothShops) {
    controllerStats();
    show("chooseShopScene");
    EXPECT_TRUE(screenshot("shop_hub.png"));
    show("armoryShopScene");
    EXPECT_TRUE(screenshot("shop_armory.png"));
    auto armory = std::dynamic_pointer_cast<ShopScene>(harness.runtime().scenes().sceneObject("armoryShopScene"));
    ASSERT_TRUE(armory);
    // The icon's own origin is turned into outer coordinates, so the tap follows the icon if the
    // layout moves.
    const auto at = armory->item("defence")->icon->localToContent({0, 0});
    harness.tap(at.x, at.y, 7);
    harness.stepMs(900);
    EXPECT_TRUE(screenshot("shop_armory_panel.png"));
    show("magicShopScene");
    EXPECT_TRUE(screenshot("shop_magic.png"));
    // The first captured line is printed on failure; front() on an empty list is undefined, hence
    // the check.
    EXPECT_EQ(errorsWith(""), 0) << (lines.empty() ? "" : lines.front());
}

TEST_F(ShopScreens, GreetingInTheHub) {
    controllerStats();
    // Has to be set after SetUp, which clears it, and before the hub opens.
    game->tutorialShopChoose = true;
    show("chooseShopScene");
    EXPECT_TRUE(screenshot("shop_hub_greeting.png"));
}

} // namespace
} // namespace velmar
