#include "game/battle/statsPresets.hpp"

namespace velmar {

Stats prologueStats() {
    Stats s = makeStats();
    s.lifes = 10;
    s.level = 1;
    s.score = 0;
    s.money = 0;
    s.wallHp = 2500;
    s.magic.fire.level = 7;
    s.magic.ice.level = 7;
    s.magic.lightning.level = 7;
    s.magic.poison.level = 7;
    s.magic.ap.level = 6;
    s.magic.mana = ManaStats{11, 100, 0};
    s.archer.strength.level = 5;
    s.archer.defence.level = 4;
    s.archer.speed.level = 5;
    s.archer.autofire.level = 2;
    s.archer.addarcher.level = 3;
    s.date.reset();
    s.session.reset();
    s.powerSpellTimer.reset();
    return s;
}

Stats newGameStats() {
    Stats s = makeStats();
    s.lifes = 10;
    s.level = 2;
    s.score = 0;
    s.money = 0;
    s.wallHp = 0;
    s.magic.fire.level = 0;
    s.magic.ice.level = 0;
    s.magic.lightning.level = 0;
    s.magic.poison.level = 0;
    s.magic.ap.level = 1;
    s.magic.mana = ManaStats{1, 100, 0};
    s.archer.strength.level = 1;
    s.archer.defence.level = 1;
    s.archer.speed.level = 1;
    s.archer.autofire.level = 1;
    s.archer.addarcher.level = 1;
    s.date.reset();
    s.session.reset();
    s.powerSpellTimer.reset();
    return s;
}

} // namespace velmar
