/*
 * Turns hit points into a wall stage with its entry sound, and draws a blow's damage at random
 * around a given amount.
 */
#include "game/combat/fortificationRules.hpp"

#include "game/combat/damage.hpp"

namespace velmar {

int wallStageFor(double hp, double fullHp) {
    if (hp > 0.66 * fullHp) return 1;
    if (hp > 0.33 * fullHp) return 2;
    if (hp > 0) return 3;
    return 4;
}

StageChange stageChange(int currentStage, double hp, double fullHp) {
    const int stage = wallStageFor(hp, fullHp);
    StageChange change;
    change.stage = stage;
    // Any change into stages 2 to 4 sounds, including a rise from 3 to 2.
    if (stage != currentStage && stage > 1) change.soundSuffix = stage == 4 ? "_stage_2" : "_stage_1";
    return change;
}

long long wallBlow(double amount, double share, engine::Random& random) {
    // Amount 10 with share 0.2 draws from 8 to 12.
    return random.integer(ceilTolerant(amount - amount * share), ceilTolerant(amount + amount * share));
}

} // namespace velmar
