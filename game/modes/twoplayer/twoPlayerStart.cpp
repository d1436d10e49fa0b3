#include "game/modes/twoplayer/twoPlayerStart.hpp"

#include "game/battle/gameController.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/twoplayer/multiplayerController.hpp"
#include "game/modes/twoplayer/multiplayerGameOver.hpp"
#include "game/modes/twoplayer/multiplayerLevel.hpp"

namespace velmar::twoplayer {

void registerScenes(engine::SceneManager& scenes) {
    scenes.registerScene(levelSceneName, engine::makeScene([](const std::any&) {
        auto level = MultiplayerLevel::create();
        return level ? level->group() : engine::Group::create();
    }));
    scenes.registerScene(gameOverSceneName,
                         engine::makeScene([](const std::any&) { return buildMultiplayerGameOver(); }));
}

std::string prepareMatch() {
    prepareArmory();
    prepareDeathmatchArmory();
    game = MultiplayerGameController::create();
    VELMAR.setTwoPlayerLines();
    ARMORY = DEATHMATCH_ARMORY;
    return levelSceneName;
}

} // namespace velmar::twoplayer
