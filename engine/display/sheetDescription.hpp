#pragma once
// Reading sheet descriptions from their JSON form:
//   {"spriteInfo": {"frames": [{"name", "x", "y", "width", "height",
//                               "sourceX", "sourceY", "sourceWidth", "sourceHeight"}, ...],
//                   "sheetContentWidth": W, "sheetContentHeight": H},
//    "frameInfo": {"<file name>": position, ...}}
// x, y, width and height are required; the source fields default to an untrimmed frame; numbers
// may have fractions. Every size and position lies within maxSheetSide. Failures are returned (and
// logged) as "<file>: <field>: <problem>", or "<file>:<line>:<column>: <problem>" for broken text;
// never thrown.

#include "engine/data/result.hpp"
#include "engine/display/imageSheet.hpp"

#include <filesystem>
#include <string_view>

namespace engine {

// The largest sheet side and frame coordinate a description may give, in content units.
inline constexpr double maxSheetSide = 4096;

Result<SheetDescription> parseSheetDescription(std::string_view json, std::string_view label = "sheet description");
Result<SheetDescription> loadSheetDescription(const std::filesystem::path& file);

} // namespace engine
