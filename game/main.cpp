// The game executable: wires the modules outside the foundation into the start-up and runs the game.

#include "game/battle/battlePlatform.hpp"
#include "game/battle/conversation.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/combat/levelHooks.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/achievements.hpp"
#include "game/foundation/platformServices.hpp"
#include "game/foundation/program.hpp"
#include "game/modes/tutorial/tutorialController.hpp"
#include "game/modes/tutorial/tutorialLevel.hpp"
#include "game/modes/twoplayer/multiplayerController.hpp"
#include "game/modes/twoplayer/twoPlayerStart.hpp"
#include "game/scenes/flowScenes.hpp"
#include "game/scenes/gameStarts.hpp"
#include "game/scenes/menuScenes.hpp"
#include "game/shops/chooseShopScene.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    velmar::StartupHooks hooks;
    hooks.buildArmoryTables = [] {
        velmar::prepareArmory();
        velmar::prepareDeathmatchArmory();
    };
    hooks.installBattle = [](engine::Runtime& runtime) {
        velmar::BattlePlatform platform;
        platform.runtime = &runtime;
        if (auto* services = velmar::platformServices()) {
            platform.particles = &services->particles();
            platform.audio = &services->audio();
            platform.native = &services->native();
        }
        velmar::installBattlePlatform(platform);
        velmar::combat::installLevelHooks();
    };
    hooks.prepareAchievements = [] { velmar::achievements.prepare(); };
    hooks.buildMagic = [] { velmar::prepareMagic(); };
    hooks.loadStoryline = [] { velmar::loadStoryline(); };
    hooks.registerScenes = [](engine::SceneManager& scenes) {
        velmar::registerLevelScene(scenes);
        velmar::registerFlowScenes(scenes);
        velmar::registerMenuScenes(scenes);
        velmar::registerShopScenes(scenes);
        velmar::registerTutorialScenes(scenes);
        velmar::modeStarts().tutorialController = [] { return velmar::tutorialGameController::create(); };
        velmar::modeStarts().twoPlayerController = [] {
            return velmar::twoplayer::MultiplayerGameController::create();
        };
        velmar::twoplayer::registerScenes(scenes);
    };
    hooks.battleRunning = [] { return velmar::game && velmar::game->levelInstance != nullptr; };
    hooks.pauseScreen = [] {
        if (velmar::game) velmar::game->pauseScreen();
    };
    hooks.releaseGame = [] {
        if (velmar::game && velmar::game->levelInstance) velmar::game->levelInstance->removeEnterFrame();
        velmar::game.reset();
    };
    return velmar::runVelmar(args, std::move(hooks));
}
