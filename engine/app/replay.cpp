/*
 * Translates between replay text and timed input events, and connects both to a running runtime.
 * Reading goes from file to text to script, checking each line and stopping at the first bad one;
 * a player then hands the events out by time and the feeder dispatches them from an input hook.
 * Recording runs the other way: an observer collects dispatched events into a script, which is
 * formatted line by line and written out. Both directions use the runtime's source clock, and the
 * writer's rounding must stay within the player's tolerance for events to return in their own
 * frame.
 */
#include "engine/app/replay.hpp"

#include "engine/app/runtime.hpp"
#include "engine/data/dataFile.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <cmath>

namespace engine {

namespace {

// Splits on runs of spaces and tabs. The carriage return counts as a blank too, so files with
// Windows line ends read the same. The views point into the line, and a blank line gives an empty
// list.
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

// Takes negative numbers, since touch positions may be negative; parseReplay refuses a negative
// time itself.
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

// Each line is a time, a kind and that kind's own words. Times may repeat but not go back, which
// gives the player the sorted list it relies on.
Result<ReplayScript> parseReplay(std::string_view text) {
    ReplayScript script;
    int lineNumber = 0;
    double lastTime = 0.0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A last line without a line end runs to the end of the text.
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before comments and blank lines are dropped, so errors name the line as an
        // editor shows it.
        ++lineNumber;
        // A # cuts the line wherever it stands, so a comment may follow an event.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = words(line);
        if (w.empty()) continue;

        const auto time = number(w[0]);
        if (!time || *time < 0.0) return failure(lineNumber, "the time \"" + std::string(w[0]) + "\" is not a number of ms");
        // Compared with the last line that had a time: after 500, another 500 is fine and 499.9 is
        // an error.
        if (*time < lastTime) return failure(lineNumber, "the time goes back");
        lastTime = *time;
        if (w.size() < 2) return failure(lineNumber, "an event is missing after the time");

        const std::string_view kind = w[1];
        if (kind == "seed") {
            // A seed after an event, a second seed or one at a later time is refused.
            if (!script.events.empty() || script.seed || *time != 0.0) {
                return failure(lineNumber, "the seed comes once, at time 0, before every event");
            }
            std::uint32_t seed = 0;
            // A wrong number of words becomes an empty text, so it ends in the same error as a bad
            // number.
            const auto text = w.size() == 3 ? w[2] : std::string_view{};
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
            if (text.empty() || ec != std::errc{} || ptr != text.data() + text.size()) {
                return failure(lineNumber, "seed needs a whole number from 0 to 4294967295");
            }
            script.seed = seed;
            continue;
        }
        // Keeps the line number beside the event so it can be traced back to the file.
        const auto add = [&](InputEvent input) { script.events.push_back({*time, std::move(input), lineNumber}); };
        if (kind == "touch") {
            // The count includes the time and the kind: "120 touch began 2 160 300" has six words.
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
            // A bare "back" is a whole key press: down and then up, both at the same time. "back
            // down" or "back up" adds just that half. The size is tested first, as w[2] exists
            // only when a third word was given.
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

namespace {

// Shortest text that reads back as the same number.
template <typename T>
std::string shortest(T value) {
    // Called with float positions, this picks the float form of to_chars, so 0.1f is written as
    // "0.1" and not with the digits it would have as a double.
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc{} ? std::string(buffer.data(), end) : std::string("0");
}

// A time rounded down to a thousandth of a ms, without trailing zeros. A clock a hair below a
// thousandth (a sum of frame times) counts as on it: the feeder's tolerance takes the hair.
std::string timeText(double ms) {
    std::array<char, 64> buffer{};
    // 1533.3339 becomes 1533.333, while 16.66699999999 becomes 16.667. The nudge is worth at most
    // 1e-7 ms, well inside the 1e-6 ms that ReplayPlayer::due allows. Rounding up in general would
    // make events miss their frame.
    const double down = std::floor(std::max(ms, 0.0) * 1000.0 + 1e-4) / 1000.0;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), down, std::chars_format::fixed, 3);
    if (ec != std::errc{}) return "0";
    std::string text(buffer.data(), end);
    while (text.back() == '0') text.pop_back();
    // Three decimals are always written, so stripping zeros stops at the point at the latest:
    // "500.000" turns into "500." and then "500".
    if (text.back() == '.') text.pop_back();
    return text;
}

const char* touchPhaseWord(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: break;
    }
    // Null means the format has no word for the phase, and replayLine then gives no line.
    return nullptr;
}

// What the event is, for the comment that keeps an event the format has no line for.
std::string eventName(const InputEvent& input) {
    // Relies on replayLine having refused the event already: a touch that gets here can only be a
    // cancelled one, and what is none of the three types is named a resize.
    if (const auto* k = std::get_if<KeyEvent>(&input)) return std::string("key ") + k->phaseName() + " " + k->keyName;
    if (const auto* t = std::get_if<TouchInput>(&input)) return "touch cancelled " + std::to_string(t->id);
    if (const auto* a = std::get_if<AppInput>(&input)) return *a == AppInput::Quit ? "quit" : "app event";
    return "resize";
}

} // namespace

std::optional<std::string> replayLine(double timeMs, const InputEvent& input) {
    const std::string time = timeText(timeMs);
    if (const auto* t = std::get_if<TouchInput>(&input)) {
        const char* phase = touchPhaseWord(t->phase);
        if (!phase) return std::nullopt;
        return time + " touch " + phase + " " + std::to_string(t->id) + " " + shortest(t->position.x) + " " +
               shortest(t->position.y);
    }
    if (const auto* k = std::get_if<KeyEvent>(&input)) {
        // The format has a word for the back key alone; other keys are left to formatReplay to
        // keep as comments.
        if (k->keyName != "back") return std::nullopt;
        return time + " back " + k->phaseName();
    }
    if (const auto* a = std::get_if<AppInput>(&input)) {
        if (*a == AppInput::Suspend) return time + " suspend";
        if (*a == AppInput::Resume) return time + " resume";
    }
    return std::nullopt;
}

std::string formatReplay(const ReplayScript& script, std::string_view comment) {
    std::string text;
    std::size_t pos = 0;
    // Each line of the comment gets its own "# ", since a line without one would be read as an
    // event.
    while (pos < comment.size()) {
        const std::size_t end = std::min(comment.find('\n', pos), comment.size());
        text += "# ";
        text += comment.substr(pos, end - pos);
        text += '\n';
        pos = end + 1;
    }
    // Written ahead of the events because parseReplay accepts a seed only there.
    if (script.seed) text += "0 seed " + std::to_string(*script.seed) + "\n";
    for (const auto& event : script.events) {
        if (const auto line = replayLine(event.timeMs, event.input)) {
            text += *line;
        } else {
            text += "# " + timeText(event.timeMs) + " " + eventName(event.input) + ": not replayable";
        }
        text += '\n';
    }
    return text;
}

// Stops at the first event still to come, so the events must be in time order. With events at 10,
// 12 and 30 ms, a call at 16 gives the first two, another at 16 gives none, and one at 40 gives
// the third. A long frame thus delivers everything it passed over, in order.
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
    // The hook holds `this`, so the feeder must stay at one address and is not copyable. The due
    // events are collected before the first is dispatched.
    hook_ = runtime_.addInputHook([this] {
        for (const auto& input : player_.due(runtime_.sourceClock().nowMs())) runtime_.dispatch(input);
    });
}

