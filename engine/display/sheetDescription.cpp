#include "engine/display/sheetDescription.hpp"

#include "engine/display/displayLog.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace engine {

namespace {

using nlohmann::json;

SheetDescriptionResult failure(std::string_view label, std::string message) {
    SheetDescriptionResult result;
    result.error = std::string(label) + ": " + message;
    display::displayLog.error("{}", result.error);
    return result;
}

// Reads a number field; false when present but not a number, or absent while required.
bool readNumber(const json& object, const char* key, double& out, bool required) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return !required;
    if (!it->is_number()) return false;
    out = it->get<double>();
    return true;
}

} // namespace

SheetDescriptionResult parseSheetDescription(std::string_view text, std::string_view label) {
    const json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) return failure(label, "not valid JSON");
    if (!root.is_object()) return failure(label, "the top level is not an object");

    // The layout sits under "spriteInfo"; a bare layout at the top level is accepted too.
    const json* info = &root;
    if (const auto it = root.find("spriteInfo"); it != root.end()) {
        if (!it->is_object()) return failure(label, "\"spriteInfo\" is not an object");
        info = &*it;
    }
    const auto frames = info->find("frames");
    if (frames == info->end() || !frames->is_array()) return failure(label, "\"frames\" is missing or not a list");

    SheetDescription description;
    SheetLayout& layout = description.spriteInfo;
    if (!readNumber(*info, "sheetContentWidth", layout.sheetContentWidth, false) ||
        !readNumber(*info, "sheetContentHeight", layout.sheetContentHeight, false)) {
        return failure(label, "\"sheetContentWidth\"/\"sheetContentHeight\" must be numbers");
    }
    layout.frames.reserve(frames->size());
    std::size_t position = 0;
    for (const json& f : *frames) {
        ++position;
        if (!f.is_object()) return failure(label, "frame " + std::to_string(position) + " is not an object");
        SheetFrame frame;
        if (const auto name = f.find("name"); name != f.end() && !name->is_null()) {
            if (!name->is_string()) return failure(label, "frame " + std::to_string(position) + ": \"name\" is not text");
            frame.name = name->get<std::string>();
        }
        for (const auto& [key, field, required] :
             {std::tuple{"x", &frame.x, true}, std::tuple{"y", &frame.y, true}, std::tuple{"width", &frame.width, true},
              std::tuple{"height", &frame.height, true}, std::tuple{"sourceX", &frame.sourceX, false},
              std::tuple{"sourceY", &frame.sourceY, false}, std::tuple{"sourceWidth", &frame.sourceWidth, false},
              std::tuple{"sourceHeight", &frame.sourceHeight, false}}) {
            if (!readNumber(f, key, *field, required)) {
                return failure(label, "frame " + std::to_string(position) + ": \"" + key + "\" is missing or not a number");
            }
        }
        if (frame.width < 0 || frame.height < 0 || frame.sourceWidth < 0 || frame.sourceHeight < 0) {
            return failure(label, "frame " + std::to_string(position) + " has a negative size");
        }
        layout.frames.push_back(std::move(frame));
    }

    if (const auto it = root.find("frameInfo"); it != root.end() && !it->is_null()) {
        if (!it->is_object()) return failure(label, "\"frameInfo\" is not an object");
        for (const auto& [file, index] : it->items()) {
            if (!index.is_number_integer() || index.get<long long>() < 1 ||
                index.get<long long>() > static_cast<long long>(layout.frames.size())) {
                return failure(label, "\"frameInfo\" entry \"" + file + "\" is not a frame position");
            }
            description.frameInfo.emplace(file, static_cast<std::size_t>(index.get<long long>()));
        }
    }
    SheetDescriptionResult result;
    result.description = std::move(description);
    return result;
}

SheetDescriptionResult loadSheetDescription(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return failure(file.string(), "cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parseSheetDescription(text.str(), file.string());
}

} // namespace engine
