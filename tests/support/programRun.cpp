/*
 * Boots the game through its own option parser and start-up, then drives its runtime by hand.
 * start() leaves the first frame begun, and each step ends the open frame and begins the next, so
 * tap() and backKey() dispatch into a frame that is still open. A failed start leaves runtime_
 * null and the reason in failure_; the stepping, input and query methods that go through runtime_
 * need started() to be true.
 */
#include "tests/support/programRun.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/program.hpp"
#include "game/foundation/stateDump.hpp"
#include "game/program/programHooks.hpp"

#include "engine/app/options.hpp"
#include "engine/testing/harness.hpp"

#include <string_view>
#include <vector>

namespace velmar::testing {

// The recorder and the feeder are built on the program's runtime and must go before it. The feeder
// stays null without a replay, and all three stay null after a failed start.
struct ProgramRun::Parts {
    std::unique_ptr<GameProgram> program;
    std::unique_ptr<engine::ReplayRecorder> recorder;
    std::unique_ptr<engine::ReplayFeeder> feeder;
};

ProgramRun::ProgramRun(std::filesystem::path dataDir, std::uint32_t seed, bool keepData)
    : parts_(std::make_unique<Parts>()) {
    start(std::move(dataDir), seed, keepData, std::nullopt);
}

ProgramRun::ProgramRun(std::filesystem::path dataDir, engine::ReplayScript replay, bool keepData)
    : parts_(std::make_unique<Parts>()) {
    // Read before the script is moved away in the call below.
    const std::uint32_t seed = replay.seed.value_or(7);
    start(std::move(dataDir), seed, keepData, std::move(replay));
}

void ProgramRun::start(std::filesystem::path dataDir, std::uint32_t seed, bool keepData,
                       std::optional<engine::ReplayScript> replay) {
    // Deletes the whole folder, so dataDir must hold nothing but this run's data.
    if (!keepData) std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    const std::vector<std::string> args = {"--headless", "--seed", std::to_string(seed), "--data-dir",
                                           dataDir.string(), "--resource-dir", VELMAR_RESOURCE_DIR};
    // The views point into the strings of args, which therefore has to outlive them.
    const std::vector<std::string_view> views(args.begin(), args.end());
    const auto parsed = engine::parseProgramOptions(views);
    if (!parsed) {
        failure_ = parsed.error();
        return;
    }
    auto program = GameProgram::start(*parsed, programHooks());
    if (!program) {
        failure_ = program.error();
        return;
    }
    parts_->program = std::move(*program);
    runtime_ = &parts_->program->runtime();
    runtime_->setDrawEveryFrame(false);
    // Both are attached before the first beginFrame(), so that the first frame's input is recorded
    // and fed as well.
    parts_->recorder = std::make_unique<engine::ReplayRecorder>(*runtime_);
    if (replay) parts_->feeder = std::make_unique<engine::ReplayFeeder>(*runtime_, std::move(*replay));
    runtime_->beginFrame();
}

ProgramRun::~ProgramRun() {
    parts_->feeder.reset();
    parts_->recorder.reset();
    parts_->program.reset();
    log.resetAppender();
}

void ProgramRun::stepFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (!runtime_->frameBegun()) runtime_->beginFrame(); // a step of the runtime's own ended it
        runtime_->endFrame();
        runtime_->beginFrame();
    }
}

void ProgramRun::stepMs(double ms) {
    // The small tolerance keeps rounding in the clock from costing an extra frame. Time is rounded
    // up to whole frames: with frames of 20 ms, 50 ms runs three.
    const double until = runtime_->sourceClock().nowMs() + ms - 1e-6;
    while (runtime_->sourceClock().nowMs() < until) stepFrames(1);
}

double ProgramRun::nowMs() const { return runtime_->sourceClock().nowMs(); }

std::uint64_t ProgramRun::framesRun() const {
    // The open frame is in the count already, so 11 with a frame begun means 10 finished.
    return runtime_->frameCount() - (runtime_->frameBegun() ? 1 : 0);
}

bool ProgramRun::tap(float x, float y, engine::TouchId id) {
    // Press and release go into the same frame; only the press decides the result.
    const bool claimed = runtime_->dispatch(engine::TouchInput{engine::TouchPhase::Began, id, {x, y}});
    runtime_->dispatch(engine::TouchInput{engine::TouchPhase::Ended, id, {x, y}});
    return claimed;
}

bool ProgramRun::backKey() {
    const bool consumed = runtime_->dispatch(engine::KeyEvent{engine::KeyPhase::Down, "back"});
    runtime_->dispatch(engine::KeyEvent{engine::KeyPhase::Up, "back"});
    return consumed;
}

std::shared_ptr<engine::DisplayObject> ProgramRun::find(std::string_view name) const {
    const auto all = engine::findAllByName(runtime_->stage(), name);
    return all.empty() ? nullptr : all.front();
}

bool ProgramRun::tapNamed(std::string_view name) {
    const auto object = find(name);
    if (!object) return false;
    const auto at = object->localToContent({0, 0});
    return tap(at.x, at.y, ++nextTouch_);
}

std::string ProgramRun::scene() const { return runtime_->scenes().currentSceneName(); }
std::string ProgramRun::popup() const { return runtime_->scenes().currentPopupName(); }

nlohmann::json ProgramRun::state() const { return stateJson(scene(), popup()); }

std::size_t ProgramRun::errors() const { return log.errorCount(); }

const engine::ReplayScript& ProgramRun::recorded() const {
    // Static, so the returned reference stays valid when there is no recorder.
    static const engine::ReplayScript none;
    return parts_->recorder ? parts_->recorder->script() : none;
}

engine::Result<void> ProgramRun::writeReplay(const std::filesystem::path& file, std::string_view comment) const {
    if (!parts_->recorder) return engine::Failure{"the program did not start: " + failure_};
    return parts_->recorder->write(file, comment);
}

} // namespace velmar::testing
