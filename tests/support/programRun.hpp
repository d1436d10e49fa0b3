#pragma once
// The real game program in the test's process: the executable's start-up and wiring (storage in a data
// folder of the test's own, configuration, the data files, sheets, silent sounds, every scene), headless
// on the manual clock, stepped by the test one frame at a time. Between steps the program stands in the
// input phase of its next frame, so input the test sends goes in exactly where a replay's would; every
// event is recorded, and the recording played back repeats the run. The state the scenarios check is
// read from the running game.

#include "engine/app/replay.hpp"
#include "engine/app/runtime.hpp"
#include "engine/data/result.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace velmar::testing {

class ProgramRun {
public:
    // Boots the program with `dataDir` as its user data folder (made empty unless `keepData`).
    explicit ProgramRun(std::filesystem::path dataDir, std::uint32_t seed = 7, bool keepData = false);
    // The same fed a replay from its first frame on, with the replay's seed (else 7).
    ProgramRun(std::filesystem::path dataDir, engine::ReplayScript replay, bool keepData = false);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    engine::Runtime& runtime() { return *runtime_; }
    // False (with why in `failure()`) when the program could not start.
    bool started() const { return runtime_ != nullptr; }
    const std::string& failure() const { return failure_; }

    void stepFrames(int frames = 1);
    void stepMs(double ms);
    // The time of the frame whose input phase the program stands in.
    double nowMs() const;
    // Frames run to their end so far.
    std::uint64_t framesRun() const;

    bool tap(float x, float y, engine::TouchId id = 1);
    bool backKey();
    // A tap on the middle of a named object (first in draw order); false when there is none.
    bool tapNamed(std::string_view name);
    std::shared_ptr<engine::DisplayObject> find(std::string_view name) const;

    std::string scene() const;
    std::string popup() const;
    // The program's --dump-state document.
    nlohmann::json state() const;
    // ERROR lines logged since the start.
    std::size_t errors() const;

    // Every input event dispatched so far, at its frame's time, with the run's seed.
    const engine::ReplayScript& recorded() const;
    // The recording as a replay file, `comment` at its top.
    engine::Result<void> writeReplay(const std::filesystem::path& file, std::string_view comment = {}) const;

private:
    struct Parts;
    void start(std::filesystem::path dataDir, std::uint32_t seed, bool keepData, std::optional<engine::ReplayScript> replay);

    std::unique_ptr<Parts> parts_;
    engine::Runtime* runtime_ = nullptr;
    std::string failure_;
    engine::TouchId nextTouch_ = 100;
};

} // namespace velmar::testing
