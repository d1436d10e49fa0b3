#pragma once
// The Power Spell gestures' fixed paths (gesturesLoader): one polyline per element, as offsets from
// where the finger goes down (y grows downwards), with the template picture, its size and where
// point 1 lies inside it.

#include "engine/display/geometry.hpp"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

struct GesturePath {
    std::vector<engine::Vec2> points;
    std::string image;
    float imageWidth = 0;
    float imageHeight = 0;
    engine::Vec2 ref{};
};

using GestureTable = std::map<std::string, GesturePath, std::less<>>;

// The four paths by element word; built once.
const GestureTable& loadGestures();
// The element's path, or null for an unknown element.
const GesturePath* gesturePath(std::string_view element);

} // namespace velmar
