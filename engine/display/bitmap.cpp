#include "engine/display/bitmap.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

namespace {
std::uint64_t nextBitmapId() {
    // Counting starts at 1, so 0 is not handed out as an id; the atomic keeps ids distinct across
    // threads.
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}
} // namespace

UniqueSurface makeRgbaSurface(int width, int height) {
    UniqueSurface surface(SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32,
                                                         SDL_PIXELFORMAT_RGBA32));
    if (surface) SDL_FillRect(surface.get(), nullptr, 0);
    return surface;
}

Bitmap::Bitmap(UniqueSurface surface, float scale, bool placeholder)
    : surface_(std::move(surface)), scale_(scale > 0.0f ? scale : 1.0f), placeholder_(placeholder),
      id_(nextBitmapId()) {}

std::shared_ptr<Bitmap> Bitmap::fromSurface(UniqueSurface surface, float scale) {
    if (!surface) return placeholder(1.0f, 1.0f);
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        UniqueSurface converted(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) return placeholder(static_cast<float>(surface->w) / scale, static_cast<float>(surface->h) / scale);
        surface = std::move(converted);
    }
    return std::make_shared<Bitmap>(std::move(surface), scale, false);
}

std::shared_ptr<Bitmap> Bitmap::placeholder(float width, float height) {
    // Checked before any conversion: NaN fails every comparison and becomes 1.
    const auto bounded = [](float size) { return size >= 1.0f ? std::min(size, maxPlaceholderSize) : 1.0f; };
    const float w = bounded(width);
    const float h = bounded(height);
    // A 4096 x 100 request gets scale 0.25 and a 1024 x 25 surface, which still reports 4096 x 100
    // content units.
    const float scale = std::min(1.0f, maxPlaceholderPixels / std::max(w, h));
    const int pixelsWide = std::max(1, static_cast<int>(std::ceil(w * scale)));
    const int pixelsHigh = std::max(1, static_cast<int>(std::ceil(h * scale)));
    UniqueSurface surface = makeRgbaSurface(pixelsWide, pixelsHigh);
    if (surface) SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 0, 255, 255));
    // If SDL could not make the surface, the bitmap still exists but reports zero pixels.
    return std::make_shared<Bitmap>(std::move(surface), scale, true);
}

} // namespace engine
