#pragma once
// The engine services the battle reaches: the runtime (per-frame listeners, scenes, touches,
// application events, sprite animator), the particle system, the audio, the native services and the
// random source. The program installs them once the runtime exists; tests install their harness's.
// A service left empty is skipped where it is used (nothing to freeze, no sound to pause).

#include "engine/app/runtime.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/random.hpp"
#include "engine/native/native.hpp"
#include "engine/particles/particleSystem.hpp"

#include <optional>

namespace velmar {

struct BattlePlatform {
    engine::Runtime* runtime = nullptr;
    engine::particles::ParticleSystem* particles = nullptr;
    engine::audio::AudioService* audio = nullptr;
    engine::native::NativeServices* native = nullptr;
    // Draws for drops and throws; the runtime's generator when left empty.
    engine::Random* random = nullptr;
};

void installBattlePlatform(BattlePlatform platform);
void uninstallBattlePlatform();
const BattlePlatform& battlePlatform();

// Shortcuts over the installed platform (null when not installed).
engine::Runtime* battleRuntime();
engine::SceneManager* battleScenes();
engine::TouchManager* battleTouch();
engine::Random& battleRandom(); // a fixed-seed fallback generator when nothing is installed

// A per-frame listener on the installed runtime, held by its owner: on from start() to stop() or the
// holder's end. It is taken off only the runtime it was put on, and only while that one is installed.
class BattleFrameListener {
public:
    BattleFrameListener() = default;
    BattleFrameListener(const BattleFrameListener&) = delete;
    BattleFrameListener& operator=(const BattleFrameListener&) = delete;
    ~BattleFrameListener() { stop(); }

    // False, with nothing started, without a runtime or when already on.
    bool start(engine::Runtime::FrameListener listener);
    void stop();
    bool on() const { return id_.has_value(); }

private:
    engine::Runtime* runtime_ = nullptr;
    std::optional<engine::ListenerId> id_;
};

} // namespace velmar
