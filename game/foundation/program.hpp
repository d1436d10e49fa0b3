#pragma once
// The game program: command line, storage, configuration, runtime, start-up, the loop and the state
// dump at exit. The executable's main fills the hooks of the modules outside the foundation.

#include "game/foundation/startup.hpp"

#include <string>
#include <vector>

namespace velmar {

// Runs the game with the arguments after the program name; answers the exit status
// (0, 1 when the run failed, 2 for a bad command line). Takes --dump-state FILE besides the
// engine's options. Without the game's data and assets, or (unless headless) without a screen that can
// show a window, it says so in one line and answers 1 before anything starts.
int runVelmar(const std::vector<std::string>& args, StartupHooks hooks);

// The usage text of the game program.
std::string velmarUsage();

} // namespace velmar
