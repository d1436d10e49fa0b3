/*
 * Draws on a caller's cairo context, in its user units with y growing downwards, from vector paths
 * and from noise sampled pixel by pixel. The small shapes combine: elementMark calls flame,
 * snowflake or drop, and drawWithStatus scatters the same shapes over a figure it has recoloured
 * in an offscreen group. The three panels clip to a rounded rectangle and fill it through
 * texturedRect. Variation comes from seeds, frame numbers or phases passed in, so no state is kept
 * here between calls. Several shapes append to the current path, so come in with no path pending.
 */
#include "tools/assetgen/artKit.hpp"

#include "tools/assetgen/palette.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace p = palette;

// Matching is exact and case-sensitive. Every word other than the three tested gives Fire, so
// "fire" needs no test of its own, and an empty word or the status "freeze" gives Fire too.
Element elementOf(std::string_view word) {
    if (word == "ice") return Element::Ice;
    if (word == "lightning") return Element::Lightning;
    if (word == "poison") return Element::Poison;
    return Element::Fire;
}

Rgba elementColor(Element e) {
    switch (e) {
        case Element::Fire: return p::FIRE;
        case Element::Ice: return p::ICE;
        case Element::Lightning: return p::LIGHTNING_VIOLET;
        case Element::Poison: return p::POISON;
    }
    // Reached only by a value outside the four enumerators; Fire is the fallback, as in elementOf.
    return p::FIRE;
}

Rgba elementCore(Element e) {
    switch (e) {
        case Element::Fire: return p::FIRE_CORE;
        case Element::Ice: return p::ICE_CORE;
        // Lightning swaps roles compared with the other elements: the plain LIGHTNING colour is
        // its core, while elementColor gives the violet.
        case Element::Lightning: return p::LIGHTNING;
        case Element::Poison: return p::POISON_CORE;
    }
    return p::FIRE_CORE;
}

Rgba elementDark(Element e) {
    switch (e) {
        case Element::Fire: return p::FIRE_DARK;
        case Element::Ice: return p::ICE_DARK;
        // The same literal outlines the lightning mark in elementMark; change both together to
        // keep them matched.
        case Element::Lightning: return hex(0x3b2a8a);
        case Element::Poison: return p::POISON_DARK;
    }
    return p::FIRE_DARK;
}

// Stacks three tongues on the same base point, dark to bright, each drawn over the last. The sine
// repeats for each whole step of phase, so callers may pass values above 1. The tip leans at most
// a quarter of w to either side.
void flame(cairo_t* cr, double x, double y, double w, double h, double phase, double alpha) {
    const double sway = std::sin(phase * 2 * M_PI) * w * 0.25;
    auto tongue = [&](double scale, const Rgba& c) {
        const double hw = w * 0.5 * scale, hh = h * scale;
        cairo_move_to(cr, x - hw, y);
        // The tip takes the full sway and the nearby control points half of it, while the base
        // stays put, so the flame bends instead of sliding. Sway isn't scaled with the tongue, so
        // all three tips lean by the same distance.
        cairo_curve_to(cr, x - hw * 1.1, y - hh * 0.45, x - hw * 0.2 + sway * 0.5, y - hh * 0.6, x + sway, y - hh);
        cairo_curve_to(cr, x + hw * 0.3 + sway * 0.5, y - hh * 0.55, x + hw * 1.1, y - hh * 0.4, x + hw, y);
        // The base is rounded: with both control points 0.18 hh below y, the curve dips 0.135 hh
        // under the standing point.
        cairo_curve_to(cr, x + hw * 0.6, y + hh * 0.18, x - hw * 0.6, y + hh * 0.18, x - hw, y);
        cairo_close_path(cr);
        setColor(cr, withAlpha(c, c.a * alpha));
        cairo_fill(cr);
    };
    tongue(1.0, withAlpha(p::FIRE_DARK, 0.85));
    tongue(0.8, p::FIRE);
    tongue(0.5, p::FIRE_CORE);
}

