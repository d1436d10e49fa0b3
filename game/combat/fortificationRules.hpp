#pragma once
// Fortification arithmetic: the damage stage by hit points, the stage sounds, and the spread of a blow.

#include "engine/core/random.hpp"

#include <optional>
#include <string>

namespace velmar {

// The stage by hp against the full hp H: 1 above 0.66 H, 2 above 0.33 H, 3 above 0, else 4.
int wallStageFor(double hp, double fullHp);

// A stage change: the new stage, and the suffix of the sound entering it plays ("_stage_1" for
// stages 2 and 3, "_stage_2" for 4; none for 1 or when the stage stays).
struct StageChange {
    int stage = 1;
    std::optional<std::string> soundSuffix;
};
StageChange stageChange(int currentStage, double hp, double fullHp);

// The hit points a blow of `amount` takes: a whole number from ceil(0.8 a) to ceil(1.2 a).
long long wallBlow(double amount, double share, engine::Random& random);

} // namespace velmar
