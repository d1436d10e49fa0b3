/*
 * Turns parsed options into runtime settings and drives one run from start to exit status. The
 * replay is read first, because its seed has to reach the settings before a runtime is made from
 * them; the runtime, settings and replay then meet in runProgram. There a feeder supplies the
 * recorded input while a callback given to the loop writes screenshots as they fall due.
 */
#include "engine/app/launcher.hpp"

#include "engine/app/replay.hpp"
#include "engine/log/moduleLog.hpp"

namespace engine {

namespace {
constexpr log::ModuleLog appLog{"app"};
} // namespace

Result<std::optional<ReplayScript>> optionsReplay(const ProgramOptions& options) {
    if (!options.replay) return std::optional<ReplayScript>{};
    auto loaded = loadReplay(*options.replay);
    if (!loaded) return Failure{loaded.error()};
    return std::optional<ReplayScript>(std::move(*loaded));
}

// The seed of a replay is used only if the script is passed in; steady frames follow from the
// option alone. With --seed 7 and a replay recorded on seed 3 the result is 7, and with neither
// the seed of `base` stays.
RuntimeSettings runtimeSettings(const ProgramOptions& options, RuntimeSettings base, const ReplayScript* replay) {
    if (options.headless) {
        base.headless = true;
        base.render.kind = options.screenshots.empty() ? RendererKind::Null : RendererKind::Software;
    }
    if (options.replay) base.steadyFrames = true;
    if (options.seed) {
        base.seed = *options.seed;
    } else if (replay && replay->seed) {
        base.seed = *replay->seed;
    }
    return base;
}

int runProgram(Runtime& runtime, const ProgramOptions& options) {
    auto replay = optionsReplay(options);
    if (!replay) {
        appLog.error("{}", replay.error());
        return 1;
    }
    return runProgram(runtime, options, std::move(*replay));
}

int runProgram(Runtime& runtime, const ProgramOptions& options, std::optional<ReplayScript> replay) {
    std::unique_ptr<ReplayFeeder> feeder;
    // The feeder lives until this function returns, so its input hook is in place for the whole
    // run.
    if (replay) feeder = std::make_unique<ReplayFeeder>(runtime, std::move(*replay));

    std::vector<ScreenshotRequest> timed;
    std::vector<ScreenshotRequest> last;
    for (const auto& s : options.screenshots) (s.atMs ? timed : last).push_back(s);
    bool screenshotsOk = true;
    const auto write = [&](const ScreenshotRequest& s) {
        if (!runtime.screenshot(s.file)) {
            appLog.error("could not write the screenshot {}", s.file.string());
            screenshotsOk = false;
        }
    };

    // Nobody watches a headless run: only the frames written are drawn.
    if (runtime.settings().headless) runtime.setDrawEveryFrame(false);

    // A headless run without a frame count ends once its timed screenshots and its replay are done.
    const bool stopWhenDone = runtime.settings().headless && !options.frames && !timed.empty();
    runtime.run(options.frames, [&] {
        const double now = runtime.sourceClock().nowMs();
        // The predicate also writes the file. A failed write still removes the request, so it is
        // not tried again each frame, but the exit status becomes 1.
        std::erase_if(timed, [&](const ScreenshotRequest& s) {
            // The small tolerance lets a clock that lands a hair below the asked time count as on
            // it.
            if (*s.atMs > now + 1e-6) return false;
            write(s);
            return true;
        });
        if (stopWhenDone && timed.empty() && (!feeder || feeder->finished())) runtime.requestQuit();
    });
    // Whatever is left here never came due, for example FILE@5000 in a run that ended at 2000 ms.
    for (const auto& s : timed) {
        appLog.error("the run ended before the screenshot {} was due at {} ms", s.file.string(), *s.atMs);
        screenshotsOk = false;
    }
    for (const auto& s : last) write(s);
    return screenshotsOk ? 0 : 1;
}

} // namespace engine
