#pragma once
// From program options to a running runtime: the settings they imply, the usual renderer, and the
// loop with the replay fed in and the screenshots written.

#include "engine/app/options.hpp"
#include "engine/app/runtime.hpp"

#include <memory>

namespace engine {

// `base` with what the options change: headless gives the manual clock and a software renderer when a
// screenshot is asked for (else the null renderer); the seed.
RuntimeSettings runtimeSettings(const ProgramOptions& options, RuntimeSettings base = {});
// A runtime with the renderer its settings name.
std::unique_ptr<Runtime> makeRuntime(RuntimeSettings settings);
// Runs the loop as the options ask: the replay fed in, screenshots written (timed ones at the first
// frame at or after their time, the others after the last frame), until --frames have run or quit is
// asked for. Answers the exit status: 0, or 1 when the replay could not be read or a screenshot
// could not be written or was due after the run ended (the reason goes to the runtime's log).
int runProgram(Runtime& runtime, const ProgramOptions& options);

} // namespace engine
