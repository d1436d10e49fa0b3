#include "tests/support/programRun.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/conversation.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/levelHooks.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/achievements.hpp"
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/platformServices.hpp"
#include "game/foundation/resourceFolders.hpp"
#include "game/foundation/stateDump.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/tnt.hpp"
#include "game/modes/tutorial/tutorialController.hpp"
#include "game/modes/tutorial/tutorialLevel.hpp"
#include "game/modes/twoplayer/multiplayerController.hpp"
#include "game/modes/twoplayer/twoPlayerStart.hpp"
#include "game/scenes/flowScenes.hpp"
#include "game/scenes/gameStarts.hpp"
#include "game/scenes/menuScenes.hpp"
#include "game/scenes/menuServices.hpp"
#include "game/shops/chooseShopScene.hpp"

#include "engine/app/launcher.hpp"
#include "engine/app/options.hpp"
#include "engine/log/moduleLog.hpp"
#include "engine/storage/dataFolder.hpp"
#include "engine/testing/harness.hpp"

#include <string_view>
#include <vector>

namespace velmar::testing {

namespace {

// The executable's wiring (game/main.cpp), the same hooks in the same order.
StartupHooks programHooks() {
    StartupHooks hooks;
    hooks.buildArmoryTables = [] {
        prepareArmory();
        prepareDeathmatchArmory();
    };
    hooks.installBattle = [](engine::Runtime& runtime) {
        BattlePlatform platform;
        platform.runtime = &runtime;
        if (auto* services = platformServices()) {
            platform.particles = &services->particles();
            platform.audio = &services->audio();
            platform.native = &services->native();
        }
        installBattlePlatform(platform);
        combat::installLevelHooks();
    };
    hooks.prepareAchievements = [] { achievements.prepare(); };
    hooks.buildMagic = [] { prepareMagic(); };
    hooks.loadStoryline = [] { loadStoryline(); };
    hooks.registerScenes = [](engine::SceneManager& scenes) {
        registerLevelScene(scenes);
        registerFlowScenes(scenes);
        registerMenuScenes(scenes);
        registerShopScenes(scenes);
        registerTutorialScenes(scenes);
        modeStarts().tutorialController = [] { return tutorialGameController::create(); };
        modeStarts().twoPlayerController = [] { return twoplayer::MultiplayerGameController::create(); };
        twoplayer::registerScenes(scenes);
    };
    hooks.battleRunning = [] { return game && game->levelInstance != nullptr; };
    hooks.pauseScreen = [] {
        if (game) game->pauseScreen();
    };
    return hooks;
}

} // namespace

struct ProgramRun::Parts {
    std::unique_ptr<PlatformServices> services;
    std::unique_ptr<Startup> startup;
};

ProgramRun::ProgramRun(std::filesystem::path dataDir, std::uint32_t seed, bool keepData)
    : parts_(std::make_unique<Parts>()) {
    if (!keepData) std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    const std::vector<std::string> args = {"--headless", "--seed", std::to_string(seed), "--data-dir",
                                           dataDir.string(), "--resource-dir", VELMAR_RESOURCE_DIR};
    const std::vector<std::string_view> views(args.begin(), args.end());
    const auto parsed = engine::parseProgramOptions(views);
    if (!parsed) {
        failure_ = parsed.error();
        return;
    }
    const auto resources = findResourceFolder(parsed->resourceDir);
    if (!resources) {
        failure_ = resources.error();
        return;
    }
    useResourceFolder(*resources);

    log.resetErrorCount();
    engine::log::setEngineAppender([](const engine::log::Message& m) { return log.forward(m); });
    const auto folder = engine::storage::userDataFolder("velmar", "velmar", parsed->dataDir);
    openStorageDatabase(folder / "velmar.db");

    const Configuration configuration = configure(deviceLanguage());
    engine::RuntimeSettings base;
    base.render.title = "Velmar";
    applyConfiguration(configuration, base);
    auto settings = engine::runtimeSettings(*parsed, base);
    useGameAssets(std::make_shared<engine::AssetStore>(
        gameAssetSettings(settings.render.imageSuffix, settings.render.imageScale)));
    runtime_ = engine::makeRuntime(settings);
    runtime_->setDrawEveryFrame(false);

    auto hooks = programHooks();
    parts_->services = std::make_unique<PlatformServices>(*runtime_, true);
    hooks.installServices = [services = parts_->services.get()] { services->install(); };
    parts_->services->fillHooks(hooks);
    parts_->startup = std::make_unique<Startup>(*runtime_, std::move(hooks), configuration);
    parts_->startup->programStart();
}

ProgramRun::~ProgramRun() {
    if (runtime_) {
        // A battle still up lets go of its enemies and timers before the services go.
        if (game) game->remove();
        game.reset();
    }
    // The scenes install their services once per process; the next run installs its own.
    uninstallMenuServices();
    uninstallBattlePlatform();
    parts_->startup.reset();
    parts_->services.reset();
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    tnt.cleanTimersAndTransitions();
    tnt.detach();
    runtime_.reset();
    useStorageDatabase(nullptr);
    log.resetAppender();
}

void ProgramRun::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) runtime_->step();
}

void ProgramRun::stepMs(double ms) {
    const double until = runtime_->sourceClock().nowMs() + ms - 1e-6;
    while (runtime_->sourceClock().nowMs() < until) runtime_->step();
}

double ProgramRun::nowMs() const { return runtime_->sourceClock().nowMs(); }

bool ProgramRun::tap(float x, float y, engine::TouchId id) {
    const bool claimed = runtime_->dispatch(engine::TouchInput{engine::TouchPhase::Began, id, {x, y}});
    runtime_->dispatch(engine::TouchInput{engine::TouchPhase::Ended, id, {x, y}});
    return claimed;
}

bool ProgramRun::backKey() {
    const bool consumed = runtime_->dispatch(engine::KeyEvent{engine::KeyPhase::Down, "back"});
    runtime_->dispatch(engine::KeyEvent{engine::KeyPhase::Up, "back"});
    return consumed;
}

std::shared_ptr<engine::DisplayObject> ProgramRun::find(std::string_view name) const {
    const auto all = engine::findAllByName(runtime_->stage(), name);
    return all.empty() ? nullptr : all.front();
}

bool ProgramRun::tapNamed(std::string_view name) {
    const auto object = find(name);
    if (!object) return false;
    const auto at = object->localToContent({0, 0});
    return tap(at.x, at.y, ++nextTouch_);
}

std::string ProgramRun::scene() const { return runtime_->scenes().currentSceneName(); }
std::string ProgramRun::popup() const { return runtime_->scenes().currentPopupName(); }

nlohmann::json ProgramRun::state() const { return stateJson(scene(), popup()); }

std::size_t ProgramRun::errors() const { return log.errorCount(); }

} // namespace velmar::testing
