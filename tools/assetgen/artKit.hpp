// Drawing pieces shared by the sprites, the interface and the pictures: element marks, flames, frost,
// the status-effect looks of the enemies, and the wood, stone, gold and parchment materials.
#pragma once

#include "tools/assetgen/canvas.hpp"

#include <functional>
#include <string_view>

namespace assetgen {

enum class Element { Fire, Ice, Lightning, Poison };
Element elementOf(std::string_view word);  // "fire", "ice", "lightning", "poison"
Rgba elementColor(Element e);
Rgba elementCore(Element e);
Rgba elementDark(Element e);

// A flame tongue standing on (x, y) with the given width and height; phase in [0, 1) makes it flicker.
void flame(cairo_t* cr, double x, double y, double w, double h, double phase, double alpha = 1.0);
// A six-armed ice crystal.
void snowflake(cairo_t* cr, double cx, double cy, double r, const Rgba& color, double lineWidth);
// A jagged bolt from (x1, y1) to (x2, y2).
void bolt(cairo_t* cr, double x1, double y1, double x2, double y2, double jag, std::uint32_t seed, double width,
          const Rgba& glowColor, const Rgba& core);
// A poison drop with a highlight.
void drop(cairo_t* cr, double cx, double cy, double r, const Rgba& color);
// The element's mark centred on (cx, cy) within radius r (used by icons and buttons).
void elementMark(cairo_t* cr, Element e, double cx, double cy, double r);

// Draws `figure` with a status look: "bare" plain; "fire" burning; "ice" frosted and slowed; "poison" sickly
// with bubbles; "freeze" encased in ice. `box` is the figure's rough extent for the overlays.
struct Box {
    double x, y, w, h;
};
void drawWithStatus(cairo_t* cr, std::string_view status, const Box& box, int frame,
                    const std::function<void(cairo_t*)>& figure);

// Interface materials. Each fills the rounded rectangle and leaves the middle readable for text.
void woodPanel(cairo_t* cr, double x, double y, double w, double h, double radius, std::uint32_t seed);
void stonePanel(cairo_t* cr, double x, double y, double w, double h, double radius, std::uint32_t seed);
void parchmentPanel(cairo_t* cr, double x, double y, double w, double h, double radius, std::uint32_t seed);
void goldFrame(cairo_t* cr, double x, double y, double w, double h, double radius, double width);
void goldRivets(cairo_t* cr, double x, double y, double w, double h, double inset, double r);
// A round gem-like orb in an element colour (spell buttons).
void orb(cairo_t* cr, double cx, double cy, double r, const Rgba& color);
void goldCoin(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, const Rgba& fill,
          const Rgba& outline, double lineWidth);
// A textured fill of a rectangle from a per-pixel function, drawn through an image surface at the
// context's scale so that both image sets get the same texture.
void texturedRect(cairo_t* cr, double x, double y, double w, double h,
                  const std::function<PixelColor(double u, double v)>& colorAt, double resolution = 1.0);

}  // namespace assetgen
