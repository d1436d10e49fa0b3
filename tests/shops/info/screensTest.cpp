// Pictures of the panels and the overlay over the shops' backgrounds, drawn by the software renderer
// (written to the test folder's screens/).

#include "tests/shops/info/shopInfoFixture.hpp"

#include "game/shops/shopMonstery.hpp"
#include "game/shops/skillInfo.hpp"
#include "game/shops/skillInfoPanel.hpp"

#include "game/content/levelsLoader.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"

#include <gtest/gtest.h>

namespace velmar {
namespace {

class Screens : public testing::ShopInfoFixture {
protected:
    Screens() : ShopInfoFixture(drawnSettings()) {}

    // Index 0 puts the picture beneath whatever the layer gets later, so the panels are drawn over
    // it.
    void background(const char* file) {
        auto bg = VELMAR.img(file, 360, 570);
        bg->x = 160;
        bg->y = 240;
        layer->insert(0, bg);
    }
    // The 300 ms outlast the slide-in, which the protocol tests find finished after 150 ms, so the
    // picture shows the panel at rest. ASSERT_TRUE in a helper returns from the helper alone:
    // without an open panel the picture and clean() are skipped, and the calling test goes on.
    void shoot(InfoShop shop, const char* kind, const InfoTexts& texts, const std::string& name) {
        SkillInfoShow show(shop, layer);
        show.show(kind, false, texts);
        harness.stepMs(300);
        ASSERT_TRUE(show.openPanel());
        EXPECT_TRUE(screenshot(name));
        show.clean();
    }
};

TEST_F(Screens, ArmoryStrengthPanel) {
    background("armory_shop_bg.jpg");
    stats.archer.strength.level = 6;
    shoot(InfoShop::Armory, "strength", {3800, "Increase arrow damage", false}, "shop_info_armory.png");
}

TEST_F(Screens, FirePanel) {
    background("magic_shop_bg.jpg");
    stats.magic.fire.level = 4;
    stats.archer.strength.level = 5;
    shoot(InfoShop::MagicShop, "fire", {3500, "Increase Fire Magic effectiveness", false}, "shop_info_fire.png");
}

// Level 8 is the top for an element, hence the price 0, the empty text and the true at the end,
// the state that magicPanel reports as max.
TEST_F(Screens, IcePanelAtTheTop) {
    background("magic_shop_bg.jpg");
    stats.magic.ice.level = 8;
    shoot(InfoShop::MagicShop, "ice", {0, "", true}, "shop_info_ice_top.png");
}

TEST_F(Screens, ArcanePowerList) {
    background("magic_shop_bg.jpg");
    stats.magic.fire.level = 4;
    stats.magic.ice.level = 3;
    stats.magic.lightning.level = 3;
    stats.magic.ap.level = 3;
    shoot(InfoShop::MagicShop, "ap", {1200, "Increase Arcane Power", false}, "shop_info_ap.png");
}

TEST_F(Screens, NextEnemiesOverlay) {
    background("armory_shop_bg.jpg");
    // The levels are loaded and the current level is set before the overlay is attached and shown,
    // so both steps find them in place.
    levelsLoader::run();
    stats.level = 40;
    const auto overlay = NextEnemiesOverlay::attach(*layer);
    overlay->show();
    harness.stepMs(200);
    EXPECT_TRUE(screenshot("shop_info_overlay.png"));
    overlay->remove();
}

} // namespace
} // namespace velmar