// Draws one upright arm with two barbs and repeats it at 60-degree steps. The barbs leave the
// spine at 0.55 r and end at 0.8 r, so the spine's end is the farthest point from the centre.
void snowflake(cairo_t* cr, double cx, double cy, double r, const Rgba& color, double lineWidth) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    setColor(cr, color);
    cairo_set_line_width(cr, lineWidth);
    for (int i = 0; i < 6; ++i) {
        // The inner save and restore undo each rotation; without them the angles would add up (0,
        // 60, 180, ...) and the arms would no longer be evenly spread.
        cairo_save(cr);
        cairo_rotate(cr, i * M_PI / 3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -r);
        cairo_move_to(cr, 0, -r * 0.55);
        cairo_line_to(cr, -r * 0.25, -r * 0.8);
        cairo_move_to(cr, 0, -r * 0.55);
        cairo_line_to(cr, r * 0.25, -r * 0.8);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void bolt(cairo_t* cr, double x1, double y1, double x2, double y2, double jag, std::uint32_t seed, double width,
          const Rgba& glowColor, const Rgba& core) {
    Random r(seed);
    const int segments = 7;
    std::vector<std::pair<double, double>> pts;
    const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    // Unit normal of the line, along which the points are pushed sideways. When both ends coincide
    // it is zero, which avoids a division by zero and collapses the bolt to one point.
    const double nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
    for (int i = 0; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        // The two ends get no offset, so the bolt meets the requested points exactly; only the six
        // points between them are jagged.
        const double off = (i == 0 || i == segments) ? 0 : r.range(-jag, jag);
        pts.push_back({x1 + dx * t + nx * off, y1 + dy * t + ny * off});
    }
    // Strokes the same points three times: a wide faint glow, the glow colour, then a thin core on
    // top. For width 2 the strokes are 6.4, 3.2 and 1.2 wide.
    for (int pass = 0; pass < 3; ++pass) {
        cairo_move_to(cr, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].first, pts[i].second);
        const double w = pass == 0 ? width * 3.2 : (pass == 1 ? width * 1.6 : width * 0.6);
        setColor(cr, pass == 0 ? withAlpha(glowColor, 0.35) : (pass == 1 ? glowColor : core));
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
}

// The tip lies 1.6 r above cy and the bottom 1.1 r below it, so the shape is 2.7 r tall and not
// centred on cy.
void drop(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
    cairo_move_to(cr, cx, cy - r * 1.6);
    cairo_curve_to(cr, cx + r * 0.4, cy - r * 0.9, cx + r, cy - r * 0.4, cx + r, cy + r * 0.1);
    // With y downwards, the sweep from 0 to pi runs along the underside, from the right end of the
    // first curve to the left start of the second.
    cairo_arc(cr, cx, cy + r * 0.1, r, 0, M_PI);
    cairo_curve_to(cr, cx - r, cy - r * 0.4, cx - r * 0.4, cy - r * 0.9, cx, cy - r * 1.6);
    cairo_close_path(cr);
    fillStroke(cr, color, darker(color, 0.55), std::max(0.6, r * 0.15));
    circle(cr, cx - r * 0.35, cy - r * 0.15, r * 0.25, hex(0xffffff, 0.7));
}

void elementMark(cairo_t* cr, Element e, double cx, double cy, double r) {
    switch (e) {
        case Element::Fire:
            // The flame stands on its base, so it is lowered to centre it: base at cy + 0.75 r,
            // height 1.7 r, tip at cy - 0.95 r. The fixed phase gives a still flame leaning right.
            flame(cr, cx, cy + r * 0.75, r * 1.2, r * 1.7, 0.15);
            break;
        case Element::Ice:
            // The darker flake goes first at twice the line width, leaving a rim 0.07 r wide on
            // each side of the pale one.
            snowflake(cr, cx, cy, r * 0.9, darker(p::ICE_DARK, 0.3), r * 0.28);
            snowflake(cr, cx, cy, r * 0.9, p::ICE_CORE, r * 0.14);
            break;
        case Element::Lightning: {
            cairo_move_to(cr, cx + r * 0.25, cy - r);
            cairo_line_to(cr, cx - r * 0.55, cy + r * 0.1);
            cairo_line_to(cr, cx - r * 0.02, cy + r * 0.1);
            cairo_line_to(cr, cx - r * 0.3, cy + r);
            cairo_line_to(cr, cx + r * 0.6, cy - r * 0.2);
            cairo_line_to(cr, cx + r * 0.05, cy - r * 0.2);
            cairo_close_path(cr);
            fillStroke(cr, p::LIGHTNING, hex(0x3b2a8a), r * 0.12);
            break;
        }
        case Element::Poison:
            // Lowered by 0.25 r because the drop reaches farther up than down; it then spans about
            // 0.74 r above cy to 0.93 r below, with room for the bubbles beside the tip.
            drop(cr, cx, cy + r * 0.25, r * 0.62, p::POISON);
            circle(cr, cx + r * 0.62, cy - r * 0.55, r * 0.18, p::POISON_CORE, p::POISON_DARK, r * 0.06);
            circle(cr, cx - r * 0.6, cy - r * 0.72, r * 0.12, p::POISON_CORE, p::POISON_DARK, r * 0.05);
            break;
    }
}

void drawWithStatus(cairo_t* cr, std::string_view status, const Box& box, int frame,
                    const std::function<void(cairo_t*)>& figure) {
    // The figure is recoloured with its own shading kept: the hue and saturation of the status colour over
    // the figure's lightness, limited to the figure's own pixels.
    Rgba tint{0, 0, 0, 0}, light{0, 0, 0, 0};
    // Each look moves the figure far in hue or lightness so that it reads on every kind, the red devil and
    // the blue ice monster included: burning glows yellow-orange, frost whitens, poison turns a sickly green.
    if (status == "fire") {
        tint = hex(0xffa830, 0.85);
        light = hex(0xffc050, 0.86);
    } else if (status == "ice") {
        tint = hex(0xbfefff, 0.9);
        light = hex(0xf4fdff, 0.5);
    } else if (status == "poison") {
        tint = hex(0x3ad84a, 0.85);
        light = hex(0xb8ff70, 0.1);
    } else if (status == "freeze") {
        tint = hex(0x8fe6ff, 0.9);
        light = hex(0xf0fcff, 0.4);
    }
    // The figure is captured once in a group because its pixels serve twice: as the picture to
    // recolour and, through their alpha, as the mask that cuts the result out.
    cairo_push_group(cr);
    figure(cr);
    cairo_pattern_t* shape = cairo_pop_group(cr);
    // "bare" and any unknown status leave the tint transparent, so the figure is painted as it
    // came and no overlay branch below matches.
    if (tint.a <= 0) {
        cairo_set_source(cr, shape);
        cairo_paint(cr);
    } else {
        cairo_push_group(cr);
        cairo_set_source(cr, shape);
        cairo_paint(cr);
        // This operator takes hue and saturation from the tint and keeps the lightness beneath.
        // The paint floods the whole group, empty pixels included, which is why the mask below is
        // needed.
        cairo_set_operator(cr, CAIRO_OPERATOR_HSL_COLOR);
        setColor(cr, tint);
        cairo_paint(cr);
        // Screen can only brighten, so it lifts dark areas that the tint alone would leave dark.
        cairo_set_operator(cr, CAIRO_OPERATOR_SCREEN);
        setColor(cr, light);
        cairo_paint(cr);
        cairo_pattern_t* tinted = cairo_pop_group(cr);
        // Popping the group brought back the caller's operator; OVER is set so that the masked
        // result blends normally whatever that was.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source(cr, tinted);
        cairo_mask(cr, shape);
        cairo_pattern_destroy(tinted);
    }
    cairo_pattern_destroy(shape);

    // The seed depends only on the frame and the length of the status name, so a frame redraws
    // identically. Adding or reordering draws from r shifts all later ones in that branch.
    Random r(static_cast<std::uint32_t>(frame) * 7919u + static_cast<std::uint32_t>(status.size()) * 104729u);
    const double unit = std::min(box.w, box.h);
    if (status == "fire") {
        // Tongues of flame along the top of the figure and at its sides.
        for (int i = 0; i < 4; ++i) {
            const double fx = box.x + box.w * (0.18 + 0.22 * i) + r.range(-1, 1) * unit * 0.04;
            // Tongues 0 and 2 stand near the top, 1 and 3 near mid-height; the differing phases
            // keep them from swaying in step.
            const double fy = box.y + box.h * (i % 2 ? 0.45 : 0.2) + r.range(-1, 1) * unit * 0.03;
            flame(cr, fx, fy, unit * 0.22, unit * (0.3 + 0.12 * r.next()), (frame * 0.37 + i * 0.29), 0.9);
        }
        for (int i = 0; i < 3; ++i)
            circle(cr, box.x + box.w * r.next(), box.y - unit * 0.05 + box.h * 0.3 * r.next(), unit * 0.025,
                   withAlpha(p::FIRE_CORE, 0.9));
    } else if (status == "ice") {
        for (int i = 0; i < 4; ++i) {
            const double sx = box.x + box.w * (0.1 + 0.8 * r.next());
            const double sy = box.y + box.h * (0.1 + 0.75 * r.next());
            snowflake(cr, sx, sy, unit * 0.07, withAlpha(p::ICE_CORE, 0.95), std::max(0.5, unit * 0.018));
        }
        // Icicles hanging under the figure's middle.
        for (int i = 0; i < 3; ++i) {
            const double ix = box.x + box.w * (0.3 + 0.2 * i);
            const double iy = box.y + box.h * 0.55;
            polygonPath(cr, {{ix - unit * 0.03, iy}, {ix + unit * 0.03, iy}, {ix, iy + unit * 0.12}});
            fillStroke(cr, withAlpha(p::ICE_CORE, 0.85), withAlpha(p::ICE_DARK, 0.8), 0.5);
        }
    } else if (status == "poison") {
        for (int i = 0; i < 5; ++i) {
            const double bx = box.x + box.w * (0.15 + 0.7 * r.next());
            // Height follows the frame, not the random draws: each bubble climbs 0.13 of its path
            // a frame and wraps. For frame 5 and i = 2, 0.65 + 0.42 = 1.07 wraps to 0.07, back
            // near the start.
            const double rise = std::fmod(frame * 0.13 + i * 0.21, 1.0);
            const double by = box.y + box.h * (0.5 - 0.6 * rise);
            circle(cr, bx, by, unit * (0.025 + 0.03 * r.next()), withAlpha(p::POISON_CORE, 0.85),
                   withAlpha(p::POISON_DARK, 0.9), 0.5);
        }
        drop(cr, box.x + box.w * (0.3 + 0.4 * r.next()), box.y + box.h * 0.78, unit * 0.045, p::POISON);
    } else if (status == "freeze") {
        // The figure stands in a block of ice.
        const double pad = unit * 0.06;
        roundedRect(cr, box.x - pad, box.y - pad, box.w + 2 * pad, box.h + 2 * pad, unit * 0.08);
        cairo_pattern_t* g = cairo_pattern_create_linear(box.x, box.y, box.x + box.w, box.y + box.h);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.92, 0.99, 1.0, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 0.62, 0.88, 1.0, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.45, 0.75, 0.95, 0.55);
        cairo_set_source(cr, g);
        // Preserves the path so that the stroke below outlines the same block.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColor(cr, withAlpha(p::ICE_DARK, 0.9));
        cairo_set_line_width(cr, std::max(0.8, unit * 0.025));
        cairo_stroke(cr);
        for (int i = 0; i < 3; ++i) {
            const double lx = box.x + box.w * (0.15 + 0.3 * i);
            line(cr, lx, box.y + box.h * 0.05, lx + box.w * 0.12, box.y + box.h * 0.35, std::max(0.6, unit * 0.02),
                 hex(0xffffff, 0.75));
        }
    }
}

