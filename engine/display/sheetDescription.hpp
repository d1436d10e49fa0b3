#pragma once
// Reading sheet descriptions from their JSON form:
//   {"spriteInfo": {"frames": [{"name", "x", "y", "width", "height",
//                               "sourceX", "sourceY", "sourceWidth", "sourceHeight"}, ...],
//                   "sheetContentWidth": W, "sheetContentHeight": H},
//    "frameInfo": {"<file name>": position, ...}}
// x, y, width and height are required; the source fields default to an untrimmed frame; numbers
// may have fractions. Failures are returned (and logged), never thrown.

#include "engine/display/imageSheet.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct SheetDescriptionResult {
    std::optional<SheetDescription> description;
    std::string error; // empty on success
    explicit operator bool() const { return description.has_value(); }
};

SheetDescriptionResult parseSheetDescription(std::string_view json, std::string_view label = "sheet description");
SheetDescriptionResult loadSheetDescription(const std::filesystem::path& file);

} // namespace engine
