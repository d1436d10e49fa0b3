#pragma once
// The starts of play from the main menu: the preparation each kind of game makes before the loading
// screen (battle lines and play mode, both armories, a new controller into `game`, the `stats` preset,
// zeroed per-game statistics, the player's name) and the change to "loadingScene". The tutorial's and
// the two-player match's controllers come from their modes through ModeStarts; until a mode installs
// its own, a stand-in logs that it stands in and the start goes on with a campaign controller.

#include "game/battle/gameController.hpp"

#include <functional>
#include <memory>
#include <string_view>

namespace velmar {

enum class StartKind { NewGame, Prologue, Tutorial, TwoPlayers };

// "startGame", "prologue", "tutorial", "startMultiGame".
std::string_view startName(StartKind kind);
// "level", "tutorialLevel" or "multiplayerLevel".
std::string_view nextSceneOf(StartKind kind);

struct ModeStarts {
    // The tutorial: sets VELMAR's tutorial storyline and builds its controller (whose resetStats
    // installs the tutorial's record).
    std::function<std::shared_ptr<GameController>()> tutorialController;
    // The two-player match's controller.
    std::function<std::shared_ptr<GameController>()> twoPlayerController;
};
// The modes' starts; the stand-ins until the modes replace them.
ModeStarts& modeStarts();
ModeStarts standInModeStarts();

// Runs one start in its order. `clearEmitter` is the menu's (stops its particles and detaches it).
// Single-player starts fade the menu music first; the two-player start leaves that to its button.
void runStart(StartKind kind, const std::function<void()>& clearEmitter);

// The name stored under "username" in the box "options", if any.
std::optional<std::string> storedUsername();

} // namespace velmar
