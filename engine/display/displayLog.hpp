#pragma once
// The display module's console logger: "[LEVEL] display: text (file:line)".
// displayError("Frame not found for name: {}", name) logs with the caller's file and line.

#include "engine/log/logger.hpp"

#include <fmt/format.h>

#include <source_location>
#include <string_view>

namespace engine::display {

const log::Logger& logger();

// A format text that remembers where it was written.
struct FormatAt {
    std::string_view format;
    std::source_location where;
    template <typename S>
    FormatAt(const S& text, std::source_location at = std::source_location::current())
        : format(text), where(at) {}
};

template <typename... Args>
void displayError(FormatAt text, const Args&... args) {
    logger().write(log::Level::Error, fmt::vformat(text.format, fmt::make_format_args(args...)), text.where);
}

template <typename... Args>
void displayWarn(FormatAt text, const Args&... args) {
    logger().write(log::Level::Warn, fmt::vformat(text.format, fmt::make_format_args(args...)), text.where);
}

} // namespace engine::display
