#include "game/foundation/log.hpp"

#include "game/foundation/velmar.hpp"

#include <ctime>

namespace velmar {

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string nowText() {
    const std::time_t now = std::time(nullptr);
    char buffer[64] = {};
    std::strftime(buffer, sizeof buffer, "%c", std::localtime(&now));
    return buffer;
}

} // namespace

Log log;

Log::Log(std::string pattern)
    : pattern_(std::move(pattern)),
      logger_(engine::log::consoleAppender([this](const engine::log::Message& m) { return line(m); })) {}

bool Log::enabled(Level level) {
    switch (level) {
    case Level::Debug: return VELMAR.debug;
    case Level::Info: return VELMAR.info;
    case Level::Error: return VELMAR.error;
    default: return true;
    }
}

std::string Log::line(const engine::log::Message& m) const {
    // The message goes in last, so a "%" inside it is never taken for a placeholder.
    std::string out = pattern_;
    replaceAll(out, "%date", nowText());
    replaceAll(out, "%where", engine::log::fileStem(m.where.file_name()));
    replaceAll(out, "%line", std::to_string(m.where.line()));
    replaceAll(out, "%project", "VELMAR");
    replaceAll(out, "%level", engine::log::levelName(m.level));
    // One message, one line: line breaks inside it are written as \n and \r, so a text from outside
    // cannot start a line of its own.
    std::string message;
    message.reserve(m.text.size());
    for (const char c : m.text) {
        if (c == '\n') message += "\\n";
        else if (c == '\r') message += "\\r";
        else message += c;
    }
    const auto at = out.find("%message");
    if (at != std::string::npos) out.replace(at, 8, message);
    return out;
}

void Log::setAppender(engine::log::Appender appender) { logger_ = engine::log::Logger(std::move(appender)); }

void Log::resetAppender() {
    logger_ = engine::log::Logger(engine::log::consoleAppender([this](const engine::log::Message& m) { return line(m); }));
}

} // namespace velmar
