/*
 * Fills in the ShopScene hooks for the magic shop. The look table says what is on sale and where
 * it stands, while texts, dimming and purchases go to shopRules, so the scene keeps no prices or
 * levels of its own. A purchase changes the record first, and the caption, gold and arrows are
 * then redrawn from it. The pending tutorial flag lives on game: it is read on entry and cleared
 * when a conversation ends.
 */
#include "game/shops/magicShopScene.hpp"

#include "game/battle/gameController.hpp"
#include "game/foundation/velmar.hpp"
#include "game/shops/shopTutorial.hpp"
#include "game/shops/swipe.hpp"

#include "engine/display/text.hpp"

namespace velmar {

ShopScene::Look MagicShopScene::look() const {
    Look look;
    look.shop = "magic";
    look.background = "magic_shop_bg.jpg";
    look.titleLine1 = "magicShopTitleLine1";
    look.titleLine2 = "magicShopTitleLine2";
    look.kinds = {
        {"fire", "fire_shop.png", 60, 150, 0.8f},      {"ice", "ice_shop.png", 60, 232, 0.8f},
        {"lightning", "lightning_shop.png", 60, 314, 0.8f}, {"poison", "poison_shop.png", 60, 396, 0.8f},
        {"ap", "arcane_shop.png", 210, 330},            {"mana", "mana_shop.png", 210, 420},
    };
    look.panelTop = 75;
    look.panelInset = 192;
    return look;
}

std::string MagicShopScene::caption(std::string_view key) const { return shopRules::magicCaption(key); }

bool MagicShopScene::dimmedAtBuild(std::string_view key) const { return shopRules::magicArrowDimmed(key); }

shopRules::PanelText MagicShopScene::panelText(std::string_view key, bool noGold) const {
    return shopRules::magicPanel(key, noGold);
}

// Returns true only when the gold is short. An unknown kind or one without a next level returns
// false and changes nothing on screen.
bool MagicShopScene::buyLevel(Item& item) {
    const auto purchase = shopRules::magicBuy(item.key, shopTutorial());
    if (purchase.outcome == shopRules::Outcome::GoldShort) return true;
    if (purchase.outcome != shopRules::Outcome::Bought) return false;
    VELMAR.sound("chime");
    if (purchase.walkthrough) displayStory(purchase.walkthrough);
    item.caption->setText(caption(item.key));
    updateGold();
    // The list can name other kinds than the one bought, because magicBuy checks all four elements
    // again after one is raised.
    for (const auto& kind : purchase.dimArrows) {
        if (auto* dimmed = findItem(kind)) fadeArrow(*dimmed);
    }
    return false;
}

void MagicShopScene::entered() {
    if (!game) return;
    game->inTheMagicShop = true;
    if (game->tutorialMagicShop) displayStory(shopTutorial().magicTutorial);
}

void MagicShopScene::conversationEnded() {
    if (game) game->tutorialMagicShop = false;
}

void MagicShopScene::setSwipeTargets(Swipe& swipe) const { swipe.right = "chooseShopScene"; }

} // namespace velmar
