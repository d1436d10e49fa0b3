#pragma once
// A bitmap mask: where the mask picture is white the masked object shows, where it is black it is
// hidden (grey shows partly); everything outside the mask picture is hidden.
// Placement: the mask picture is centred on the object's box centre (a group's origin, for groups),
// moved by maskX/maskY and scaled by maskScaleX/maskScaleY, all in the object's local coordinates.

#include "engine/display/displayObject.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class AssetStore;
class Bitmap;

class Mask {
public:
    // The mask from a picture file; nullptr (logged) when it cannot be read, so objects stay unmasked.
    static std::shared_ptr<const Mask> create(AssetStore& assets, std::string_view file);
    // From a loaded picture (its luminance is the mask).
    static std::shared_ptr<const Mask> fromBitmap(const Bitmap& bitmap);

    Mask(int pixelWidth, int pixelHeight, float scale, std::vector<std::uint8_t> coverage);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    float scale() const { return scale_; }
    float contentWidth() const { return static_cast<float>(width_) / scale_; }
    float contentHeight() const { return static_cast<float>(height_) / scale_; }
    // 0 (hidden) to 255 (shown); 0 outside the picture.
    std::uint8_t coverageAt(int px, int py) const {
        if (px < 0 || py < 0 || px >= width_ || py >= height_) return 0;
        return coverage_[static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(px)];
    }

private:
    int width_;
    int height_;
    float scale_;
    std::vector<std::uint8_t> coverage_;
};

// The point the mask picture is centred on, in the object's local coordinates (before maskX/maskY).
Vec2 maskCenter(const DisplayObject& object);
// Mask picture pixels to the object's local coordinates.
Affine maskToLocal(const DisplayObject& object, const Mask& mask);
// How much of the object shows at a content point (0 hidden .. 1 shown); 1 for unmasked objects.
float maskCoverageAt(const DisplayObject& object, Vec2 content);

} // namespace engine
