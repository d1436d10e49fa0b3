/*
 * Shifts an object sideways just far enough to bring its box within the visible width.
 */
#include "game/foundation/onScreen.hpp"

#include "game/foundation/velmar.hpp"

#include "engine/display/displayObject.hpp"

namespace velmar {

void keepOnScreen(engine::DisplayObject& object, double margin) {
    const engine::Rect box = object.localBox();
    const double left = object.localToContent({box.x, box.y}).x;
    const double right = left + box.w;
    const double visibleLeft = VELMAR.x + margin;
    const double visibleRight = VELMAR.x + VELMAR.width - margin;
    double shift = 0;
    if (right > visibleRight) shift = visibleRight - right;
    // Tested last so the left edge wins: with room from 10 to 310, a box from 0 to 400 first gets
    // -90, then 10.
    if (left + shift < visibleLeft) shift = visibleLeft - left;
    object.x += static_cast<float>(shift);
}

} // namespace velmar
