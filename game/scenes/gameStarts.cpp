/*
 * Prepares a game chosen in the main menu and changes to the loading screen. A start runs through
 * one of two sequences, single-player or two-player; both prepare the armories, put a new
 * controller into `game` and end in enterLoading, which passes on the name of the scene to follow.
 * The order within a sequence matters, as later steps use the controller and tables set by earlier
 * ones.
 */
#include "game/scenes/gameStarts.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/campaignController.hpp"
#include "game/battle/sceneParams.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/menuMusic.hpp"

namespace velmar {

namespace {

std::shared_ptr<GameController> standInController(const char* mode) {
    log.info("The {} controller is not built yet: a campaign controller stands in", mode);
    return gameController::create();
}

void enterLoading(StartKind kind) {
    if (auto* scenes = battleScenes()) {
        scenes->gotoScene("loadingScene", "", LoadingParams{std::string(nextSceneOf(kind)), {}, {}});
    } else {
        log.error("No scene manager: the start of {} cannot enter the loading screen", startName(kind));
    }
}

std::shared_ptr<GameController> controllerFor(StartKind kind) {
    auto& starts = modeStarts();
    if (kind == StartKind::Tutorial) {
        return starts.tutorialController ? starts.tutorialController() : standInController("tutorial");
    }
    if (kind == StartKind::TwoPlayers) {
        return starts.twoPlayerController ? starts.twoPlayerController() : standInController("two-player");
    }
    return gameController::create();
}

void runSingleStart(StartKind kind, const std::function<void()>& clearEmitter) {
    fadeMenuMusic(3000);
    if (clearEmitter) clearEmitter();
    VELMAR.setSinglePlayerLines();
    prepareArmory();
    prepareDeathmatchArmory();
    // The new controller must be in place before the stats are reset and the name is set, since
    // both go through `game`.
    game = controllerFor(kind);
    if (kind == StartKind::NewGame) {
        game->resetStatsToZero();
    } else {
        game->resetStats(); // the prologue record, or the tutorial controller's own
    }
    statistics.copyToGlobal(false);
    game->username = storedUsername();
    enterLoading(kind);
}

void runTwoPlayerStart(const std::function<void()>& clearEmitter) {
    if (clearEmitter) clearEmitter();
    prepareArmory();
    prepareDeathmatchArmory();
    game = controllerFor(StartKind::TwoPlayers);
    VELMAR.setTwoPlayerLines();
    // Has to follow prepareDeathmatchArmory, so that the rows copied are the ones prepared for
    // this match.
    ARMORY = DEATHMATCH_ARMORY; // the match plays with the two-player rows
    enterLoading(StartKind::TwoPlayers);
}

} // namespace

std::string_view startName(StartKind kind) {
    switch (kind) {
    case StartKind::NewGame: return "startGame";
    case StartKind::Prologue: return "prologue";
    case StartKind::Tutorial: return "tutorial";
    case StartKind::TwoPlayers: return "startMultiGame";
    }
    return "";
}

std::string_view nextSceneOf(StartKind kind) {
    switch (kind) {
    case StartKind::Tutorial: return "tutorialLevel";
    case StartKind::TwoPlayers: return "multiplayerLevel";
    default: return "level";
    }
}

ModeStarts standInModeStarts() {
    ModeStarts starts;
    starts.tutorialController = [] { return standInController("tutorial"); };
    starts.twoPlayerController = [] { return standInController("two-player"); };
    return starts;
}

ModeStarts& modeStarts() {
    // Built on the first call and shared from then on. The reference lets a mode install its
    // controller by assigning to a member.
    static ModeStarts starts = standInModeStarts();
    return starts;
}

void runStart(StartKind kind, const std::function<void()>& clearEmitter) {
    log.info("Start: {}", startName(kind));
    if (kind == StartKind::TwoPlayers) {
        runTwoPlayerStart(clearEmitter);
    } else {
        runSingleStart(kind, clearEmitter);
    }
}

// Gives no name when the box is not open, nothing is stored or the value is not a text; only the
// last case is logged.
std::optional<std::string> storedUsername() {
    if (!options.db) return std::nullopt;
    const auto value = options.db->retrieve("username");
    if (!value) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&*value)) return *text;
    log.error("The stored username is not a text; the game goes on without it");
    return std::nullopt;
}

} // namespace velmar
