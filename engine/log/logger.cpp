/*
 * Passes each message to an appender, a plain function whose answer write() returns; a logger with
 * an empty appender answers false. The console appender flushes after every line, so output does
 * not wait in the buffer.
 */
#include "engine/log/logger.hpp"

#include <cstdio>

namespace engine::log {

std::string_view levelName(Level level) {
    switch (level) {
    case Level::Debug: return "DEBUG";
    case Level::Info: return "INFO";
    case Level::Warn: return "WARN";
    case Level::Error: return "ERROR";
    case Level::Fatal: return "FATAL";
    }
    return "?";
}

Appender consoleAppender(std::function<std::string(const Message&)> line) {
    return [line = std::move(line)](const Message& m) {
        const std::string text = line ? line(m) : std::string(m.text);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
        return true;
    };
}

bool Logger::write(Level level, std::string_view text, std::source_location where) const {
    return appender_ ? appender_(Message{level, text, where}) : false;
}

std::string_view fileStem(std::string_view path) {
    const auto slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    // Folders are already gone, so their dots do not count. Only the last extension goes:
    // "c.tar.gz" gives "c.tar", and ".profile" stays whole.
    const auto dot = path.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
    return path;
}

} // namespace engine::log
