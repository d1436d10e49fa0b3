#pragma once
// Helpers the level scene's four source files share (levelInstance, levelStart, levelEnd,
// levelTouch); not for use outside the scene.

#include "game/battle/spellButtonSlot.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace velmar::levelParts {

inline constexpr int lastLevel = 101;

// At level index 101 every element goes to 8, ap to 10, mana to level 12 with 100 of 100.
void replaceMagicForLastLevel();
// The element's level in `magic` of `stats` ("fire", "ice", "lightning", "poison").
int elementLevel(std::string_view element);
bool anyElementOwned();
// The element's button field of `game` (null without a controller).
std::shared_ptr<PowerSpellButton>* buttonField(std::string_view element);
// "<title> | Level:.. Lifes:.. Wall:.. Score:.. Money:.. | St:.. Sp:.. De:.. Aa:.. Af:.. | Ma:.. Ap:.. Fi:.. Ic:.. Li:.. Po:.."
std::string statsLine(std::string_view title);

} // namespace velmar::levelParts
