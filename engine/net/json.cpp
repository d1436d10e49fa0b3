/*
 * Parses reply text and reads single values from it by path. textAt and numberAt both go through
 * findPath, so a missing step and a wrong type alike give an empty optional.
 */
#include "engine/net/json.hpp"

#include "engine/data/dataFile.hpp"

namespace engine::net {

Result<nlohmann::json> parseJson(std::string_view text) { return data::parseDataText(text, "reply"); }

const nlohmann::json* findPath(const nlohmann::json& root, std::initializer_list<std::string_view> path) {
    const nlohmann::json* at = &root;
    for (const auto name : path) {
        if (!at->is_object()) return nullptr;
        const auto found = at->find(name);
        if (found == at->end()) return nullptr;
        at = &*found;
    }
    // Points into `root`, so it lasts no longer than that; an empty path gives `root` itself.
    return at;
}

std::optional<std::string> textAt(const nlohmann::json& root, std::initializer_list<std::string_view> path) {
    const auto* at = findPath(root, path);
    if (!at || !at->is_string()) return std::nullopt;
    return at->get<std::string>();
}

std::optional<double> numberAt(const nlohmann::json& root, std::initializer_list<std::string_view> path) {
    const auto* at = findPath(root, path);
    // Integers count as numbers: 5 gives 5.0, the text "5" gives nothing.
    if (!at || !at->is_number()) return std::nullopt;
    return at->get<double>();
}

} // namespace engine::net
