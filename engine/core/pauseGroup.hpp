#pragma once
// Pause groups of the engine's timers and tweens: a caller takes a group from a service, starts its
// timers or tweens in it, and pauses and resumes them together. A group pause holds the members running
// at the call; members that join later run until the next pause.

#include <cstdint>

namespace engine {

using PauseGroup = std::uint32_t;

// Belongs to no group: never paused by a group call.
inline constexpr PauseGroup noPauseGroup = 0;

} // namespace engine
