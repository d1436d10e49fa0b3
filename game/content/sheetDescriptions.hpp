#pragma once
// The sheet descriptions: one per sheet module ("animation_hero", "imagesheet_static"), read from
// "<module>.json" beside the sheet picture "<module>.png" and loaded once per run, so that every
// loader shares one object and an in-place sort done by one is seen by the next.

#include "engine/display/imageSheet.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace velmar {

using SheetDescription = engine::SheetDescription;

// The shared description of a module; nullptr (with an ERROR line) when its file is missing or
// broken. A failed read is tried again at the next request.
std::shared_ptr<SheetDescription> sheetDescription(std::string_view module);

// The folder the descriptions are read from: the game's asset folder unless set.
std::filesystem::path sheetDescriptionFolder();
void setSheetDescriptionFolder(std::filesystem::path folder);
// Forgets every loaded description (the next request reads the file again).
void forgetSheetDescriptions();

// The picture of a module: the module's name followed by ".png".
std::string sheetImageName(std::string_view module);

// Sorts the frames in place by name, ascending, comparing byte by byte; frameInfo entries follow
// their frames to the new positions. Sorting a sorted description changes nothing.
void sortFramesByName(SheetDescription& description);

} // namespace velmar
