#pragma once
// The program's wiring: the start-up hooks through which the modules outside the foundation join the
// start-up (the armory tables, the battle's platform and hooks, achievements, magic, the storyline,
// every scene and the two extra modes, the back key's pause screen, the game let go at the end).
// The executable and the tests that run the program in their own process take the same hooks.

#include "game/foundation/startup.hpp"

namespace velmar {

StartupHooks programHooks();

} // namespace velmar