// The clip gives the texture its rounded corners, and is dropped before the outline so that it
// can't shave the stroke. Inset by half a unit, the 1-unit outline stays inside the rectangle.
void woodPanel(cairo_t* cr, double x, double y, double w, double h, double radius, std::uint32_t seed) {
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, radius);
    cairo_clip(cr);
    texturedRect(cr, x, y, w, h, [=](double u, double v) {
        // Scaling u down and v up stretches the noise along x, giving long horizontal grain.
        const double grain = fractalNoise(u * 0.35, v * 4.0, 14, seed, 3);
        const double rings = 0.5 + 0.5 * std::sin((u * 0.08 + grain * 6.0) * M_PI);
        // Dark seams 0.9 high fall every 14 units of v itself, not of v - y, so their place in the
        // panel depends on its y.
        const double plank = std::fmod(v, 14.0) < 0.9 ? 0.55 : 1.0;
        const double k = (0.72 + 0.28 * rings) * plank;
        return PixelColor{0.55 * k, 0.35 * k, 0.19 * k};
    });
    verticalGradientRect(cr, x, y, w, h, hex(0xffffff, 0.12), hex(0x000000, 0.25));
    cairo_restore(cr);
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
    fillStroke(cr, {0, 0, 0, 0}, p::WOOD_DARK, 1.0);
}

