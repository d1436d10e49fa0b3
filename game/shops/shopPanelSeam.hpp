#pragma once
// The shops' calls into the info panels and the next-enemies overlay, behind one seam: a shop asks to
// show a skill's or a kind's panel (which opens, swaps, refreshes or closes it), to take an open panel
// away at once when it is left, and for the overlay's content. The stand-ins draw nothing; the panels'
// module installs the real calls (installShopPanels).

#include "engine/display/displayObject.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmar {

struct ShopPanelRequest {
    std::string shop;                // "armory" or "magic"
    std::string kind;                // the skill or magic kind
    bool forced = false;             // after a tap on an arrow: rebuild with fresh values
    bool max = false;                // the kind has no next level
    std::optional<long long> price;  // none: an empty price
    std::string text;
    std::shared_ptr<engine::Group> layer; // the shop's panel layer
    float top = 0;                   // the panel's top
    float rightInset = 0;            // its left edge this far inside the visible area's right edge
};

struct ShopPanels {
    std::function<void(const ShopPanelRequest&)> showSkillInfo;
    // Removes an open panel at once and stops its slides (a shop's clean-up).
    std::function<void()> removeInfoAtOnce;
    // The overlay of the next level's enemies, made once per shop build.
    std::function<std::shared_ptr<engine::Group>()> showMonstery;
};

// The installed calls (the stand-ins until installShopPanels).
ShopPanels& shopPanels();
// Replaces the calls given; an empty member keeps its stand-in.
void installShopPanels(ShopPanels panels);
// Back to the stand-ins (tests).
void resetShopPanels();

} // namespace velmar
