/*
 * Owns the engine services for one run and connects them to the game's modules. Construction opens
 * them, install hands them out and hooks their updates into the runtime's poll, and fillHooks
 * gives start-up the steps that use them. Several callbacks hold this object by plain pointer, so
 * the destructor detaches them before the members go.
 */
#include "game/foundation/platformServices.hpp"

#include "game/foundation/advertGate.hpp"
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/rateThisApp.hpp"
#include "game/foundation/scoreoid.hpp"
#include "game/foundation/settings.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

namespace {

PlatformServices* current = nullptr;

std::unique_ptr<engine::audio::AudioService> openGameAudio(const engine::Runtime& runtime, bool headless) {
    engine::audio::AudioSettings settings;
    if (headless) {
        // No sound card: plays last their nominal length on the engine's clock.
        settings.backend = engine::audio::Backend::Silent;
        // The settings hold a pointer to the runtime's clock, so the runtime has to outlive the
        // audio service.
        settings.clock = &runtime.clock();
    }
    return engine::audio::openAudio(settings);
}

engine::native::NativeSettings nativeSettings(engine::Runtime& runtime, bool headless) {
    engine::native::NativeSettings settings;
    settings.useDevices = !headless;
    settings.onExit = [&runtime] { runtime.requestQuit(); };
    return settings;
}

} // namespace

PlatformServices::PlatformServices(engine::Runtime& runtime, bool headless)
    : runtime_(runtime),
      audio_(openGameAudio(runtime, headless)),
      native_(nativeSettings(runtime, headless)),
      particles_(engine::particles::ParticleSystem::create(runtime.random().currentSeed())) {
    current = this;
}

PlatformServices::~PlatformServices() {
    // The gate and the prompt call into these services: they go first.
    uninstallAdvertGate();
    uninstallRateThisApp();
    // The hook updates the native services and the adverts through this object, so it goes while
    // they still exist.
    for (const auto id : pollHooks_) runtime_.removePollHook(id);
    engine::particles::ParticleSystem::stopAutoUpdate(runtime_.frameHooks());
    particles_->cleanUp();
    // The sound and music tables belong to VELMAR, which outlives this object; they are emptied
    // while the audio service is still there.
    soundsRemove();
    musicRemove();
    // Removes the poll hook that holds a plain pointer to audio_, which is destroyed after this
    // body.
    uninstallMedia();
    // A newer instance may have taken the place; its pointer is left alone.
    if (current == this) current = nullptr;
}

void PlatformServices::install() {
    native_.setIdleTimer(false);
    installMedia(runtime_, audio_.get());
    installAdvertGate([this](engine::ads::AdvertListener listener) { adverts_.showInterstitial(std::move(listener)); },
                      [this] { return makeAdvertCover(runtime_.stage(), runtime_.touch(), gameAssets()); });
    installRateThisApp([this](const std::string& packageId, const std::vector<std::string>& stores) {
        native_.showRatingPopup(packageId, stores);
    });
    scoreoid.configure(settings().scoreService, scorePlatform(native_.environment(), native_.platformName()));
    pollHooks_.push_back(runtime_.addPollHook([this] {
        native_.update();
        adverts_.update();
        scoreoid.poll();
    }));
    // Emitters' sounds go through the game's sound service, so its setting and limit apply to them.
    particles_->setSoundPlayer([this](const engine::particles::SoundRequest& r) { return playEmitterSound(r); });
}

engine::particles::SoundStop PlatformServices::playEmitterSound(const engine::particles::SoundRequest& request) {
    auto options = std::make_shared<SoundOptions>();
    options->loops = request.loops;
    options->fadeIn = static_cast<int>(request.fadeInMs);
    // The sound starts from a timer, after this method has returned, so the channel sits in a
    // shared box that is filled later. Stopping before then, or when the sound never played, finds
    // an empty handle and does nothing.
    auto channel = std::make_shared<engine::audio::Channel>();
    VELMAR.sound(request.name, options, [channel](engine::audio::Channel started) { *channel = started; });
    return [this, channel](double fadeOutMs) {
        if (*channel) audio_->fadeOut(*channel, static_cast<int>(fadeOutMs));
    };
}

void PlatformServices::fillHooks(StartupHooks& hooks) {
    hooks.loadSheets = [] { loadSheets(); };
    hooks.startParticles = [this] { particles_->startAutoUpdate(runtime_.frameHooks()); };
    hooks.startAdSession = [this](const std::string& appId) {
        if (!adverts_.startSession(appId)) log.info("No advert session: no application id is set");
    };
    hooks.loadSounds = [] { soundsLoad(); };
    hooks.loadMusic = [] { musicLoad(); };
    hooks.masterVolume = [this] { return std::array<double, 3>{0.0, 1.0, audio_->masterVolume()}; };
    // Read once here, while the hooks around it are run later.
    hooks.deviceModel = native_.deviceModel();
    hooks.nativeAlert = [this](const std::string& title, const std::string& text,
                               const std::vector<std::string>& buttons, std::function<void(int)> onClick) {
        native_.showAlert({title, text, buttons}, [onClick = std::move(onClick)](std::optional<int> button) {
            // Turns the optional index counted from 0 into a number counted from 1, with 0 for no
            // button: the first button gives 1, a dismissed alert gives 0.
            if (onClick) onClick(button ? *button + 1 : 0);
        });
    };
}

PlatformServices* platformServices() { return current; }

} // namespace velmar
