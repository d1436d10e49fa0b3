#pragma once
// The game's console log: log.debug/info/error with fmt-style formats, one line per message:
// "VELMAR <LEVEL> <file>:<line> <message>", printed while the level's switch on VELMAR is on.
// Outside text (a name, a reply) is always an argument, never the format.

#include "engine/log/logger.hpp"

#include <fmt/format.h>

#include <atomic>
#include <cstddef>

#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmar {

// A format string that also remembers where it was written.
template <typename... Args>
struct LogFormat {
    template <typename S>
    consteval LogFormat(const S& text, std::source_location where = std::source_location::current())
        : format(text), where(where) {}
    fmt::format_string<Args...> format;
    std::source_location where;
};

class Log {
public:
    using Level = engine::log::Level;
    // The default pattern; placeholders: %date %where %line %project %level %message.
    static constexpr std::string_view defaultPattern = "%project %level %where:%line %message";

    explicit Log(std::string pattern = std::string(defaultPattern));
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    template <typename... Args>
    void debug(LogFormat<std::type_identity_t<Args>...> f, Args&&... args) const {
        emit(Level::Debug, f.where, f.format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void info(LogFormat<std::type_identity_t<Args>...> f, Args&&... args) const {
        emit(Level::Info, f.where, f.format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void error(LogFormat<std::type_identity_t<Args>...> f, Args&&... args) const {
        emit(Level::Error, f.where, f.format, std::forward<Args>(args)...);
    }

    // Prints a message that was built elsewhere (the engine's modules) when its level is on.
    bool forward(const engine::log::Message& message) const {
        count(message.level);
        return enabled(message.level) && logger_.write(message.level, message.text, message.where);
    }
    // The errors reported since the start (or the last reset), printed or not: a strict run fails on any.
    std::size_t errorCount() const { return errors_.load(); }
    void resetErrorCount() { errors_ = 0; }
    // Whether a message of this level would print now.
    static bool enabled(Level level);
    // Builds the line for a message from the pattern (exposed for tests).
    std::string line(const engine::log::Message& message) const;
    // Where lines go (standard output unless a test captures them).
    void setAppender(engine::log::Appender appender);
    void resetAppender();

private:
    template <typename... Args>
    void emit(Level level, std::source_location where, fmt::format_string<Args...> format, Args&&... args) const {
        count(level);
        if (!enabled(level)) return;
        logger_.write(level, fmt::format(format, std::forward<Args>(args)...), where);
    }

    void count(Level level) const {
        if (level == Level::Error || level == Level::Fatal) ++errors_;
    }

    std::string pattern_;
    engine::log::Logger logger_;
    mutable std::atomic<std::size_t> errors_{0};
};

// The game's logger.
extern Log log;

} // namespace velmar
