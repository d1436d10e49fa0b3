#include "game/foundation/program.hpp"

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/platformServices.hpp"
#include "game/foundation/stateDump.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/app/launcher.hpp"
#include "engine/app/options.hpp"
#include "engine/log/moduleLog.hpp"
#include "engine/storage/dataFolder.hpp"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>

namespace velmar {

std::string velmarUsage() {
    return engine::usageText("velmar") + "  --dump-state FILE     at exit, write the scene, popup, stats, options and "
                                         "run-time props as JSON\n";
}

int runVelmar(const std::vector<std::string>& args, StartupHooks hooks) {
    // Our own option first; the rest is the engine's.
    std::optional<std::filesystem::path> dumpFile;
    std::vector<std::string_view> engineArgs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dump-state") {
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

    // What the engine reports goes into the game's log, under the same switches.
    engine::log::setEngineAppender([](const engine::log::Message& m) { return log.forward(m); });

    // Storage first: the configuration reads the box "options".
    const auto folder = engine::storage::userDataFolder("velmar", "velmar", options.dataDir);
    openStorageDatabase(folder / "velmar.db");

    const Configuration configuration = configure(deviceLanguage());
    engine::RuntimeSettings base;
    base.render.title = "Velmar";
    applyConfiguration(configuration, base);
    auto settings = engine::runtimeSettings(options, base);
    useGameAssets(std::make_shared<engine::AssetStore>(
        gameAssetSettings(settings.render.imageSuffix, settings.render.imageScale)));
    auto runtime = engine::makeRuntime(settings);

    int status = 0;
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
    }
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    tnt.cleanTimersAndTransitions();
    tnt.detach();
    return status;
}

} // namespace velmar
