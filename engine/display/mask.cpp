/*
 * Turns a picture into a grid of coverage values and tells how much of a masked object shows at a
 * point. Pixels are reduced to coverage once, at load. A lookup then chains the mask's placement
 * with the object's world transform and inverts the result, to get from a content point back to a
 * mask pixel.
 */
#include "engine/display/mask.hpp"

#include "engine/display/assetStore.hpp"
#include "engine/display/bitmap.hpp"
#include "engine/display/displayLog.hpp"

#include <cmath>

namespace engine {

Mask::Mask(int pixelWidth, int pixelHeight, float scale, std::vector<std::uint8_t> coverage)
    : width_(pixelWidth), height_(pixelHeight), scale_(scale > 0.0f ? scale : 1.0f), coverage_(std::move(coverage)) {
    // coverageAt checks only width and height, so a buffer of the wrong length must reset both to
    // 0; the mask then hides everything.
    if (coverage_.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
        width_ = height_ = 0;
        coverage_.clear();
    }
}

std::shared_ptr<const Mask> Mask::fromBitmap(const Bitmap& bitmap) {
    SDL_Surface* s = bitmap.surface();
    if (!s || bitmap.isPlaceholder()) return nullptr;
    const int w = s->w, h = s->h;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch because a surface may pad them beyond w * 4 bytes.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < w; ++x) {
            // RGBA32 is byte order R, G, B, A; transparent pixels hide.
            const std::uint8_t* p = row + x * 4;
            // The weights add up to 1000, so white stays 255. Opaque red gives 76, and at alpha
            // 128 its coverage drops to 38.
            const int luminance = (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
            coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(luminance * p[3] / 255);
        }
    }
    SDL_UnlockSurface(s);
    return std::make_shared<const Mask>(w, h, bitmap.scale(), std::move(coverage));
}

std::shared_ptr<const Mask> Mask::create(AssetStore& assets, std::string_view file) {
    const auto bitmap = assets.image(file);
    if (!bitmap) {
        display::displayLog.error("Mask picture missing: {}; the object stays unmasked", file);
        return nullptr;
    }
    return fromBitmap(*bitmap);
}

Vec2 maskCenter(const DisplayObject& object) {
    if (dynamic_cast<const Group*>(&object)) return {0.0f, 0.0f};
    const Vec2 o = object.boxOrigin();
    return {o.x + object.width() * 0.5f, o.y + object.height() * 0.5f};
}

Affine maskToLocal(const DisplayObject& object, const Mask& mask) {
    const Vec2 c = maskCenter(object);
    const float inv = 1.0f / mask.scale();
    // Applied right to left: centre the picture on the origin, scale pixels to local units, then
    // move to the object's centre. An unscaled 200 x 100 pixel mask of scale 2 spans 100 x 50
    // units, so its first pixel lies at (-50, -25) from that centre.
    return Affine::translation(c.x + object.maskX, c.y + object.maskY) *
           Affine::scaling(object.maskScaleX * inv, object.maskScaleY * inv) *
           Affine::translation(-0.5f * static_cast<float>(mask.pixelWidth()),
                               -0.5f * static_cast<float>(mask.pixelHeight()));
}

float maskCoverageAt(const DisplayObject& object, Vec2 content) {
    if (!object.mask) return 1.0f;
    const Affine toMask = (object.worldTransform() * maskToLocal(object, *object.mask)).inverse();
    // Flooring keeps a point at -0.3 outside the mask as pixel -1; a plain cast would round it to
    // pixel 0.
    const Vec2 p = toMask.apply(content);
    return static_cast<float>(object.mask->coverageAt(static_cast<int>(std::floor(p.x)),
                                                      static_cast<int>(std::floor(p.y)))) / 255.0f;
}

} // namespace engine
