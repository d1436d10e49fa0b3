/*
 * Takes the arguments to an exit status: it splits off its own options, hands the rest to the
 * engine's parser, builds the game, runs the loop and tears everything down before it judges the
 * result. The build checks first what can fail early, resources, screen and replay, and then lets
 * each step feed the next: the data folder holds the storage, the configuration reads it, and the
 * settings, assets, runtime, services and start-up follow from that. tnt and the storage database
 * are reached outside the program object, so its destructor clears them by hand at fixed points
 * between releasing its own parts.
 */
#include "game/foundation/program.hpp"

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/platformServices.hpp"
#include "game/foundation/resourceFolders.hpp"
#include "game/foundation/stateDump.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/app/launcher.hpp"
#include "engine/app/options.hpp"
#include "engine/data/result.hpp"
#include "engine/display/screen.hpp"
#include "engine/log/moduleLog.hpp"
#include "engine/storage/dataFolder.hpp"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>

namespace velmar {

namespace {

// The first window fits the display's usable bounds, portrait kept; fails with why when no window
// could be seen.
engine::Result<void> fitFirstWindow(engine::RenderSettings& render) {
    const auto screen = engine::probeScreen();
    if (!screen.canShowWindows) return engine::Failure{screen.reason};
    // Without usable bounds the size already in render stays as it is, so an unknown display size
    // is no failure.
    if (screen.usable) {
        const auto size = engine::fitWindow({render.outputWidth, render.outputHeight}, *screen.usable);
        render.outputWidth = size.width;
        render.outputHeight = size.height;
    }
    return {};
}

// An empty data folder for a replay run, removed with everything in it at the end.
engine::Result<std::filesystem::path> makeReplayFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) return engine::Failure{"no folder for temporary files (" + error.message() + ")"};
    std::random_device device;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path folder = base / ("velmar-replay-" + std::to_string(device()));
        // create_directory answers false both for a name that already exists and for an error, so
        // either case moves on to another number, up to 16 tries. A folder returned here was made
        // by this call and is therefore empty, which is what allows deleting it whole later.
        if (fs::create_directory(folder, error)) return folder;
    }
    return engine::Failure{"no data folder for the replay could be made in " + base.string()};
}

} // namespace

