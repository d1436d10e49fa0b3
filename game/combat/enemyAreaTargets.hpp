#pragma once
// The enemies as the battle's spell-area step sees them: each enemy's view for the area rules and
// the depth sort, and the chosen area action applied through the enemy's hit calls. The level scene
// hands it to its SpellAreaStep.

#include "game/battle/spellAreas.hpp"

#include <memory>

namespace velmar::combat {

std::shared_ptr<SpellAreaTargets> enemyAreaTargets();

} // namespace velmar::combat
