/*
 * Forwards combat code's requests to the battle platform's runtime and audio. The runtime is
 * looked up on each call, so these helpers can be used without one: they then return null or 0, or
 * do nothing.
 */
#include "game/combat/combatServices.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar::combat {

namespace {
// A local static is built on first use, so the order in which files initialise does not matter.
std::function<void(std::string_view)>& observer() {
    static std::function<void(std::string_view)> fn;
    return fn;
}
} // namespace

engine::Random& random() { return battleRandom(); }

std::shared_ptr<engine::SpriteAnimator> animator() {
    engine::Runtime* runtime = battleRuntime();
    return runtime ? runtime->spriteAnimator() : nullptr;
}

engine::ListenerId addEnterFrame(engine::Runtime::FrameListener listener) {
    engine::Runtime* runtime = battleRuntime();
    // The 0 doubles as "not listening"; removeEnterFrame ignores it.
    return runtime ? runtime->addEnterFrame(std::move(listener)) : 0;
}

void removeEnterFrame(engine::ListenerId id) {
    if (engine::Runtime* runtime = battleRuntime(); runtime && id != 0) runtime->removeEnterFrame(id);
}

void deferOneTick(std::function<void()> fn) {
    // Without a runtime the function is dropped, not run at once.
    if (engine::Runtime* runtime = battleRuntime()) runtime->timers().start(1, std::move(fn));
}

void sound(std::string_view name, std::optional<double> volume, int loops,
           std::function<void(engine::audio::Channel)> onStarted) {
    // The observer hears each request before playback, whether or not a sound results.
    if (observer()) observer()(name);
    auto playOptions = std::make_shared<SoundOptions>();
    playOptions->volume = volume;
    playOptions->loops = loops;
    VELMAR.sound(name, playOptions, std::move(onStarted));
}

void stopSound(std::optional<engine::audio::Channel>& channel) {
    if (!channel) return;
    if (engine::audio::AudioService* audio = battlePlatform().audio) audio->stop(*channel);
    // Cleared even without an audio service, so a second call does nothing.
    channel.reset();
}

void setSoundObserver(std::function<void(std::string_view)> fn) { observer() = std::move(fn); }

} // namespace velmar::combat
