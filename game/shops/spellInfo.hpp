#pragma once
// The element panels (fire, ice, poison, lightning): the arrow row, the arrow-effect row, the spell row
// and the spell-effect row (poison has none), the current level on the left and, beside each line,
// only what the next level changes, or "activate" for what it unlocks.

#include "game/shops/skillInfoModel.hpp"

#include <string_view>

namespace velmar {

// The figures an element panel multiplies by.
struct ElementFactors {
    double arrowDamage = 0; // d: strength value + arcane power's arrow value
    double spell = 1;       // arcane power's spell value: spell, burn and swamp damage
    double arrow = 0;       // arcane power's arrow value: the arrows' burn, poison and chain damage
};

// The panel of an element at its level in `stats`; `max` adds the Power Spell line. Unknown: none.
std::optional<InfoModel> elementInfoModel(std::string_view element, const ElementFactors& factors, bool max);

} // namespace velmar
