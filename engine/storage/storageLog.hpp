#pragma once
// The storage module's log, through the engine's shared sink (engine/log/moduleLog.hpp).

#include "engine/log/moduleLog.hpp"

namespace engine::storage {

inline constexpr log::ModuleLog storageLog{"storage"};

} // namespace engine::storage
