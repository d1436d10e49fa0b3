#pragma once
// Reading a JSON data file under data/: the parsed value, or why it could not be read, naming the
// line and column where the text broke (never quoting it, as a file may hold keys).

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmar {

struct DataFile {
    std::optional<nlohmann::json> value; // set when the file was read and is valid JSON
    std::string error;                   // "cannot be read" or "not a JSON object (broken at line L, column C)"
};

DataFile readDataFile(const std::filesystem::path& file);
// The same for a text already read.
DataFile parseDataText(std::string_view text);

} // namespace velmar
