// The separate image files: backgrounds, the splash, help and card pictures, masks, shadows, gesture
// templates and panel ornaments.
#pragma once

#include "tools/assetgen/sheetBuilder.hpp"

#include <string>

namespace assetgen {

Painter pictureFilePainter(const std::string& name, int width, int height);

}  // namespace assetgen
