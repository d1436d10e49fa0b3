#pragma once
// The two preset `stats` records: the prologue's strong start and a new game's bare start. Neither
// carries date, session or powerSpellTimer.

#include "game/foundation/globals.hpp"

namespace velmar {

Stats prologueStats();
Stats newGameStats();

} // namespace velmar
