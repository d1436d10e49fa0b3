/*
 * Sets up a match in two steps that run at different times. registerScenes gives the scene manager
 * the builders, and prepareMatch later fills the globals those builders read, so it has to run
 * before the level scene is built. The link between them is `game`, which must hold a match
 * controller by then.
 */
#include "game/modes/twoplayer/twoPlayerStart.hpp"

#include "game/battle/gameController.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/foundation/stateDump.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/twoplayer/multiplayerController.hpp"
#include "game/modes/twoplayer/multiplayerGameOver.hpp"
#include "game/modes/twoplayer/multiplayerLevel.hpp"

namespace velmar::twoplayer {

void registerScenes(engine::SceneManager& scenes) {
    // The match's outcome and what its end emptied, for --dump-state: while `game` is a match's.
    addStateField("match", []() -> nlohmann::json {
        auto controller = matchController();
        // Outside a match the field is still in the dump, as JSON null.
        if (!controller) return nullptr;
        return {{"looser", controller->deathmatchLooser ? nlohmann::json(*controller->deathmatchLooser)
                                                        : nlohmann::json(nullptr)},
                {"armoryRows", ARMORY.size()},
                {"deathmatchArmoryRows", DEATHMATCH_ARMORY.size()}};
    });
    scenes.registerScene(levelSceneName, engine::makeScene([](const std::any&) {
        auto level = MultiplayerLevel::create();
        // The scene needs a group in either case, so a level that could not be built yields an
        // empty one.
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
    // Comes after both rebuilds, because prepareArmory would otherwise put the ordinary rows back
    // into ARMORY.
    ARMORY = DEATHMATCH_ARMORY;
    return levelSceneName;
}

} // namespace velmar::twoplayer
