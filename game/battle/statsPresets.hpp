#pragma once
// The preset `stats` records a game starts from: the prologue's strong start, a new game's bare start,
// and any other fixed start (the tutorial's) built from a `StatsPreset`. None carries date, session or
// powerSpellTimer.

#include "game/foundation/globals.hpp"

namespace velmar {

// What differs between the fixed starts; each begins with 10 lives, no score, no gold and full mana.
struct StatsPreset {
    int level = 2;
    int wallHp = 0;
    int fire = 0, ice = 0, lightning = 0, poison = 0;
    int arcanePower = 1;
    int manaLevel = 1;
    int strength = 1, defence = 1, speed = 1, autofire = 1, addarcher = 1;
};

Stats presetStats(const StatsPreset& preset);

Stats prologueStats();
Stats newGameStats();

} // namespace velmar
