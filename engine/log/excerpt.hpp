#pragma once
// A short, one-line excerpt of outside text (a server's reply, a parser's message) for the log:
// control characters become spaces, the text is cut at a character boundary, and a cut says how long
// the whole text was.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::log {

inline constexpr std::size_t excerptBytes = 160;

// At most `limit` bytes of the text, then " ... (N bytes)" when it was longer.
std::string excerpt(std::string_view text, std::size_t limit = excerptBytes);

} // namespace engine::log
