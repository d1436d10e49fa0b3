#pragma once
// The audio module's log, through the engine's shared sink (engine/log/moduleLog.hpp).

#include "engine/log/moduleLog.hpp"

namespace engine::audio {

inline constexpr log::ModuleLog audioLog{"audio"};

} // namespace engine::audio