void stonePanel(cairo_t* cr, double x, double y, double w, double h, double radius, std::uint32_t seed) {
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, radius);
    cairo_clip(cr);
    texturedRect(cr, x, y, w, h, [=](double u, double v) {
        const double n = fractalNoise(u, v, 12, seed, 4);
        // Staggered blocks with dark mortar.
        const double rowH = 16;
        const int row = static_cast<int>(std::floor((v - y) / rowH));
        // Odd rows shift by 18, half of a 36-unit block, so the vertical joints alternate.
        const double off = (row % 2) * 18;
        // 360 and 320 are whole multiples of 36 and 16, so they keep the pattern in place while
        // holding the fmod arguments positive. In row 1 at u - x = 18, 396 mod 36 is 0: a joint.
        const double bu = std::fmod(u - x + off + 360, 36.0), bv = std::fmod(v - y + 320, rowH);
        const bool mortar = bu < 1.2 || bv < 1.2;
        const double k = mortar ? 0.45 : 0.62 + 0.35 * n;
        return PixelColor{0.56 * k, 0.55 * k, 0.53 * k};
    });
    verticalGradientRect(cr, x, y, w, h, hex(0xffffff, 0.1), hex(0x000000, 0.3));
    cairo_restore(cr);
    roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
    fillStroke(cr, {0, 0, 0, 0}, p::STONE_DARK, 1.0);
}

