#pragma once
// The enemy map: one record per enemy kind (the eight listed kinds, then "dark_boss"), built one
// kind a step; the ranged kinds take their projectile records from the effects map.

#include "game/content/mapBuild.hpp"

namespace velmar::enemyAnimations {

// Starts the build; the callback gets the finished map in step 10, 50 ms after the dark boss's
// step (nominally 450 ms later). `otherAnimations` is the effects map ("missile", "fireball").
std::shared_ptr<MapBuild> loadAnimations(MapCallback callback, AnimationMapPtr otherAnimations);

// The record of one listed kind, built now (also used by the steps).
RecordPtr buildKind(const EnemyKind& kind, const AnimationMapPtr& otherAnimations);
// The dark boss's record over its stored frame order.
RecordPtr buildDarkBoss();

} // namespace velmar::enemyAnimations
