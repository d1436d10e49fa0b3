#pragma once
// Replay files: timed input events, one a line, fed into the runtime when their time comes.
// The format is described in docs/replay.md.

#include "engine/data/result.hpp"
#include "engine/input/inputEvent.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;

struct ReplayEvent {
    double timeMs = 0.0;
    InputEvent input;
    int line = 0;
};

struct ReplayScript {
    std::vector<ReplayEvent> events; // in time order
    // The random seed of the run it was recorded from (a "0 seed N" line before the events).
    std::optional<std::uint32_t> seed;
};

// A replay is a short text of events; a larger file is not one.
inline constexpr std::size_t maxReplayBytes = 8u << 20;

// The script, or the error naming the line.
Result<ReplayScript> parseReplay(std::string_view text);
// The same from a file, which must be a regular file of at most maxReplayBytes.
Result<ReplayScript> loadReplay(const std::filesystem::path& file);

// The event as a replay line without its line end ("1533.333 touch began 2 160 300"), or none for
// an event the format has no line for (a key other than back, a cancelled touch, quit, resize). The
// time is written rounded down to a thousandth of a ms, so the line is fed in the frame it came in.
std::optional<std::string> replayLine(double timeMs, const InputEvent& input);
// The whole file: `comment` (each of its lines after "# "), the seed line, then one line an event; an
// event without a line of its own is kept as a comment.
std::string formatReplay(const ReplayScript& script, std::string_view comment = {});

// Hands out the events whose time has come, each once, in file order.
class ReplayPlayer {
public:
    explicit ReplayPlayer(ReplayScript script) : script_(std::move(script)) {}
    std::vector<InputEvent> due(double nowMs);
    bool finished() const { return next_ >= script_.events.size(); }

private:
    ReplayScript script_;
    std::size_t next_ = 0;
};

// Feeds a replay into a runtime at the start of each frame's input phase, on the runtime's source clock
// (time since start, suspended spans included). Stops feeding when destroyed.
class ReplayFeeder {
public:
    ReplayFeeder(Runtime& runtime, ReplayScript script);
    ~ReplayFeeder();
    ReplayFeeder(const ReplayFeeder&) = delete;
    ReplayFeeder& operator=(const ReplayFeeder&) = delete;
    bool finished() const { return player_.finished(); }

private:
    Runtime& runtime_;
    ReplayPlayer player_;
    std::uint64_t hook_;
};

// Writes down every input event the runtime dispatches from now on, at its time on the source clock
// (so one dispatched in a frame's input phase gets that frame's time), with the runtime's seed.
// Stops when destroyed.
class ReplayRecorder {
public:
    explicit ReplayRecorder(Runtime& runtime);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    const ReplayScript& script() const { return script_; }
    // The script as a replay file; fails with why when it could not be written.
    Result<void> write(const std::filesystem::path& file, std::string_view comment = {}) const;

private:
    Runtime& runtime_;
    ReplayScript script_;
    std::uint64_t observer_;
};

} // namespace engine
