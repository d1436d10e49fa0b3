// Frames of the effect, drop, interface-animation, archer, arrow and fortification sheets.
#pragma once

#include "tools/assetgen/sheetBuilder.hpp"

#include <optional>
#include <string_view>

namespace assetgen {

Painter effectFramePainter(std::string_view sheet, int index, int count, int width, int height);

// Frames whose trimmed rectangle is fixed rather than found: the archer's frames (40 high), the first
// lightning frame (96 high), the standing walls (untrimmed) and the wall's rubble.
std::optional<Rect> effectFrameTrim(std::string_view sheet, int index, int width, int height);

// The archer seen from behind, aiming `degrees` off vertical (negative to the left); `drawn` before release.
void drawArcher(cairo_t* cr, double w, double h, double degrees, bool drawn);
// An arrow pointing up, centred in w x h, in the look of an element word ("regular", "fire", ...).
void drawArrow(cairo_t* cr, double w, double h, std::string_view kind, int frame);
// A hammer centred on (cx, cy), `size` long, turned by `angle` radians.
void drawHammer(cairo_t* cr, double cx, double cy, double size, double angle);
// A fortification at damage stage 1 to 4 (4: destroyed).
void drawFortification(cairo_t* cr, std::string_view kind, int stage, double w, double h);

}  // namespace assetgen
