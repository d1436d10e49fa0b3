#pragma once
// From program options to a running runtime: the settings they imply, the usual renderer, and the
// loop with the replay fed in and the screenshots written.

#include "engine/app/options.hpp"
#include "engine/app/replay.hpp"
#include "engine/app/runtime.hpp"

#include <memory>

namespace engine {

// The replay the options name, read before the runtime is made (its seed goes into the settings):
// none without --replay, or why it could not be read, naming the file and the line.
Result<std::optional<ReplayScript>> optionsReplay(const ProgramOptions& options);
// `base` with what the options change: headless gives the manual clock and a software renderer when a
// screenshot is asked for (else the null renderer); the seed, from --seed or else from the replay;
// a replay runs on steady frames, so in a window too it repeats its recorded run.
RuntimeSettings runtimeSettings(const ProgramOptions& options, RuntimeSettings base = {},
                                const ReplayScript* replay = nullptr);
// A runtime with the renderer its settings name.
std::unique_ptr<Runtime> makeRuntime(RuntimeSettings settings);
// Runs the loop as the options ask: the replay fed in, screenshots written (timed ones at the first
// frame at or after their time, the others after the last frame), until --frames have run or quit is
// asked for. Answers the exit status: 0, or 1 when the replay could not be read or a screenshot
// could not be written or was due after the run ended (the reason goes to the runtime's log).
int runProgram(Runtime& runtime, const ProgramOptions& options);
// The same with the replay read already (optionsReplay); the options' --replay is not read again.
int runProgram(Runtime& runtime, const ProgramOptions& options, std::optional<ReplayScript> replay);

} // namespace engine
