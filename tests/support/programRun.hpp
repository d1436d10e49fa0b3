#pragma once
// The real game program in the test's process: the executable's start-up (storage in a data folder of
// the test's own, configuration, the data files, sheets, silent sounds, every scene), headless on the
// manual clock, stepped by the test one frame at a time. Input goes through the engine's dispatch, as
// a replay's would; the state the scenarios check is read from the running game.

#include "engine/app/runtime.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace velmar::testing {

class ProgramRun {
public:
    // Boots the program with `dataDir` as its user data folder (made empty unless `keepData`).
    explicit ProgramRun(std::filesystem::path dataDir, std::uint32_t seed = 7, bool keepData = false);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    engine::Runtime& runtime() { return *runtime_; }
    // False (with why in `failure()`) when the program could not start.
    bool started() const { return runtime_ != nullptr; }
    const std::string& failure() const { return failure_; }

    void stepFrames(int frames = 1);
    void stepMs(double ms);
    double nowMs() const;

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

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    std::unique_ptr<engine::Runtime> runtime_;
    std::string failure_;
    engine::TouchId nextTouch_ = 100;
};

} // namespace velmar::testing
