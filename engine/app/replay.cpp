#include "engine/app/replay.hpp"

#include "engine/app/runtime.hpp"
#include "engine/data/dataFile.hpp"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::optional<double> number(std::string_view text) {
    double value = 0.0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<TouchId> touchId(std::string_view text) {
    TouchId value = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || text.empty()) return std::nullopt;
    return value;
}

Failure failure(int line, const std::string& text) { return Failure{"replay line " + std::to_string(line) + ": " + text}; }

} // namespace

Result<ReplayScript> parseReplay(std::string_view text) {
    ReplayScript script;
    int lineNumber = 0;
    double lastTime = 0.0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = words(line);
        if (w.empty()) continue;

        const auto time = number(w[0]);
        if (!time || *time < 0.0) return failure(lineNumber, "the time \"" + std::string(w[0]) + "\" is not a number of ms");
        if (*time < lastTime) return failure(lineNumber, "the time goes back");
        lastTime = *time;
        if (w.size() < 2) return failure(lineNumber, "an event is missing after the time");

        const std::string_view kind = w[1];
        const auto add = [&](InputEvent input) { script.events.push_back({*time, std::move(input), lineNumber}); };
        if (kind == "touch") {
            if (w.size() != 6) return failure(lineNumber, "touch needs a phase, an id, x and y");
            TouchPhase phase{};
            if (w[2] == "began") {
                phase = TouchPhase::Began;
            } else if (w[2] == "moved") {
                phase = TouchPhase::Moved;
            } else if (w[2] == "ended") {
                phase = TouchPhase::Ended;
            } else {
                return failure(lineNumber, "the touch phase \"" + std::string(w[2]) + "\" is not began, moved or ended");
            }
            const auto id = touchId(w[3]);
            const auto x = number(w[4]);
            const auto y = number(w[5]);
            if (!id) return failure(lineNumber, "the touch id \"" + std::string(w[3]) + "\" is not a whole number");
            if (!x || !y) return failure(lineNumber, "the touch position is not two numbers");
            add(TouchInput{phase, *id, {static_cast<float>(*x), static_cast<float>(*y)}});
        } else if (kind == "back") {
            if (w.size() > 3) return failure(lineNumber, "back takes at most a phase");
            if (w.size() == 2 || w[2] == "down") add(KeyEvent{KeyPhase::Down, "back"});
            if (w.size() == 2 || w[2] == "up") add(KeyEvent{KeyPhase::Up, "back"});
            if (w.size() == 3 && w[2] != "down" && w[2] != "up") {
                return failure(lineNumber, "the key phase \"" + std::string(w[2]) + "\" is not down or up");
            }
        } else if (kind == "suspend" || kind == "resume") {
            if (w.size() != 2) return failure(lineNumber, std::string(kind) + " takes nothing more");
            add(kind == "suspend" ? AppInput::Suspend : AppInput::Resume);
        } else {
            return failure(lineNumber, "unknown event \"" + std::string(kind) + "\"");
        }
    }
    return script;
}

Result<ReplayScript> loadReplay(const std::filesystem::path& file) {
    const auto text = data::readFileText(file, maxReplayBytes, "the replay file " + file.string());
    if (!text) return Failure{text.error()};
    auto script = parseReplay(*text);
    if (!script) return Failure{file.string() + ": " + script.error()};
    return script;
}

std::vector<InputEvent> ReplayPlayer::due(double nowMs) {
    std::vector<InputEvent> out;
    while (next_ < script_.events.size() && script_.events[next_].timeMs <= nowMs + 1e-6) {
        out.push_back(script_.events[next_].input);
        ++next_;
    }
    return out;
}

ReplayFeeder::ReplayFeeder(Runtime& runtime, ReplayScript script)
    : runtime_(runtime), player_(std::move(script)) {
    hook_ = runtime_.addInputHook([this] {
        for (const auto& input : player_.due(runtime_.sourceClock().nowMs())) runtime_.dispatch(input);
    });
}

ReplayFeeder::~ReplayFeeder() { runtime_.removeInputHook(hook_); }

} // namespace engine
