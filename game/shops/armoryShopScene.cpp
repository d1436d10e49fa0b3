/*
 * Fills in the shop scene's hooks for the armory: its look, its captions and texts, and what a
 * purchase does. The rules sit in shopRules; the scene asks them and then brings the display into
 * line. buyLevel either completes a purchase at once or opens a repair popup through offerRepair,
 * whose buttons come back later through repairChosen.
 */
#include "game/shops/armoryShopScene.hpp"

#include "game/battle/gameController.hpp"
#include "game/foundation/imageWithText.hpp"
#include "game/foundation/popupTrovana.hpp"
#include "game/foundation/velmar.hpp"
#include "game/shops/shopTutorial.hpp"
#include "game/shops/swipe.hpp"

#include "engine/display/text.hpp"

namespace velmar {
namespace {

std::shared_ptr<engine::DisplayObject> popupButton(const char* image, const char* label, const char* name) {
    ImageWithTextBmpParams params;
    params.image = image;
    params.label = label;
    params.translate = true;
    params.scaleX = params.scaleY = 0.6f;
    auto button = VELMAR.imageWithText.withBmpFont(params);
    button->name = name;
    return button;
}

} // namespace

ShopScene::Look ArmoryShopScene::look() const {
    Look look;
    look.shop = "armory";
    look.background = "armory_shop_bg.jpg";
    look.titleLine1 = "armoryTitleLine1";
    look.titleLine2 = "armoryTitleLine2";
    // The keys must match the names in armoryInfoModel's table, and repairChosen finds the defence
    // item by its key.
    look.kinds = {
        {"strength", "strength_shop.png", 70, 160},   {"defence", "defence_shop.png", 70, 270},
        {"speed", "speed_shop.png", 70, 380},         {"addarcher", "add_archer_shop.png", 210, 270},
        {"autofire", "autofire_shop.png", 210, 380},
    };
    look.panelTop = 95;
    look.panelInset = 193;
    return look;
}

std::string ArmoryShopScene::caption(std::string_view key) const { return shopRules::armoryCaption(key); }

bool ArmoryShopScene::dimmedAtBuild(std::string_view key) const { return shopRules::armoryArrowDimmed(key); }

shopRules::PanelText ArmoryShopScene::panelText(std::string_view key, bool noGold) const {
    return shopRules::armoryPanel(key, noGold);
}

// Returns true only when gold is short. A repair offer returns false with nothing bought yet, as
// the player still has to choose; purchase.repair is read only under that outcome.
bool ArmoryShopScene::buyLevel(Item& item) {
    const auto purchase = shopRules::armoryBuy(item.key, shopTutorial());
    switch (purchase.outcome) {
    case shopRules::Outcome::Nothing:
        return false;
    case shopRules::Outcome::GoldShort:
        return true;
    case shopRules::Outcome::RepairOffered:
        offerRepair(*purchase.repair, purchase.popup);
        return false;
    case shopRules::Outcome::Bought:
        break;
    }
    VELMAR.sound("chime");
    if (purchase.walkthrough) displayStory(purchase.walkthrough);
    // armoryBuy has already run, so caption and updateGold now show the state after the purchase.
    item.caption->setText(caption(item.key));
    updateGold();
    if (purchase.dimArrow) fadeArrow(item);
    return false;
}

void ArmoryShopScene::offerRepair(const shopRules::RepairOffer& offer, shopRules::RepairPopup popup) {
    // The popup's callbacks run after this call has returned, so offer is copied into each. The
    // weak pointer turns a press after the scene is gone into a no-op and does not keep the scene
    // alive.
    const std::weak_ptr<ShopScene> weak = weak_from_this();
    const auto choose = [weak, offer](shopRules::RepairChoice choice) {
        return [weak, offer, choice] {
            if (const auto self = std::static_pointer_cast<ArmoryShopScene>(weak.lock())) self->repairChosen(offer, choice);
        };
    };
    const bool withRebuild = popup == shopRules::RepairPopup::ThreeButtons;
    const auto question = shopRules::repairQuestion(offer, withRebuild);
    if (withRebuild) {
        // Buttons and callbacks pair up by number: but1 goes with callback.one, and so on. Cancel
        // is second in both popups, so changing the order of buttons means changing the callbacks
        // too.
        popup_trovana::ThreeButtonsPopupParams params;
        params.but1 = popupButton("button_left_winged.png", "repairWallButtonTxt", "repairWall");
        params.but2 = popupButton("button_center.png", "cancel", "cancelRepair");
        params.but3 = popupButton("button_right_winged.png", "rebuildWallButtonTxt", "rebuildWall");
        params.callback.one = choose(shopRules::RepairChoice::Repair);
        params.callback.two = choose(shopRules::RepairChoice::Cancel);
        params.callback.three = choose(shopRules::RepairChoice::Rebuild);
        params.desc = question;
        popup_trovana::threeButtonsPopup(std::move(params));
        return;
    }
    popup_trovana::TwoButtonsPopupParams params;
    params.but1 = popupButton("button_left_winged.png", "repairWallButtonTxt", "repairWall");
    params.but2 = popupButton("button_right_winged.png", "cancel", "cancelRepair");
    params.callback.one = choose(shopRules::RepairChoice::Repair);
    params.callback.two = choose(shopRules::RepairChoice::Cancel);
    params.desc = question;
    popup_trovana::twoButtonsPopup(std::move(params));
}

void ArmoryShopScene::repairChosen(const shopRules::RepairOffer& offer, shopRules::RepairChoice choice) {
    // Cancel goes through applyRepair as well, and the arrow is dimmed on its answer whatever the
    // choice. Gold and the defence panel are refreshed after it, so that they show the result, and
    // only for a repair or rebuild.
    const bool dim = shopRules::applyRepair(offer, choice);
    if (choice != shopRules::RepairChoice::Cancel) {
        updateGold();
        showSkillInfo(false, "defence", false);
    }
    if (auto* defence = findItem("defence"); defence && dim) fadeArrow(*defence);
}

void ArmoryShopScene::entered() {
    if (!game) return;
    game->inTheArmory = true;
    // The flag is dropped in conversationEnded, not here, so the story stays due until that hook
    // runs.
    if (game->tutorialArmory) displayStory(shopTutorial().armoryTutorial);
}

void ArmoryShopScene::conversationEnded() {
    if (game) game->tutorialArmory = false;
}

void ArmoryShopScene::setSwipeTargets(Swipe& swipe) const { swipe.left = "chooseShopScene"; }

} // namespace velmar
