#pragma once
// Registers the flow scenes by name: "loadingScene", "resumeScene", "gameOverScene",
// "saveGameScene" and "prologueFailedScene".

#include "game/scenes/gameOverScene.hpp"
#include "game/scenes/loadingScene.hpp"

#include "engine/scene/sceneManager.hpp"

namespace velmar {

struct FlowSceneOptions {
    // The spell particle types the loading screen makes for the one-player battles.
    ParticleTypesMaker makeParticleTypes = makeBattleParticleTypes;
    // The score service of the game-over scene (the game's client when empty).
    ScoreService scores;
};

void registerFlowScenes(engine::SceneManager& scenes, FlowSceneOptions options = {});

} // namespace velmar
