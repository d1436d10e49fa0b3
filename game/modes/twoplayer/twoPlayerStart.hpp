#pragma once
// The two-player mode's entry points: its two scenes, and the match's start that the main menu's
// two-player button runs after the advert gate.

#include "engine/scene/sceneManager.hpp"

#include <string>

namespace velmar::twoplayer {

inline constexpr const char* levelSceneName = "multiplayerLevel";
inline constexpr const char* gameOverSceneName = "multiplayerGameOverScene";

// Registers "multiplayerLevel" and "multiplayerGameOverScene".
void registerScenes(engine::SceneManager& scenes);

// The two-player start: rebuilds ARMORY and DEATHMATCH_ARMORY, puts a new match controller into
// `game`, sets the two-player battle lines and the mode ("multi", "deathmatch") on VELMAR and plays
// with DEATHMATCH_ARMORY in the place of ARMORY. Returns the scene the loading screen leads to
// ("multiplayerLevel"); the caller then changes to "loadingScene" with it, without an effect.
std::string prepareMatch();

} // namespace velmar::twoplayer
