/*
 * Hands the scene manager one factory per flow scene, under the name by which the scene is later
 * entered. The particle maker and the score service are copied into their factories, so the
 * caller's options need not outlive the call.
 */
#include "game/scenes/flowScenes.hpp"

#include "game/scenes/prologueFailedScene.hpp"
#include "game/scenes/saveGameScene.hpp"

namespace velmar {

void registerFlowScenes(engine::SceneManager& scenes, FlowSceneOptions options) {
    scenes.registerScene("loadingScene", [make = options.makeParticleTypes] {
        return std::make_shared<LoadingScene>(make);
    });
    scenes.registerScene("resumeScene", [] { return std::make_shared<ResumeScene>(); });
    scenes.registerScene("gameOverScene", [service = options.scores] { return std::make_shared<GameOverScene>(service); });
    scenes.registerScene("saveGameScene", [] { return std::make_shared<SaveGameScene>(); });
    scenes.registerScene("prologueFailedScene", [] { return std::make_shared<PrologueFailedScene>(); });
}

} // namespace velmar
