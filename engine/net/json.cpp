#include "engine/net/json.hpp"

#include "engine/log/excerpt.hpp"

namespace engine::net {

JsonResult parseJson(std::string_view text) {
    JsonResult result;
    try {
        result.value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        result.value.reset();
        result.error = engine::log::excerpt(e.what()); // the parser quotes the text it read
    }
    return result;
}

const nlohmann::json* findPath(const nlohmann::json& root, std::initializer_list<std::string_view> path) {
    const nlohmann::json* at = &root;
    for (const auto name : path) {
        if (!at->is_object()) return nullptr;
        const auto found = at->find(name);
        if (found == at->end()) return nullptr;
        at = &*found;
    }
    return at;
}

std::optional<std::string> textAt(const nlohmann::json& root, std::initializer_list<std::string_view> path) {
    const auto* at = findPath(root, path);
    if (!at || !at->is_string()) return std::nullopt;
    return at->get<std::string>();
}

std::optional<double> numberAt(const nlohmann::json& root, std::initializer_list<std::string_view> path) {
    const auto* at = findPath(root, path);
    if (!at || !at->is_number()) return std::nullopt;
    return at->get<double>();
}

} // namespace engine::net
