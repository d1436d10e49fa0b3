#pragma once
// Replay files: timed input events, one a line, fed into the runtime when their time comes.
// The format is described in docs/replay.md.

#include "engine/data/result.hpp"
#include "engine/input/inputEvent.hpp"

#include <cstddef>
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
};

// A replay is a short text of events; a larger file is not one.
inline constexpr std::size_t maxReplayBytes = 8u << 20;

// The script, or the error naming the line.
Result<ReplayScript> parseReplay(std::string_view text);
// The same from a file, which must be a regular file of at most maxReplayBytes.
Result<ReplayScript> loadReplay(const std::filesystem::path& file);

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

} // namespace engine
