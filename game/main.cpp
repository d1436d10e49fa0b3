// The game executable: wires the modules outside the foundation into the start-up and runs the game.

#include "game/battle/conversation.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/achievements.hpp"
#include "game/foundation/program.hpp"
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
    hooks.prepareAchievements = [] { velmar::achievements.prepare(); };
    hooks.buildMagic = [] { velmar::prepareMagic(); };
    hooks.loadStoryline = [] { velmar::loadStoryline(); };
    hooks.registerScenes = [](engine::SceneManager& scenes) { velmar::registerShopScenes(scenes); };
    return velmar::runVelmar(args, std::move(hooks));
}
