// Overview pages of a generated asset folder, for reviewing the art: each sheet with its frames laid out at
// full size and named, each animation sequence in playing order, and every interface frame.
#pragma once

#include <filesystem>

namespace assetgen {

// Reads the sheets and descriptions in assetDir and writes the pages into pageDir:
// sheet_<name>.png, sequences_<name>.png, pictures.png and interface.png, drawn at `scale` (1: full size).
// Returns false when an input is missing.
bool writeContactSheets(const std::filesystem::path& assetDir, const std::filesystem::path& pageDir, double scale = 1.0);

}  // namespace assetgen
