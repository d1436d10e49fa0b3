#pragma once
// armoryShopScene: the armory. Sells the five archer skills one level at a time (strength, defence,
// speed, addarcher, autofire), and repairs or rebuilds a damaged fortification through a popup.

#include "game/shops/shopScene.hpp"

namespace velmar {

class ArmoryShopScene : public ShopScene {
protected:
    Look look() const override;
    std::string caption(std::string_view key) const override;
    bool dimmedAtBuild(std::string_view key) const override;
    shopRules::PanelText panelText(std::string_view key, bool noGold) const override;
    bool buyLevel(Item& item) override;
    void entered() override;
    void conversationEnded() override;
    void setSwipeTargets(Swipe& swipe) const override;

private:
    void offerRepair(const shopRules::RepairOffer& offer, shopRules::RepairPopup popup);
    void repairChosen(const shopRules::RepairOffer& offer, shopRules::RepairChoice choice);
};

} // namespace velmar