// Owns the replay's folder. Copying is barred because the first copy destroyed would delete a
// folder still in use. GameProgram declares this member first, so it is destroyed after the
// others, when the destructor's body has already let go of the database inside.
struct GameProgram::ReplayFolder {
    explicit ReplayFolder(std::filesystem::path made) : path(std::move(made)) {}
    ~ReplayFolder() {
        // The error_code overload reports a failure instead of throwing filesystem_error, which
        // would end the process from inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;
    std::filesystem::path path;
};

engine::Result<std::unique_ptr<GameProgram>> GameProgram::start(const engine::ProgramOptions& options,
                                                                 StartupHooks hooks) {
    // The game's data and assets, and a screen to show the window on: without them, one clear line.
    const auto resources = findResourceFolder(options.resourceDir);
    if (!resources) return engine::Failure{resources.error()};
    useResourceFolder(*resources);
    engine::RuntimeSettings base;
    if (!options.headless) {
        if (const auto fitted = fitFirstWindow(base.render); !fitted) {
            return engine::Failure{"no window can be shown (" + fitted.error() +
                                   "); run with --headless to play without one"};
        }
    }

    // What the engine reports goes into the game's log, under the same switches; --strict counts from here.
    log.resetErrorCount();
    engine::log::setEngineAppender([](const engine::log::Message& m) { return log.forward(m); });

    // The constructor is private, so make_unique could not call it. A failed return from here on
    // destroys a program without a runtime, which the destructor allows for.
    std::unique_ptr<GameProgram> program(new GameProgram());
    auto replay = engine::optionsReplay(options);
    if (!replay) return engine::Failure{replay.error()};
    program->replay_ = std::move(*replay);
    std::optional<std::filesystem::path> dataDir = options.dataDir;
    if (program->replay_ && !dataDir) {
        auto folder = makeReplayFolder();
        if (!folder) return engine::Failure{folder.error()};
        // Ownership is taken before anything is written, so each later way out removes the folder
        // too. A folder named by the options gets no such owner and is kept.
        program->replayFolder_ = std::make_unique<ReplayFolder>(*folder);
        dataDir = *folder;
    }

    // Storage first: the configuration reads the box "options".
    const auto folder = engine::storage::userDataFolder("velmar", "velmar", dataDir);
    openStorageDatabase(folder / "velmar.db");

    const Configuration configuration = configure(deviceLanguage());
    base.render.title = "Velmar";
    applyConfiguration(configuration, base);
    // The replay goes in as a pointer, null without one. It must still be in replay_ here, since
    // run() moves it out.
    const auto settings = engine::runtimeSettings(options, base, program->replay_ ? &*program->replay_ : nullptr);
    // The image suffix and scale come from the final settings, so the store can't be made before
    // them.
    useGameAssets(std::make_shared<engine::AssetStore>(
        gameAssetSettings(settings.render.imageSuffix, settings.render.imageScale)));
    program->runtime_ = engine::makeRuntime(settings);

    // Copied now because hooks is moved into Startup below, while the destructor needs this one.
    program->releaseGame_ = hooks.releaseGame;
    program->services_ = std::make_unique<PlatformServices>(*program->runtime_, settings.headless);
    // This replaces any installServices the caller set. The lambda holds a bare pointer to the
    // services, so startup_, which takes the hooks, has to be destroyed before services_.
    hooks.installServices = [services = program->services_.get()] { services->install(); };
    program->services_->fillHooks(hooks);
    program->startup_ = std::make_unique<Startup>(*program->runtime_, std::move(hooks), configuration);
    program->startup_->programStart();
    return program;
}

// The order follows who refers to whom: the start-up was given a hook pointing at the services,
// and both were built on the runtime, so it goes after them. tnt is emptied and detached while the
// runtime still exists.
GameProgram::~GameProgram() {
    if (!runtime_) return; // stopped before anything ran
    if (releaseGame_) releaseGame_();
    startup_.reset();
    services_.reset();
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    tnt.cleanTimersAndTransitions();
    tnt.detach();
    runtime_.reset();
    useStorageDatabase(nullptr);
}

int GameProgram::run(const engine::ProgramOptions& options) {
    auto replay = std::move(replay_);
    // A moved-from optional still counts as holding a value, so it is emptied explicitly; a second
    // call then runs without a replay.
    replay_.reset();
    return engine::runProgram(*runtime_, options, std::move(replay));
}

std::string velmarUsage() {
    return engine::usageText("velmar") + "  --dump-state FILE     at exit, write the scene, popup, stats, options and "
                                         "run-time props as JSON\n"
                                         "  --strict              any ERROR (printed or switched off) makes the exit status non-zero\n";
}

int runVelmar(const std::vector<std::string>& args, StartupHooks hooks) {
    // Our own option first; the rest is the engine's.
    std::optional<std::filesystem::path> dumpFile;
    bool strict = false;
    std::vector<std::string_view> engineArgs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--strict") {
            strict = true;
        } else if (args[i] == "--dump-state") {
            // The next argument is taken as it stands: in "--dump-state --strict" the file is
            // called --strict and the strict switch stays off.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                std::fprintf(stderr, "velmar: --dump-state needs a file name\n%s", velmarUsage().c_str());
                return 2;
            }
            // The increment skips the value, so the engine's parser does not get it. When the
            // option is repeated, the last name wins.
            dumpFile = args[++i];
        } else {
            // These are views into args, which outlives them.
            engineArgs.emplace_back(args[i]);
        }
    }
    const auto parsed = engine::parseProgramOptions(engineArgs);
    if (!parsed) {
        std::fprintf(stderr, "velmar: %s\n%s", parsed.error().c_str(), velmarUsage().c_str());
        return 2;
    }
    const auto& options = *parsed;
    if (options.help) {
        std::fputs(velmarUsage().c_str(), stdout);
        return 0;
    }

    int status = 0;
    {
        // The inner block destroys the program at its closing brace, so errors logged during the
        // teardown still count for --strict below. The dump has to stay inside it, while the
        // runtime and its scenes exist.
        auto program = GameProgram::start(options, std::move(hooks));
        if (!program) {
            std::fprintf(stderr, "velmar: %s\n", program.error().c_str());
            return 1;
        }
        auto& runtime = (*program)->runtime();
        status = (*program)->run(options);
        // The dump is tried whatever status the run gave, and a failed one sets the status to 1.
        if (dumpFile && !dumpState(*dumpFile, runtime.scenes().currentSceneName(), runtime.scenes().currentPopupName())) {
            status = 1;
        }
    }
    // Strict changes a status of 0 and leaves others alone: three ERROR lines after a good run
    // give 1.
    if (strict && log.errorCount() > 0 && status == 0) {
        std::fprintf(stderr, "velmar: --strict: %zu ERROR line(s)\n", log.errorCount());
        status = 1;
    }
    return status;
}

} // namespace velmar