void parchmentPanel(cairo_t* cr, double x, double y, double w, double h, double radius, std::uint32_t seed) {
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, radius);
    cairo_clip(cr);
    texturedRect(cr, x, y, w, h, [=](double u, double v) {
        const double n = fractalNoise(u, v, 20, seed, 4);
        const double edge = std::min({u - x, x + w - u, v - y, y + h - v});
        // Darkens towards the nearest straight side: brightness factor 0.7 at the edge, 0.85 at 7
        // units in, 1 from 14 on. The clamp also covers samples just past the side, which
        // texturedRect's rounding up can produce.
        const double burn = std::clamp(edge / 14.0, 0.0, 1.0);
        const double k = (0.82 + 0.18 * n) * (0.7 + 0.3 * burn);
        return PixelColor{0.93 * k, 0.85 * k, 0.66 * k};
    });
    cairo_restore(cr);
}

void goldFrame(cairo_t* cr, double x, double y, double w, double h, double radius, double width) {
    // A stroke straddles its path, so insetting by half the width keeps the gold band within the
    // rectangle. The two thin strokes below then edge it outside and inside.
    roundedRect(cr, x + width / 2, y + width / 2, w - width, h - width, radius);
    cairo_pattern_t* g = cairo_pattern_create_linear(x, y, x, y + h);
    cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 0.93, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0.35, 0.91, 0.7, 0.24);
    cairo_pattern_add_color_stop_rgb(g, 0.7, 0.62, 0.4, 0.1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.7, 0.3);
    cairo_set_source(cr, g);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_pattern_destroy(g);
    roundedRect(cr, x + 0.3, y + 0.3, w - 0.6, h - 0.6, radius + width / 3);
    fillStroke(cr, {0, 0, 0, 0}, p::GOLD_DARK, 0.6);
    roundedRect(cr, x + width - 0.2, y + width - 0.2, w - 2 * width + 0.4, h - 2 * width + 0.4,
                std::max(0.0, radius - width / 2));
    fillStroke(cr, {0, 0, 0, 0}, withAlpha(p::GOLD_DARK, 0.8), 0.5);
}