// Without this the runtime would keep a hook into a destroyed feeder. The runtime has to outlive
// the feeder.
ReplayFeeder::~ReplayFeeder() { runtime_.removeInputHook(hook_); }

ReplayRecorder::ReplayRecorder(Runtime& runtime) : runtime_(runtime) {
    // The seed is read once, here; a later change of seed is not noted in the script.
    script_.seed = runtime_.random().currentSeed();
    // Events arrive in dispatch order and are stamped with the clock at that moment. Their line is
    // 0, as they come from no file.
    observer_ = runtime_.addInputObserver(
        [this](const InputEvent& input) { script_.events.push_back({runtime_.sourceClock().nowMs(), input, 0}); });
}

ReplayRecorder::~ReplayRecorder() { runtime_.removeInputObserver(observer_); }

Result<void> ReplayRecorder::write(const std::filesystem::path& file, std::string_view comment) const {
    // An existing file is emptied on opening. Binary mode keeps the line ends as they were
    // formatted.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return Failure{"the replay file " + file.string() + " could not be opened for writing"};
    out << formatReplay(script_, comment);
    // Closed before the check, because buffered text may reach the disk only now and a failure
    // then would otherwise go unseen.
    out.close();
    if (!out) return Failure{"the replay file " + file.string() + " could not be written"};
    return {};
}

} // namespace engine
