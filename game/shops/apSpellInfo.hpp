#pragma once
// The arcane power panel: a scrolling list of the owned elements (fire, ice, lightning, poison), each
// with its arrow and spell damages at the current arcane power level and, beside them, at the next.

#include "game/shops/skillInfoModel.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

struct ApSection {
    std::string element; // its name key and picture
    InfoRow arrow;
    InfoRow spell;
};

struct ApInfoModel {
    bool hasNext = false; // arcane power has a next level: the cells are filled
    std::vector<ApSection> sections;
};

// The figures the list varies: the element arrow's damage and arcane power's spell and arrow values,
// now and at the next level.
struct ApFactors {
    double dmg = 0;
    double dmgNext = 0;
    double spell = 1;     // S
    double spellNext = 1; // S'
    double arrow = 0;     // arcane power's arrow value: the arrows' burn, poison and chain damage
    double arrowNext = 0;
    bool hasNext = false;
};

ApInfoModel apInfoModel(const ApFactors& factors);

} // namespace velmar

namespace velmar {

class SkillInfoPanel;

// Draws the arcane power panel: the list (tap closes, drag scrolls; jumps to `scrollTo`), the next-level
// column while `upgrade` or a next level keeps it, and the heading, price and description while
// `withUpgradeGroup` (arcane power's top-level flag unset, and `moreInfo`).
std::shared_ptr<SkillInfoPanel> apSpellInfo(const ApInfoModel& model, bool moreInfo, bool upgrade,
                                            bool withUpgradeGroup, std::optional<float> scrollTo);

} // namespace velmar
