/*
 * Joins the game's modules to the program's start and end by filling a StartupHooks with
 * functions. Nothing runs while programHooks builds it; the start-up code calls the hooks later,
 * with the runtime or scene manager they need. They share the global `game`, which is empty
 * outside a game, so the hooks that use it test it first.
 */
#include "game/program/programHooks.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/conversation.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/combat/levelHooks.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/achievements.hpp"
#include "game/foundation/platformServices.hpp"
#include "game/modes/tutorial/tutorialController.hpp"
#include "game/modes/tutorial/tutorialLevel.hpp"
#include "game/modes/twoplayer/multiplayerController.hpp"
#include "game/modes/twoplayer/twoPlayerStart.hpp"
#include "game/scenes/flowScenes.hpp"
#include "game/scenes/gameStarts.hpp"
#include "game/scenes/menuScenes.hpp"
#include "game/scenes/menuServices.hpp"
#include "game/shops/chooseShopScene.hpp"

namespace velmar {

namespace {

void installBattle(engine::Runtime& runtime) {
    BattlePlatform platform;
    platform.runtime = &runtime;
    // Without platform services the battle still gets its platform, with the runtime set and the
    // other pointers left at their defaults.
    if (auto* services = platformServices()) {
        platform.particles = &services->particles();
        platform.audio = &services->audio();
        platform.native = &services->native();
    }
    installBattlePlatform(platform);
    combat::installLevelHooks();
}

void registerScenes(engine::SceneManager& scenes) {
    registerLevelScene(scenes);
    registerFlowScenes(scenes);
    registerMenuScenes(scenes);
    registerShopScenes(scenes);
    registerTutorialScenes(scenes);
    // The mode starts receive factories instead of finished controllers, so each call makes a new
    // controller.
    modeStarts().tutorialController = [] { return tutorialGameController::create(); };
    modeStarts().twoPlayerController = [] { return twoplayer::MultiplayerGameController::create(); };
    twoplayer::registerScenes(scenes);
}

// A battle still up lets go of its enemies and timers before the services go; the scenes' and the
// battle's services are let go too, so a next run in the same process installs its own.
void releaseGame() {
    if (game) {
        // levelInstance is null when no battle is up. A running one must stop its frame listener
        // before its controller is removed, or a frame could still reach what remove() has taken
        // down.
        if (game->levelInstance) game->levelInstance->removeEnterFrame();
        game->remove();
    }
    // Dropped before the uninstalls, so that whatever the controller's destruction touches still
    // finds the services in place.
    game.reset();
    uninstallMenuServices();
    uninstallBattlePlatform();
}

} // namespace

StartupHooks programHooks() {
    StartupHooks hooks;
    hooks.buildArmoryTables = [] {
        prepareArmory();
        prepareDeathmatchArmory();
    };
    hooks.installBattle = installBattle;
    hooks.prepareAchievements = [] { achievements.prepare(); };
    hooks.buildMagic = [] { prepareMagic(); };
    hooks.loadStoryline = [] { loadStoryline(); };
    hooks.registerScenes = registerScenes;
    // `game` is tested first because it may be empty; the && then skips the access to
    // levelInstance.
    hooks.battleRunning = [] { return game && game->levelInstance != nullptr; };
    hooks.pauseScreen = [] {
        if (game) game->pauseScreen();
    };
    hooks.releaseGame = releaseGame;
    return hooks;
}

} // namespace velmar