void goldRivets(cairo_t* cr, double x, double y, double w, double h, double inset, double r) {
    const double xs[] = {x + inset, x + w - inset};
    const double ys[] = {y + inset, y + h - inset};
    for (double cx : xs)
        for (double cy : ys) {
            circle(cr, cx, cy, r, p::GOLD, p::GOLD_DARK, 0.5);
            circle(cr, cx - r * 0.3, cy - r * 0.3, r * 0.35, p::GOLD_LIGHT);
        }
}

void orb(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
    // The bright end is a small circle up and left of the centre but fully inside the orb, so the
    // gradient covers the whole disc and reads as light from the upper left.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    const Rgba hi = lighter(color, 0.6), lo = darker(color, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, color.r, color.g, color.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    ellipse(cr, cx - r * 0.3, cy - r * 0.45, r * 0.35, r * 0.2, hex(0xffffff, 0.55));
}

void goldCoin(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The shifted dark ellipse is the coin's thickness; it makes the coin reach 1.18 ry below cy.
    ellipse(cr, cx, cy + ry * 0.18, rx, ry, p::GOLD_DARK);
    ellipse(cr, cx, cy, rx, ry, p::GOLD, p::GOLD_DARK, std::max(0.5, rx * 0.1));
    ellipse(cr, cx, cy, rx * 0.68, ry * 0.68, {0, 0, 0, 0}, withAlpha(p::GOLD_DARK, 0.7), std::max(0.4, rx * 0.08));
    ellipse(cr, cx - rx * 0.3, cy - ry * 0.35, rx * 0.3, ry * 0.2, withAlpha(p::GOLD_LIGHT, 0.9));
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, const Rgba& fill,
          const Rgba& outline, double lineWidth) {
    for (int i = 0; i < points * 2; ++i) {
        // Starts straight up and alternates outer and inner radius: 5 points give 10 vertices, 36
        // degrees apart.
        const double a = -M_PI / 2 + i * M_PI / points;
        const double rr = i % 2 ? inner : outer;
        const double px = cx + std::cos(a) * rr, py = cy + std::sin(a) * rr;
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
    fillStroke(cr, fill, outline, lineWidth);
}

void texturedRect(cairo_t* cr, double x, double y, double w, double h,
                  const std::function<PixelColor(double u, double v)>& colorAt, double resolution) {
    // Render at the context's device scale so the "-hdpi" set gets a sharper texture of the same look.
    double sx = 1, sy = 1;
    // Only sx is used, from the vector (1, 1), so the texture's pixel size matches the context
    // when it has equal axis scales and no rotation.
    cairo_user_to_device_distance(cr, &sx, &sy);
    const double scale = std::max(std::fabs(sx), 0.1) * resolution;
    // Rounds up and keeps at least one pixel: w = 10.3 at scale 1 gives 11 pixels, so the fill can
    // pass the edge by less than a texture pixel. The panels' clip hides that.
    const int pw = std::max(1, static_cast<int>(std::ceil(w * scale)));
    const int ph = std::max(1, static_cast<int>(std::ceil(h * scale)));
    Surface tex = newSurface(pw, ph);
    // Samples pixel centres in the caller's coordinates, so colorAt sees positions in user units
    // whatever the scale, and a pattern keeps its size when the texture gets finer.
    paintPixels(tex.get(), [&](int px, int py) { return colorAt(x + (px + 0.5) / scale, y + (py + 0.5) / scale); });
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_set_source_surface(cr, tex.get(), 0, 0);
    cairo_rectangle(cr, 0, 0, pw, ph);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace assetgen
