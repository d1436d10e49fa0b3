#pragma once
// The fortification map: "wall" and "wall_with_damage" (with their shadows), "fence" and
// "entanglement", one a step. A fortification shows frame n for damage stage n.

#include "game/content/mapBuild.hpp"

namespace velmar::obstacleAnimations {

// Starts the build; the callback gets the finished map in step 4 (nominally 150 ms later).
std::shared_ptr<MapBuild> loadAnimations(MapCallback callback);

} // namespace velmar::obstacleAnimations
