#pragma once
// JSON decoding of replies that never throws into the caller: a failed parse is a value with the
// reason ("reply:1:7: syntax error ..."), naming where the text broke without quoting it.

#include "engine/data/result.hpp"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

// Parses the whole text; trailing garbage, an empty text or invalid UTF-8 give an error.
Result<nlohmann::json> parseJson(std::string_view text);

// Walks object members by name ({"Score", "score"}); null when a step is missing or not an object.
const nlohmann::json* findPath(const nlohmann::json& root, std::initializer_list<std::string_view> path);
// The text or number at a path, when it is of that type.
std::optional<std::string> textAt(const nlohmann::json& root, std::initializer_list<std::string_view> path);
std::optional<double> numberAt(const nlohmann::json& root, std::initializer_list<std::string_view> path);

} // namespace engine::net
