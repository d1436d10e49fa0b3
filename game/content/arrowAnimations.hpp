#pragma once
// The arrow map: the five arrow kinds, one a step.

#include "game/content/mapBuild.hpp"

namespace velmar::arrowAnimations {

// Starts the build; the callback gets the finished map in step 5 (nominally 200 ms later).
std::shared_ptr<MapBuild> loadAnimations(MapCallback callback);

} // namespace velmar::arrowAnimations
