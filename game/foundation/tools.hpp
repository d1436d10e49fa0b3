#pragma once
// Tools: general helpers - counting, splitting, short number texts, ordered walks, wrapped text,
// and the shallow table dump of the log.

#include "engine/display/displayObject.hpp"
#include "engine/display/geometry.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velmar::Tools {

// The number of entries of a table, of any key.
template <typename Table>
std::size_t count(const Table& table) {
    return static_cast<std::size_t>(std::distance(std::begin(table), std::end(table)));
}
inline std::size_t count(const nlohmann::json& table) { return table.size(); }

// The pieces between plain occurrences of the separator, empty pieces kept, at least one piece;
// nullopt when the separator is empty.
std::optional<std::vector<std::string>> explode(std::string_view separator, std::string_view text);

// A short text of a large number ("10.0k", "999k", "1.0m", "999b"); any other number comes back as it is.
using ShortNumber = std::variant<double, std::string>;
ShortNumber convertToStringvalue(double n);
// The text to show for convertToStringvalue's result (numbers in their shortest form).
std::string toText(const ShortNumber& value);

// The entries of a table in ascending key order (pointers into the table; keys must be comparable).
template <typename Table>
auto orderedPairs(const Table& table) {
    using Key = std::remove_cvref_t<decltype(std::begin(table)->first)>;
    using Value = std::remove_cvref_t<decltype(std::begin(table)->second)>;
    std::vector<std::pair<const Key*, const Value*>> out;
    for (const auto& [key, value] : table) out.emplace_back(&key, &value);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    return out;
}

struct MultilineParams {
    std::string desc;
    std::string font; // a game font name; "" is the system font
    float fontSize = 14;
    engine::Color color{101, 0, 3, 255};
    engine::ReferencePoint referencePoint = engine::ReferencePoint::Center;
    float x = 0;
    float y = 0;
    float maxWidth = 200;
};

// A group of text lines: words (split at single blanks) join the current line while it stays
// strictly narrower than maxWidth; the next line stands (half the first line's height + 4) lower.
// Drawn with the game's asset store (gameAssets).
std::shared_ptr<engine::Group> multiline(const MultilineParams& params);

// While INFO or DEBUG logging is on, prints the table's entries down to `depth` levels of nesting.
void shallowLogTable(const nlohmann::json& table, int depth,
                     std::source_location where = std::source_location::current());

} // namespace velmar::Tools
