/*
 * Computes the largest uniform scale at which the content still fits the output, then centres it.
 */
#include "engine/display/render/letterbox.hpp"

#include <algorithm>

namespace engine {

Letterbox fitLetterbox(int contentWidth, int contentHeight, int outputWidth, int outputHeight) {
    // Sizes below 1 count as 1, so no division here meets zero.
    const float cw = static_cast<float>(std::max(contentWidth, 1));
    const float ch = static_cast<float>(std::max(contentHeight, 1));
    const float ow = static_cast<float>(std::max(outputWidth, 1));
    const float oh = static_cast<float>(std::max(outputHeight, 1));
    Letterbox box;
    box.scale = std::min(ow / cw, oh / ch);
    box.offsetX = (ow - cw * box.scale) * 0.5f;
    box.offsetY = (oh - ch * box.scale) * 0.5f;
    // Content 100x100 in output 200x100 gives scale 1, offsetX 50 and visible {-50, 0, 200, 100}.
    box.visible = {-box.offsetX / box.scale, -box.offsetY / box.scale, ow / box.scale, oh / box.scale};
    return box;
}

} // namespace engine
