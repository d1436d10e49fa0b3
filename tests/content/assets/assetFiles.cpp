/*
 * Reads JSON, image sizes and raw bytes for the asset tests, reporting a JSON or image failure as
 * an empty optional.
 */
#include "assetFiles.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace assettest {

std::optional<nlohmann::json> loadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    // The false turns parse exceptions off, so broken JSON comes back as a discarded value.
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

std::optional<ImageSize> imageSize(const std::filesystem::path& path) {
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> surface(IMG_Load(path.c_str()));
    if (!surface) return std::nullopt;
    return ImageSize{surface->w, surface->h};
}

std::string hdpiName(const std::string& fileName) {
    // Splits at the last dot, which the name must have: a.b.png becomes a.b-hdpi.png.
    const auto dot = fileName.rfind('.');
    return fileName.substr(0, dot) + "-hdpi" + fileName.substr(dot);
}

// An unreadable file gives an empty string, the same as an empty file.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace assettest
