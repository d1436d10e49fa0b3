// Reading the generated asset folder in the content tests.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace assettest {

inline std::filesystem::path assetDir() { return VELMAR_ASSET_DIR; }

// The parsed JSON file, or nothing when it is missing or broken.
std::optional<nlohmann::json> loadJson(const std::filesystem::path& path);

struct ImageSize {
    int width = 0, height = 0;
};
// Decodes the image through SDL_image; nothing when it cannot be read.
std::optional<ImageSize> imageSize(const std::filesystem::path& path);

std::string hdpiName(const std::string& fileName);

std::string readBytes(const std::filesystem::path& path);

}  // namespace assettest
