#pragma once
// Keeping an object whole inside the visible area, where a long translation or a touch near an edge
// would push it off.

namespace engine {
class DisplayObject;
} // namespace engine

namespace velmar {

// Moves the object sideways so its box stands `margin` inside the visible area's left and right edges
// (its left edge wins when it is wider than the room). Its parent is taken to be unscaled.
void keepOnScreen(engine::DisplayObject& object, double margin);

} // namespace velmar
