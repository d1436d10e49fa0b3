#pragma once
// The armory's panels: strength, speed, defence, addarcher and autofire, each one row beside the
// skill's icon with the next level's values in the next-level column.

#include "game/shops/skillInfoModel.hpp"

#include <string_view>

namespace velmar {

// The panel of an armory skill at the levels of `stats` (null rows: none); an unknown skill gives none.
std::optional<InfoModel> armoryInfoModel(std::string_view skill);

} // namespace velmar
