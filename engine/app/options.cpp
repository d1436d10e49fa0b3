/*
 * Reads the command line from left to right into one ProgramOptions and stops at the first mistake
 * with a message for the user. Options that need a value take the argument after them, and the
 * numbers among them must be well formed to their last character. Nothing is acted on here: even
 * the help flag is only recorded, so the arguments after it are still checked.
 */
#include "engine/app/options.hpp"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Accepts the text only if the number fills it completely and fits T. For an unsigned T, "12"
// gives 12, while "12x", "-1", "+5", " 5" and a value too large for the type all give none.
template <typename T>
std::optional<T> wholeNumber(std::string_view text) {
    T value{};
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<double> milliseconds(std::string_view text) {
    double value = 0.0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars also reads "inf" and "nan", hence the check for a finite value. Fractions and
    // exponents pass: "1e3" is 1000 ms.
    if (ec != std::errc{} || ptr != end || text.empty() || !std::isfinite(value) || value < 0.0) return std::nullopt;
    return value;
}

Failure failure(std::string text) { return Failure{std::move(text)}; }

} // namespace

// A repeated option replaces its earlier value, except --screenshot, which adds one more request
// each time. Texts are copied into the options, so the result does not depend on the arguments
// staying alive.
OptionsResult parseProgramOptions(std::span<const std::string_view> args) {
    ProgramOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Moves i on to the value, so the loop does not read it again as an option. What follows
        // is taken whatever it looks like: "--frames --headless" fails on "--headless" not being a
        // number.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--frames") {
            const auto v = value();
            if (!v) return failure("--frames needs a number of frames");
            const auto n = wholeNumber<std::uint64_t>(*v);
            // Zero is turned away, so a frame count that is present is at least 1.
            if (!n || *n == 0) return failure("--frames needs a whole number above 0, not \"" + std::string(*v) + "\"");
            options.frames = *n;
        } else if (arg == "--screenshot") {
            const auto v = value();
            if (!v || v->empty()) return failure("--screenshot needs a file name");
            ScreenshotRequest request;
            const auto at = v->rfind('@');
            if (at != std::string_view::npos) {
                const auto ms = milliseconds(v->substr(at + 1));
                // The time is checked before the name, so "@x" complains about the time and "@500"
                // about the missing name.
                if (!ms) return failure("--screenshot FILE@MS needs a time in ms, not \"" + std::string(*v) + "\"");
                if (at == 0) return failure("--screenshot needs a file name before @");
                request.file = std::string(v->substr(0, at));
                request.atMs = *ms;
            } else {
                request.file = std::string(*v);
            }
            options.screenshots.push_back(std::move(request));
        } else if (arg == "--data-dir") {
            const auto v = value();
            if (!v || v->empty()) return failure("--data-dir needs a folder");
            options.dataDir = std::string(*v);
        } else if (arg == "--resource-dir") {
            const auto v = value();
            if (!v || v->empty()) return failure("--resource-dir needs a folder");
            options.resourceDir = std::string(*v);
        } else if (arg == "--seed") {
            const auto v = value();
            if (!v) return failure("--seed needs a number");
            const auto n = wholeNumber<std::uint32_t>(*v);
            if (!n) return failure("--seed needs a whole number from 0 to 4294967295, not \"" + std::string(*v) + "\"");
            options.seed = *n;
        } else if (arg == "--replay") {
            const auto v = value();
            if (!v || v->empty()) return failure("--replay needs a file name");
            options.replay = std::string(*v);
        } else {
            return failure("unknown option \"" + std::string(arg) + "\"");
        }
    }
    return options;
}

OptionsResult parseProgramOptions(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    // Starts at 1 to pass over the program name; an argc of 0 or 1 gives no arguments and so the
    // default options.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseProgramOptions(std::span<const std::string_view>(args));
}

std::string usageText(std::string_view program) {
    std::string text = "usage: ";
    text += program;
    text += " [options]\n"
            "  --headless            no window and no sound; frames on a manual clock, as fast as they run\n"
            "  --frames N            stop after N frames\n"
            "  --screenshot FILE     write the last frame as PNG\n"
            "  --screenshot FILE@MS  write the frame at MS milliseconds (may be given several times)\n"
            "  --data-dir DIR        keep stored data in DIR\n"
            "  --resource-dir DIR    read the game's data/ and assets/ from DIR\n"
            "  --seed N              seed of the random generator\n"
            "  --replay FILE         feed in the timed input events of FILE, on steady frames with its seed\n"
            "                        (see docs/replay.md)\n"
            "  --help                show this text\n";
    return text;
}

} // namespace engine
