#include "game/shops/shopPanelSeam.hpp"

#include "game/foundation/log.hpp"

namespace velmar {
namespace {

ShopPanels standIns() {
    ShopPanels panels;
    panels.showSkillInfo = [](const ShopPanelRequest& request) {
        log.debug("Shop panel {} {}: {}", request.shop, request.kind, request.text);
    };
    panels.removeInfoAtOnce = [] {};
    panels.showMonstery = [] { return engine::Group::create(); };
    return panels;
}

ShopPanels& installed() {
    static ShopPanels panels = standIns();
    return panels;
}

} // namespace

ShopPanels& shopPanels() { return installed(); }

void installShopPanels(ShopPanels panels) {
    auto& current = installed();
    if (panels.showSkillInfo) current.showSkillInfo = std::move(panels.showSkillInfo);
    if (panels.removeInfoAtOnce) current.removeInfoAtOnce = std::move(panels.removeInfoAtOnce);
    if (panels.showMonstery) current.showMonstery = std::move(panels.showMonstery);
}

void resetShopPanels() { installed() = standIns(); }

} // namespace velmar
