#pragma once
// magicShopScene: the magic shop. Sells the four elements, arcane power and mana one level at a time;
// the one-element rule of the top level decides which element can still be raised.

#include "game/shops/shopScene.hpp"

namespace velmar {

class MagicShopScene : public ShopScene {
protected:
    Look look() const override;
    std::string caption(std::string_view key) const override;
    bool dimmedAtBuild(std::string_view key) const override;
    shopRules::PanelText panelText(std::string_view key, bool noGold) const override;
    bool buyLevel(Item& item) override;
    void entered() override;
    void conversationEnded() override;
    void setSwipeTargets(Swipe& swipe) const override;
};

} // namespace velmar
