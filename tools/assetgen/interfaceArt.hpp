// The frames of the shared interface sheet: buttons, plates, popups, HUD pieces, icons, portraits,
// achievement card frames and particle pictures, in wood, stone and gold.
#pragma once

#include "tools/assetgen/sheetBuilder.hpp"

#include <optional>
#include <string>

namespace assetgen {

// The painter of an interface picture by its file name; unknown names get a plain gold-framed plate.
Painter interfaceFramePainter(const std::string& name, int width, int height);

// Buttons and plates keep their full size (the button builder sizes buttons by the trimmed rectangle).
std::optional<Rect> interfaceFrameTrim(const std::string& name, int width, int height);

}  // namespace assetgen
