#pragma once
// JSON decoding that never throws into the caller: a failed parse is a value with the reason.

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct JsonResult {
    std::optional<nlohmann::json> value; // set when the text was valid JSON
    std::string error;                   // why it was not, for the log: short, whatever the text

    explicit operator bool() const { return value.has_value(); }
};

// Parses the whole text; trailing garbage, an empty text or invalid UTF-8 give an error.
JsonResult parseJson(std::string_view text);

// Walks object members by name ({"Score", "score"}); null when a step is missing or not an object.
const nlohmann::json* findPath(const nlohmann::json& root, std::initializer_list<std::string_view> path);
// The text or number at a path, when it is of that type.
std::optional<std::string> textAt(const nlohmann::json& root, std::initializer_list<std::string_view> path);
std::optional<double> numberAt(const nlohmann::json& root, std::initializer_list<std::string_view> path);

} // namespace engine::net
