#pragma once
// A stand-in for "loadingScene" while the loading screen is not in the program: it shows the text of
// "loading", logs the scene it was asked to lead to, and stays. registerMenuScenes registers it only
// when no "loadingScene" is registered; the real loading screen replaces it by registering its own.

#include "engine/scene/sceneManager.hpp"

namespace velmar {

void registerLoadingStandIn(engine::SceneManager& scenes);

} // namespace velmar
