#pragma once
// Fitting the content area into an output: uniform scale, centred, borders on two sides.

#include "engine/display/geometry.hpp"

namespace engine {

struct Letterbox {
    float scale = 1.0f;   // output pixels per content unit
    float offsetX = 0.0f; // output pixel of content x 0
    float offsetY = 0.0f;
    Rect visible;         // the whole output in content units

    Affine contentToOutput() const { return {scale, 0.0f, 0.0f, scale, offsetX, offsetY}; }
    Vec2 outputToContent(Vec2 pixel) const { return {(pixel.x - offsetX) / scale, (pixel.y - offsetY) / scale}; }
};

Letterbox fitLetterbox(int contentWidth, int contentHeight, int outputWidth, int outputHeight);

} // namespace engine
