// The bitmap font sheet "animation_font": 71 glyphs, 31 units high, drawn in gold from the title font.
#pragma once

#include "tools/assetgen/sheetBuilder.hpp"

#include <filesystem>
#include <string>

namespace assetgen {

// The font file of a game font name in dataDir/fonts.json; empty when the table or the name is missing.
std::string fontFile(const std::filesystem::path& dataDir, const std::string& fontName);

SheetSpec fontSheetSpec(const std::filesystem::path& dataDir);

// The title font's file, for drawing lettering on pictures; set by the first fontSheetSpec or fontFile call.
std::string titleFontFile(const std::filesystem::path& dataDir = VELMAR_DATA_DIR);

}  // namespace assetgen
