#pragma once
// Reading a JSON data file: the parsed value, or one line naming the file and, for broken text,
// the line and column where it broke ("levels_01.json:3:24: syntax error ..."). The messages never
// quote the file's text, as a data file may hold keys. Never throws.

#include "engine/data/result.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::data {

// Data files are tables of a few hundred kilobytes; anything past this is not one.
inline constexpr std::size_t maxDataFileBytes = 16u << 20;

// The whole content of a regular file of at most maxBytes. Refused with "<name>: <problem>": a
// missing file, a folder, a device or pipe, a larger file, a read error. `name` is what the message
// calls the file; empty: its file name.
Result<std::string> readFileText(const std::filesystem::path& file, std::size_t maxBytes,
                                 std::string_view name = {});

// Parses a whole text as JSON; trailing text, an empty text and invalid UTF-8 are errors, reported
// as "<name>:<line>:<column>: <problem>".
Result<nlohmann::json> parseDataText(std::string_view text, std::string_view name);

// readFileText, then parseDataText.
Result<nlohmann::json> readDataFile(const std::filesystem::path& file, std::string_view name = {});
// The same, and the top level must be an object.
Result<nlohmann::json> readDataObject(const std::filesystem::path& file, std::string_view name = {});

// The line and column (both from 1) of a byte offset in a text.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};
TextPosition positionOf(std::string_view text, std::size_t offset);

} // namespace engine::data
