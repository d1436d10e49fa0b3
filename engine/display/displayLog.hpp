#pragma once
// The display module's log, through the engine's shared sink (engine/log/moduleLog.hpp).

#include "engine/log/moduleLog.hpp"

namespace engine::display {

inline constexpr log::ModuleLog displayLog{"display"};

} // namespace engine::display
