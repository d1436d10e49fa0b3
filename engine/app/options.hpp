#pragma once
// Command-line options of the game executable. They are test tooling: headless runs, screenshots,
// replays of recorded input, a fixed random seed.

#include "engine/data/result.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ScreenshotRequest {
    std::filesystem::path file;
    // The frame at (the first frame at or after) this run time; none = the last frame.
    std::optional<double> atMs;
};

struct ProgramOptions {
    bool headless = false;
    std::optional<std::uint64_t> frames;
    std::vector<ScreenshotRequest> screenshots;
    std::optional<std::filesystem::path> dataDir;     // the user's stored data
    std::optional<std::filesystem::path> resourceDir; // the game's read-only data/ and assets/
    std::optional<std::uint32_t> seed;
    std::optional<std::filesystem::path> replay;
    bool help = false;
};

// The options, or why the arguments are wrong.
using OptionsResult = Result<ProgramOptions>;

// Parses the arguments after the program name.
OptionsResult parseProgramOptions(std::span<const std::string_view> args);
OptionsResult parseProgramOptions(int argc, const char* const* argv);
// The usage text, naming the program.
std::string usageText(std::string_view program);

} // namespace engine
