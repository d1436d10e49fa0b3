#pragma once
// The game program: command line, storage, configuration, runtime, start-up, the loop and the state
// dump at exit. `GameProgram` is the start-up and the end of a run, shared by the executable and the
// tests that run the program in their own process; the executable's main fills the hooks of the
// modules outside the foundation.

#include "game/foundation/startup.hpp"

#include "engine/app/options.hpp"
#include "engine/app/replay.hpp"
#include "engine/app/runtime.hpp"
#include "engine/data/result.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

class PlatformServices;

class GameProgram {
public:
    // Everything before the first frame, in order: the resource folder, (unless headless) a screen
    // that can show a window, the engine's log routed into the game's, the replay read, the storage
    // database (a replay without --data-dir gets an empty folder of its own, removed at the end, so
    // the player's stored data is neither read nor changed), the configuration, the runtime, the
    // platform services and the program start. Fails with one line saying what is missing.
    static engine::Result<std::unique_ptr<GameProgram>> start(const engine::ProgramOptions& options,
                                                              StartupHooks hooks);
    // Lets go of the game, the start-up and the services, tnt's timers and transitions, the runtime and
    // the storage database, in that order (and of the replay's own data folder).
    ~GameProgram();
    GameProgram(const GameProgram&) = delete;
    GameProgram& operator=(const GameProgram&) = delete;

    engine::Runtime& runtime() { return *runtime_; }
    // The loop as the options ask, the replay fed in (engine::runProgram); answers the exit status.
    int run(const engine::ProgramOptions& options);

private:
    GameProgram() = default;
    struct ReplayFolder;

    std::unique_ptr<ReplayFolder> replayFolder_;
    std::optional<engine::ReplayScript> replay_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::unique_ptr<PlatformServices> services_;
    std::unique_ptr<Startup> startup_;
    std::function<void()> releaseGame_;
};

// Runs the game with the arguments after the program name; answers the exit status
// (0, 1 when the run failed, 2 for a bad command line). Takes --dump-state FILE and --strict besides
// the engine's options. Without the game's data and assets, or (unless headless) without a screen that
// can show a window, or with a replay that cannot be read, it says so in one line and answers 1 before
// anything starts.
int runVelmar(const std::vector<std::string>& args, StartupHooks hooks);

// The usage text of the game program.
std::string velmarUsage();

} // namespace velmar
