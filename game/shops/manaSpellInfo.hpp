#pragma once
// The mana panel: how long the mana bar takes to refill completely, now and at the next level.

#include "game/shops/skillInfoModel.hpp"

namespace velmar {

InfoModel manaInfoModel();

} // namespace velmar
