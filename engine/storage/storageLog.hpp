#pragma once
// The storage module's logger: "[LEVEL] storage: text (file:line)" on the console unless replaced.

#include "engine/log/logger.hpp"

#include <fmt/format.h>

#include <source_location>
#include <string_view>

namespace engine::storage {

const log::Logger& logger();
// Routes the module's messages elsewhere (the game's log, or a test's recorder).
void setLogger(log::Logger logger);

struct FormatAt {
    std::string_view format;
    std::source_location where;
    template <typename S>
    FormatAt(const S& text, std::source_location at = std::source_location::current()) : format(text), where(at) {}
};

template <typename... Args>
void storageError(FormatAt text, const Args&... args) {
    logger().write(log::Level::Error, fmt::vformat(text.format, fmt::make_format_args(args...)), text.where);
}

} // namespace engine::storage
