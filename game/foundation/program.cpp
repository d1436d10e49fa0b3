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
#include <string_view>

namespace velmar {

namespace {

// The first window fits the display's usable bounds, portrait kept; fails with why when no window
// could be seen.
engine::Result<void> fitFirstWindow(engine::RenderSettings& render) {
    const auto screen = engine::probeScreen();
    if (!screen.canShowWindows) return engine::Failure{screen.reason};
    if (screen.usable) {
        const auto size = engine::fitWindow({render.outputWidth, render.outputHeight}, *screen.usable);
        render.outputWidth = size.width;
        render.outputHeight = size.height;
    }
    return {};
}

} // namespace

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
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                std::fprintf(stderr, "velmar: --dump-state needs a file name\n%s", velmarUsage().c_str());
                return 2;
            }
            dumpFile = args[++i];
        } else {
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

    // The game's data and assets, and a screen to show the window on: without them, one clear line.
    const auto resources = findResourceFolder(options.resourceDir);
    if (!resources) {
        std::fprintf(stderr, "velmar: %s\n", resources.error().c_str());
        return 1;
    }
    useResourceFolder(*resources);
    engine::RuntimeSettings base;
    if (!options.headless) {
        if (const auto fitted = fitFirstWindow(base.render); !fitted) {
            std::fprintf(stderr, "velmar: no window can be shown (%s); run with --headless to play without one\n",
                         fitted.error().c_str());
            return 1;
        }
    }

    // What the engine reports goes into the game's log, under the same switches; --strict counts from here.
    log.resetErrorCount();
    engine::log::setEngineAppender([](const engine::log::Message& m) { return log.forward(m); });

    // Storage first: the configuration reads the box "options".
    const auto folder = engine::storage::userDataFolder("velmar", "velmar", options.dataDir);
    openStorageDatabase(folder / "velmar.db");

    const Configuration configuration = configure(deviceLanguage());
    base.render.title = "Velmar";
    applyConfiguration(configuration, base);
    auto settings = engine::runtimeSettings(options, base);
    useGameAssets(std::make_shared<engine::AssetStore>(
        gameAssetSettings(settings.render.imageSuffix, settings.render.imageScale)));
    auto runtime = engine::makeRuntime(settings);

    int status = 0;
    const auto releaseGame = hooks.releaseGame;
    {
        PlatformServices services(*runtime, settings.headless);
        hooks.installServices = [&services] { services.install(); };
        services.fillHooks(hooks);
        Startup startup(*runtime, std::move(hooks), configuration);
        startup.programStart();
        status = engine::runProgram(*runtime, options);
        if (dumpFile && !dumpState(*dumpFile, runtime->scenes().currentSceneName(),
                                   runtime->scenes().currentPopupName())) {
            status = 1;
        }
        if (releaseGame) releaseGame();
    }
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    tnt.cleanTimersAndTransitions();
    tnt.detach();
    if (strict && log.errorCount() > 0 && status == 0) {
        std::fprintf(stderr, "velmar: --strict: %zu ERROR line(s)\n", log.errorCount());
        status = 1;
    }
    return status;
}

} // namespace velmar
