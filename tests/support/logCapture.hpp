#pragma once
// Log capture for tests: while an EngineLogCapture lives, what the engine's modules report comes here
// instead of standard output (gameLogCapture.hpp does the same for the game's log). Each message is
// kept whole, and also as plain lists a test reads directly: `texts`, `errors` (the texts of the
// error messages) and `lines` (the printed lines; for the engine sink, the texts).

#include "engine/log/logger.hpp"
#include "engine/log/moduleLog.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct LoggedMessage {
    engine::log::Level level = engine::log::Level::Info;
    std::string text;
    std::string file;
    unsigned line = 0;
};

class LogRecord {
public:
    std::vector<LoggedMessage> messages;
    std::vector<std::string> texts;
    std::vector<std::string> errors;
    std::vector<std::string> lines;

    int count(engine::log::Level level) const {
        return static_cast<int>(std::count_if(messages.begin(), messages.end(),
                                              [&](const LoggedMessage& m) { return m.level == level; }));
    }
    int errorCount() const { return static_cast<int>(errors.size()); }
    // The error messages whose text contains `part`.
    int errorsWith(std::string_view part) const {
        return static_cast<int>(std::count_if(errors.begin(), errors.end(),
                                              [&](const std::string& e) { return e.find(part) != std::string::npos; }));
    }
    // Whether any printed line contains `part`.
    bool contains(std::string_view part) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    void clear() {
        messages.clear();
        texts.clear();
        errors.clear();
        lines.clear();
    }

protected:
    void keep(const engine::log::Message& m, std::string line) {
        messages.push_back({m.level, std::string(m.text), m.where.file_name(), m.where.line()});
        texts.emplace_back(m.text);
        if (m.level == engine::log::Level::Error) errors.emplace_back(m.text);
        lines.push_back(std::move(line));
    }
};

class EngineLogCapture : public LogRecord {
public:
    EngineLogCapture() {
        engine::log::setEngineAppender([this](const engine::log::Message& m) {
            keep(m, std::string(m.text));
            return true;
        });
    }
    ~EngineLogCapture() { engine::log::resetEngineAppender(); }
    EngineLogCapture(const EngineLogCapture&) = delete;
    EngineLogCapture& operator=(const EngineLogCapture&) = delete;
};

} // namespace testsupport
