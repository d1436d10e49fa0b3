#pragma once
// Loggers with levels over an appender. The appender decides what to do with each message
// (filter, format, print) and answers whether it printed it.

#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error, Fatal };

std::string_view levelName(Level level);

struct Message {
    Level level;
    std::string_view text;
    std::source_location where;
};

using Appender = std::function<bool(const Message&)>;

// Writes one line per message to standard output; `line` builds the line (the default prints the text).
Appender consoleAppender(std::function<std::string(const Message&)> line = {});

class Logger {
public:
    explicit Logger(Appender appender = consoleAppender()) : appender_(std::move(appender)) {}
    bool write(Level level, std::string_view text,
               std::source_location where = std::source_location::current()) const;

private:
    Appender appender_;
};

// The file name of a path without folders and extension ("a/b/level.cpp" gives "level").
std::string_view fileStem(std::string_view path);

} // namespace engine::log
