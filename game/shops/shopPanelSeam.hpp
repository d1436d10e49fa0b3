#pragma once
// The shops' link to the info panels and the next-enemies overlay, behind one seam: each shop build
// gets its own link, asks it to show a skill's or a kind's panel (which opens, swaps, refreshes or
// closes it), to add the hidden overlay and show it from the "nextEnemies" button, and to clean up
// when the shop is left. The link is the info panels' show protocol (skillInfo) and the overlay
// (shopMonstery); tests may install their own or the stand-in, which shows no panel and an empty
// overlay.

#include "engine/display/displayObject.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmar {

struct ShopPanelRequest {
    std::string kind;                // the skill or magic kind
    bool forced = false;             // after a tap on an arrow: rebuild with fresh values
    bool max = false;                // the kind has no next level
    std::optional<long long> price;  // none: an empty price
    std::string text;
    float top = 0;                   // the panel's top
    float rightInset = 0;            // its left edge this far inside the visible area's right edge
};

class ShopInfoLink {
public:
    virtual ~ShopInfoLink() = default;
    virtual void showSkillInfo(const ShopPanelRequest& request) = 0;
    // Adds the hidden overlay to the scene group, above everything else.
    virtual void attachOverlay(engine::Group& scene) = 0;
    // Fades the overlay in; it swallows every touch until a touch ends on it.
    virtual void showOverlay() = 0;
    // The shop's clean-up: an open panel goes at once, the slides stop, the overlay goes.
    virtual void clean() = 0;
};

// shop: "armory" or "magic"; panelLayer: the layer above the icons and arrows.
using ShopInfoLinkFactory =
    std::function<std::unique_ptr<ShopInfoLink>(const std::string& shop, std::shared_ptr<engine::Group> panelLayer)>;

std::unique_ptr<ShopInfoLink> makeShopInfoLink(const std::string& shop, std::shared_ptr<engine::Group> panelLayer);
void installShopInfoLinks(ShopInfoLinkFactory factory);
// Back to the panels' own links.
void resetShopInfoLinks();
std::unique_ptr<ShopInfoLink> standInShopInfoLink();

} // namespace velmar
