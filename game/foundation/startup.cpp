#include "game/foundation/startup.hpp"

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/settings.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/texts.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"

#include <cstdio>
#include <cstdlib>
#include <variant>

namespace velmar {

std::string VELMAR_CURRENT_BUILD;

namespace {

constexpr int contentWidth = 320;
constexpr int contentHeight = 480;
constexpr double startStepDelayMs = 200;

} // namespace

// ---- configuration ----

Configuration configure(std::string_view language) {
    VELMAR.debug = false;
    VELMAR.info = false;
    VELMAR.error = true;
    // The logger `log` already writes to the console (log.hpp).
    setLanguage(language);
    loadTexts();

    Configuration out;
    const auto box = openBox("options");
    if (const auto v = box->retrieve("highFps")) {
        if (const auto* b = std::get_if<bool>(&*v)) out.highFps = *b;
    }
    if (const auto v = box->retrieve("highRes")) {
        Options known; // an unknown text reads as the options table reads it
        known.setValue("highRes", *v);
        out.highRes = known.highRes;
    }
    return out;
}

void applyConfiguration(const Configuration& configuration, engine::RuntimeSettings& settings) {
    settings.framesPerSecond = configuration.framesPerSecond();
    settings.render.contentWidth = contentWidth;
    settings.render.contentHeight = contentHeight;
    const double scale = std::min(static_cast<double>(settings.render.outputWidth) / contentWidth,
                                  static_cast<double>(settings.render.outputHeight) / contentHeight);
    if (configuration.highRes != "low" && scale >= 1.5) {
        settings.render.imageSuffix = "-hdpi";
        settings.render.imageScale = 1.5f;
    } else {
        settings.render.imageSuffix.clear();
        settings.render.imageScale = 1.0f;
    }
}

std::string deviceLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) return value;
    }
    return {};
}

// ---- program start and start step ----

Startup::Startup(engine::Runtime& runtime, StartupHooks hooks, Configuration configuration)
    : runtime_(runtime), hooks_(std::move(hooks)), configuration_(std::move(configuration)) {}

Startup::~Startup() {
    if (startTimer_) runtime_.timers().cancel(*startTimer_);
    if (keyListener_) runtime_.events().removeKeyListener(*keyListener_);
}

void Startup::run(const char* what, const std::function<void()>& hook) {
    if (!hook) {
        log.error("Start-up: {} is not available", what);
        return;
    }
    hook();
}

void Startup::programStart() {
    // The module loads, in their order (modules without load-time work are left out).
    run("media and advert services", hooks_.installServices);
    if (hooks_.installBattle) hooks_.installBattle(runtime_);
    else log.debug("Start-up: no battle");
    run("armory tables", hooks_.buildArmoryTables);
    statistics.init();
    VELMAR_CURRENT_BUILD = std::string(__DATE__) + " " + __TIME__ +
#ifdef NDEBUG
                           " release";
#else
                           " debug";
#endif
    // Console lines go out at once.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // The splash, centred on the content area.
    splash_ = engine::Group::create();
    splash_->name = "splash";
    auto image = engine::Image::create(*gameAssets(), "Default.jpg", 380, 570);
    image->x = contentWidth / 2.0f;
    image->y = contentHeight / 2.0f;
    splashImage_ = image;
    splash_->insert(image);
    runtime_.stage()->insert(splash_);

    // A plain engine timer: tnt does not exist yet.
    startTimer_ = runtime_.timers().start(startStepDelayMs, [this] {
        startTimer_.reset();
        startStep();
    });

    keyListener_ = runtime_.events().addKeyListener([this](const engine::KeyEvent& e) { return onKeyEvent(e); });
}

void Startup::startStep() {
    if (started_) return;
    started_ = true;
    // 1. The splash image goes.
    if (splashImage_) splashImage_->removeSelf();
    splashImage_.reset();

    // 2. tnt and the scene manager, whose view moves into a new top group.
    tnt.attach(runtime_.timers(), runtime_.tweens());
    top_ = engine::Group::create();
    top_->name = "top";
    top_->anchorX = 0;
    top_->anchorY = 0;
    runtime_.stage()->insert(top_);
    top_->insert(runtime_.scenes().view());
    run("scenes", hooks_.registerScenes ? std::function<void()>([this] { hooks_.registerScenes(runtime_.scenes()); })
                                        : std::function<void()>{});

    // 3. The geometry, then the builders and the conversations.
    const auto visible = runtime_.visibleContentRect();
    VELMAR.setGeometry(visible.x, visible.y, visible.w, visible.h);
    VELMAR.device = hooks_.deviceModel;
    // The conversations join with the battle; until then the game starts without them.
    if (hooks_.loadStoryline) hooks_.loadStoryline();
    else log.debug("Start-up: no storyline conversations");

    // 4. What the start found.
    log.debug("DEVICE: {}", VELMAR.device);
    const auto& render = runtime_.settings().render;
    log.debug("real resolution width:{} height:{}, point:({}, {}), height multiplier: {}, width multiplier: {}",
              render.outputWidth, render.outputHeight, static_cast<int>(VELMAR.x), static_cast<int>(VELMAR.y),
              numberText(VELMAR.heightMultiplier), numberText(VELMAR.widthMultiplier));
    log.debug("Assets used: {}", configuration_.highRes);
    const auto volume = hooks_.masterVolume ? hooks_.masterVolume() : std::array<double, 3>{0, 1, 1};
    log.debug("Volume: {} -- {} -- {}", numberText(volume[0]), numberText(volume[1]), numberText(volume[2]));

    // 5. The global tables.
    buildGlobals();

    // 6-9. The shared sheets, the particles, the advert session, the achievements.
    run("image sheets", hooks_.loadSheets);
    run("particles", hooks_.startParticles);
    if (hooks_.startAdSession) hooks_.startAdSession(settings().advert.androidAppId);
    else log.error("Start-up: {} is not available", "advert session");
    run("achievements", hooks_.prepareAchievements);

    // 10. The settings.
    options.init();

    // 11. Sounds and music.
    run("sound effects", hooks_.loadSounds);
    run("music streams", hooks_.loadMusic);

    // 12. One more start.
    options.timesStarted += 1;
    options.save("timesStarted");

    // 13. MAGIC, once for the run.
    run("MAGIC", hooks_.buildMagic);

    // 14-15. The splash group goes; the first scene.
    if (splash_) splash_->removeSelf();
    splash_.reset();
    runtime_.scenes().gotoScene("promoScene", "crossfade");
}

bool Startup::onKeyEvent(const engine::KeyEvent& event) {
    log.debug("onKeyEvent phase: {} keyName: {}", event.phaseName(), event.keyName);
    if (event.keyName != "back") return false;
    if (event.phase != engine::KeyPhase::Down) return true;
    if (*exitAlertOpen_) return true; // one exit alert at a time
    if (hooks_.battleRunning && hooks_.battleRunning() && hooks_.pauseScreen) hooks_.pauseScreen();
    if (!hooks_.nativeAlert) {
        log.error("Start-up: {} is not available", "native alert");
        return true;
    }
    *exitAlertOpen_ = true;
    hooks_.nativeAlert(VELMAR.l("exitGame"), VELMAR.l("exitAlertBody"), {VELMAR.l("ok"), VELMAR.l("cancel")},
                       [&runtime = runtime_, open = exitAlertOpen_](int button) {
                           *open = false;
                           if (button == 1) runtime.requestQuit();
                       });
    return true;
}

} // namespace velmar
