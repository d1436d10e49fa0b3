#pragma once
// The one sink every engine module reports through. By default it prints
// "[LEVEL] module: text (file:line)"; the game routes it into its own log with setEngineAppender.
//     inline const engine::log::ModuleLog audioLog{"audio"};
//     audioLog.error("Could not load {}: {}", file, why);

#include "engine/log/logger.hpp"

#include <fmt/format.h>

#include <source_location>
#include <string_view>

namespace engine::log {

// Messages reach the appender as "module: text", with the caller's file and line.
void setEngineAppender(Appender appender);
void resetEngineAppender();

// A format text that remembers where it was written.
struct FormatAt {
    std::string_view format;
    std::source_location where;
    template <typename S>
    FormatAt(const S& text, std::source_location at = std::source_location::current()) : format(text), where(at) {}
};

class ModuleLog {
public:
    explicit constexpr ModuleLog(std::string_view module) : module_(module) {}

    template <typename... Args>
    void error(FormatAt text, const Args&... args) const { emit(Level::Error, text, fmt::make_format_args(args...)); }
    template <typename... Args>
    void warn(FormatAt text, const Args&... args) const { emit(Level::Warn, text, fmt::make_format_args(args...)); }
    template <typename... Args>
    void info(FormatAt text, const Args&... args) const { emit(Level::Info, text, fmt::make_format_args(args...)); }

    std::string_view module() const { return module_; }

private:
    void emit(Level level, const FormatAt& text, fmt::format_args args) const;
    std::string_view module_;
};

} // namespace engine::log
