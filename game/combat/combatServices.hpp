#pragma once
// The engine services the combatants reach through the battle platform: the random source, the
// sprite animator, per-frame listeners, plain 1 ms deferrals outside tnt, and sound effects (with
// the channel a looping sound started on, so that it can be stopped).

#include "engine/app/runtime.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/random.hpp"
#include "engine/display/sprite.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace velmar::combat {

engine::Random& random();
// The runtime's animator; null when no battle platform is installed.
std::shared_ptr<engine::SpriteAnimator> animator();

// A per-frame listener on the runtime; 0 when there is none.
engine::ListenerId addEnterFrame(engine::Runtime::FrameListener listener);
void removeEnterFrame(engine::ListenerId id);

// A plain engine timer of 1 ms, never paused with the game (tint switches, deferred clears).
void deferOneTick(std::function<void()> fn);

// Plays a sound effect; `onStarted` gets its channel (empty when it did not play).
void sound(std::string_view name, std::optional<double> volume = std::nullopt, int loops = 0,
           std::function<void(engine::audio::Channel)> onStarted = {});
// Stops the play a channel names (a stale handle stops nothing).
void stopSound(std::optional<engine::audio::Channel>& channel);

// Tests watch the sounds asked for through this; empty by default.
void setSoundObserver(std::function<void(std::string_view)> observer);


} // namespace velmar::combat
