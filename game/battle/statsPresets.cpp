/*
 * Builds starting stats by laying a preset's levels over a fresh makeStats record; both named
 * starts go through presetStats, so a field set there applies to each of them.
 */
#include "game/battle/statsPresets.hpp"

namespace velmar {

Stats presetStats(const StatsPreset& p) {
    Stats s = makeStats();
    s.lifes = 10;
    s.level = p.level;
    s.score = 0;
    s.money = 0;
    s.wallHp = p.wallHp;
    s.magic.fire.level = p.fire;
    s.magic.ice.level = p.ice;
    s.magic.lightning.level = p.lightning;
    s.magic.poison.level = p.poison;
    s.magic.ap.level = p.arcanePower;
    s.magic.mana = ManaStats{p.manaLevel, 100, 0};
    s.archer.strength.level = p.strength;
    s.archer.defence.level = p.defence;
    s.archer.speed.level = p.speed;
    s.archer.autofire.level = p.autofire;
    s.archer.addarcher.level = p.addarcher;
    // Cleared explicitly, so nothing that makeStats may put there reaches a start.
    s.date.reset();
    s.session.reset();
    s.powerSpellTimer.reset();
    return s;
}

Stats prologueStats() {
    StatsPreset p;
    p.level = 1;
    p.wallHp = 2500;
    p.fire = p.ice = p.lightning = p.poison = 7;
    p.arcanePower = 6;
    p.manaLevel = 11;
    p.strength = 5;
    p.defence = 4;
    p.speed = 5;
    p.autofire = 2;
    p.addarcher = 3;
    return presetStats(p);
}

// Takes every default of StatsPreset, so changing one there changes new games: level 2 and spell
// levels of 0.
Stats newGameStats() { return presetStats(StatsPreset{}); }

} // namespace velmar
