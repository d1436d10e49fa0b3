#pragma once
// The engine services the game runs on for a whole run - audio, native services, adverts and
// particles - made once the runtime exists. They install the media services, the advert gate, the
// rating prompt and the score client's per-frame poll, and fill the start-up hooks that rest on them.

#include "game/foundation/startup.hpp"

#include "engine/ads/adverts.hpp"
#include "engine/app/runtime.hpp"
#include "engine/audio/audio.hpp"
#include "engine/native/native.hpp"
#include "engine/particles/particleSystem.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace velmar {

class PlatformServices {
public:
    // Headless runs get the silent audio backend and the native stand-ins.
    PlatformServices(engine::Runtime& runtime, bool headless);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    // The media services, the advert gate, the rating prompt and the score client; the idle timer off.
    void install();
    // The start-up steps that rest on these services.
    void fillHooks(StartupHooks& hooks);

    engine::Runtime& runtime() { return runtime_; }
    engine::audio::AudioService& audio() { return *audio_; }
    engine::native::NativeServices& native() { return native_; }
    engine::ads::Adverts& adverts() { return adverts_; }
    engine::particles::ParticleSystem& particles() { return *particles_; }

private:
    engine::particles::SoundStop playEmitterSound(const engine::particles::SoundRequest& request);

    engine::Runtime& runtime_;
    std::unique_ptr<engine::audio::AudioService> audio_;
    engine::native::NativeServices native_;
    engine::ads::Adverts adverts_;
    std::shared_ptr<engine::particles::ParticleSystem> particles_;
    std::vector<engine::ListenerId> pollHooks_;
};

// The running program's services; null outside a run.
PlatformServices* platformServices();

} // namespace velmar
