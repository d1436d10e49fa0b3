/*
 * Draws the buttons, banners, icons and HUD pieces of the interface with cairo and chooses the
 * drawing by image file name. Small helpers paint shapes in frame units, larger ones build planks,
 * spheres and tiles from them, and a table of lambdas turns them into complete images.
 * interfaceFramePainter looks in that table first, then tries names built from an element, then
 * single names and prefixes, and falls back to a plain plank. Painters receive the context and the
 * frame size when they are called, so choosing one draws nothing. interfaceFrameTrim answers
 * separately, from the same names, which images keep their full frame.
 */
#include "tools/assetgen/interfaceArt.hpp"

#include "tools/assetgen/artKit.hpp"
#include "tools/assetgen/effectArt.hpp"
#include "tools/assetgen/enemyArt.hpp"
#include "tools/assetgen/fontSheet.hpp"
#include "tools/assetgen/palette.hpp"

#include <cmath>
#include <functional>
#include <map>

namespace assetgen {

namespace p = palette;

namespace {

// With a start position of 0, rfind can match only at the very beginning, so the rest of the
// string is not searched. An empty prefix matches everything.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }
// The length test has to come first: for a string shorter than the suffix the unsigned subtraction
// would wrap to a huge position, and compare would throw std::out_of_range.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// A wooden button or plate with a gold frame and a darker inset where the label goes.
void plank(cairo_t* cr, double x, double y, double w, double h, std::uint32_t seed, bool inset = true) {
    // The corner radius follows the height up to a limit of 10, so a plate 20 high gets 6 and one
    // 40 high gets 10 instead of 12. Wood and gold frame share this radius, which keeps their
    // corners on the same curve.
    const double r = std::min(h * 0.3, 10.0);
    woodPanel(cr, x, y, w, h, r, seed);
    if (inset) {
        // The inset lies 6 units inside the plate, and its radius shrinks by 4 to follow the outer
        // corner. The lower limit of 1 matters for flat plates: a height of 10 gives r = 3, and r
        // - 4 would be negative.
        roundedRect(cr, x + 6, y + 6, w - 12, h - 12, std::max(1.0, r - 4));
        fillStroke(cr, hex(0x2a1808, 0.45), hex(0x000000, 0.25), 0.8);
    }
    // Drawn last so that the metal covers the edge of the wood. The thickness is 9% of the height
    // held between 2 and 4: a height of 20 gives 2 instead of 1.8, 30 gives 2.7, and 60 gives 4
    // instead of 5.4.
    goldFrame(cr, x, y, w, h, r, std::max(2.0, std::min(4.0, h * 0.09)));
}

void wings(cairo_t* cr, double x, double cy, double dir, double len, double h) {
    // Gold feathered flourish reaching out from (x, cy) in direction dir (-1 left, 1 right).
    for (int k = 0; k < 4; ++k) {
        const double l = len * (1 - k * 0.18), hh = h * (0.5 - k * 0.08);
        cairo_move_to(cr, x, cy - hh * 0.3 + k * 2);
        // The upper edge runs out to the tip at x + dir * l and the next curve brings the lower
        // edge back. The control points stay between root and tip horizontally, so len is the true
        // reach apart from half the outline.
        cairo_curve_to(cr, x + dir * l * 0.4, cy - hh, x + dir * l * 0.8, cy - hh * 0.9, x + dir * l, cy - hh * 0.4 + k * 3);
        cairo_curve_to(cr, x + dir * l * 0.7, cy - hh * 0.2 + k * 2, x + dir * l * 0.4, cy + k, x, cy + hh * 0.3 + k * 2);
        cairo_close_path(cr);
        fillStroke(cr, mix(p::GOLD_LIGHT, p::GOLD, k * 0.3), p::GOLD_DARK, 0.8);
    }
}

// centeredText takes neither font nor size, so both have to be set on the context first. The font
// stays set on the context after the call.
void title(cairo_t* cr, const std::string& text, double cx, double cy, double size, const Rgba& fill,
           const Rgba& outline, double outlineWidth) {
    setFontFile(cr, titleFontFile(), size);
    centeredText(cr, text, cx, cy, fill, outline, outlineWidth);
}

// The tick is one open path stroked twice, a wide ink line and then a narrower coloured one. The
// ink shows as a rim of (0.34 - 0.2) / 2 = 0.07 of s on either side, 1.4 units for s = 20.
void checkMark(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    cairo_move_to(cr, cx - s * 0.5, cy);
    cairo_line_to(cr, cx - s * 0.12, cy + s * 0.4);
    cairo_line_to(cr, cx + s * 0.55, cy - s * 0.45);
    setColor(cr, p::INK);
    cairo_set_line_width(cr, s * 0.34);
    // The preserving stroke keeps the path for the second pass; a plain cairo_stroke would clear
    // it and the coloured line would not appear.
    cairo_stroke_preserve(cr);
    setColor(cr, c);
    cairo_set_line_width(cr, s * 0.2);
    cairo_stroke(cr);
}

// Two diagonals cross at (cx, cy): d = -1 gives the one rising to the right, d = 1 the one falling
// to the right. Ink and colour are finished for one bar before the next begins, so the second bar
// lies on top with its ink rim crossing the first.
void crossMark(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    for (int k = 0; k < 2; ++k) {
        const double d = k ? 1 : -1;
        line(cr, cx - s * 0.45, cy - d * s * 0.45, cx + s * 0.45, cy + d * s * 0.45, s * 0.34, p::INK);
        line(cr, cx - s * 0.45, cy - d * s * 0.45, cx + s * 0.45, cy + d * s * 0.45, s * 0.2, c);
    }
}

// Two mirrored curves run from the bottom tip at cy + 0.45 s to the notch at cy - 0.3 s and back.
// The control points lie 0.9 s to the side, but the curve itself reaches only about 0.52 s, so the
// heart is roughly 1.04 s wide. Callers can therefore pass nearly the frame width as s.
void heart(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    cairo_move_to(cr, cx, cy + s * 0.45);
    cairo_curve_to(cr, cx - s * 0.9, cy - s * 0.1, cx - s * 0.45, cy - s * 0.75, cx, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 0.45, cy - s * 0.75, cx + s * 0.9, cy - s * 0.1, cx, cy + s * 0.45);
    cairo_close_path(cr);
    // The outline is 8% of the size but at least 0.8 units, so hearts smaller than 10 units keep a
    // visible edge.
    fillStroke(cr, c, p::INK, std::max(0.8, s * 0.08));
    ellipse(cr, cx - s * 0.28, cy - s * 0.25, s * 0.14, s * 0.09, hex(0xffffff, 0.6));
}

// Common base of the round shop and spell icons: shadow, orb, the caller's mark, then the gold
// rim, which covers a mark that runs to the edge. The mark receives the centre and 0.6 of the
// radius; a 40 by 40 frame gives r = 18 and a mark radius of 10.8. It is called before this
// function returns and is not stored, so callers may capture their context by reference.
void sphereIcon(cairo_t* cr, double w, double h, const Rgba& color, const std::function<void(double, double, double)>& mark) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 2;
    // The shadow sits 1.5 units lower than the orb, which fits in the 2 units that r leaves free
    // at the frame's edge.
    circle(cr, cx, cy + 1.5, r, hex(0x000000, 0.3));
    orb(cr, cx, cy, r, color);
    mark(cx, cy, r * 0.6);
    circle(cr, cx, cy, r - 1, {0, 0, 0, 0}, p::GOLD, 2.2);
    circle(cr, cx, cy, r + 0.2, {0, 0, 0, 0}, p::GOLD_DARK, 0.8);
}

// Size comes from the width alone while the position uses both sides, so the badge suits roughly
// square icons. In a 50 by 50 frame its centre is (36, 35) and s is 11, so it spans 25 to 47
// across and 24 to 47.1 down. It goes on after sphereIcon, since it overlaps the rim.
void resistBadge(cairo_t* cr, double w, double h) {
    // A small steel shield in the lower right: the enemy resists this.
    const double sx = w * 0.72, sy = h * 0.7, s = w * 0.22;
    cairo_move_to(cr, sx - s, sy - s);
    cairo_line_to(cr, sx + s, sy - s);
    cairo_curve_to(cr, sx + s, sy + s * 0.2, sx + s * 0.4, sy + s * 0.8, sx, sy + s * 1.1);
    cairo_curve_to(cr, sx - s * 0.4, sy + s * 0.8, sx - s, sy + s * 0.2, sx - s, sy - s);
    cairo_close_path(cr);
    fillStroke(cr, p::STEEL, p::INK, 1.2);
    line(cr, sx, sy - s * 0.8, sx, sy + s * 0.8, s * 0.25, p::STEEL_DARK);
}

// Fills the whole frame with opaque colour, a quarter of the tint in the middle fading to near
// black. On a square tile the corners are 0.71 w from the centre and the gradient ends at 0.75 w,
// so the darkening continues right into the corners.
void darkTile(cairo_t* cr, double w, double h, const Rgba& tint) {
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 1, w / 2, h / 2, w * 0.75);
    const Rgba a = mix(hex(0x3a2e24), tint, 0.25), b = hex(0x120c08);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The context holds its own reference to a pattern set as its source, so this gives up just
    // the one from creation. Leaving it out would leak a pattern per drawing.
    cairo_pattern_destroy(g);
}

// Strokes are centred on their path: the gold line, 2 wide and inset by 1, covers units 0 to 2
// from the edge. The dark line covers 0 to 0.6 and therefore has to come second.
void framedTile(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    fillStroke(cr, {0, 0, 0, 0}, p::GOLD, 2);
    cairo_rectangle(cr, 0.3, 0.3, w - 0.6, h - 0.6);
    fillStroke(cr, {0, 0, 0, 0}, p::GOLD_DARK, 0.6);
}

// Builds a picture for one element in a fixed order: tinted background, subject, frame. The frame
// comes last because subjects may run past the edge. A value of `what` that matches no branch
// leaves a framed, empty tile.
void elementPicture(cairo_t* cr, const std::string& what, Element e, double w, double h) {
    darkTile(cr, w, h, elementColor(e));
    const double cx = w / 2, cy = h / 2;
    if (what == "arrow_icon") {
        cairo_save(cr);
        // Points pass through these transforms from the last to the first: the arrow's box of 12
        // by 0.84 h is first moved so that its middle is at the origin, then turned 45 degrees
        // clockwise, then placed at the tile's centre. In another order the arrow would swing
        // around its corner instead of its middle.
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, M_PI / 4);
        cairo_translate(cr, -6, -h * 0.42);
        // The element's numeric value is the index here, so the order of these names has to follow
        // the order of the Element enumerators, and a new element needs an entry.
        const char* kinds[] = {"fire", "ice", "lightning", "poison"};
        drawArrow(cr, 12, h * 0.84, kinds[static_cast<int>(e)], 1);
        cairo_restore(cr);
    } else if (what == "aoe") {
        ellipse(cr, cx, cy + h * 0.18, w * 0.4, h * 0.16, withAlpha(elementColor(e), 0.45), elementColor(e), 1.5);
        elementMark(cr, e, cx, cy - h * 0.05, w * 0.25);
    } else if (what == "special") {
        // The element's own effect on a foe: a burning knight, a frozen skeleton, a poisoned runner, and a
        // bolt leaping between two skeletons.
        glow(cr, cx, cy + h * 0.1, w * 0.5, withAlpha(elementColor(e), 0.55));
        // Places an enemy frame scaled so that its full height becomes `size`. The point that
        // lands on (x, y) is the middle of the frame's width, sortPoint units above its bottom:
        // with a frame 64 high, sortPoint 10 and size 32, the scale is 0.5 and row 54 falls on y.
        // An unknown kind is skipped, leaving the background and glow.
        const auto foe = [&](const char* kind, const char* look, double x, double y, double size) {
            const EnemyKind* k = findEnemyKind(kind);
            if (!k) return;
            const double s = size / k->frameHeight;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, s, s);
            cairo_translate(cr, -k->frameWidth / 2.0, -(k->frameHeight - k->sortPoint));
            // The frozen look asks for the freeze animation with a count of 1; the other looks
            // take the movement animation with the kind's own count. The painter is given the
            // unscaled frame size, because the context already does the scaling.
            const bool frozen = std::string(look) == "freeze";
            enemyFramePainter(*k, look, frozen ? "freeze" : "movement", 1, frozen ? 1 : k->movementFrames)(
                cr, k->frameWidth, k->frameHeight);
            cairo_restore(cr);
        };
        // The third number is the row where the sort point lands, the fourth the height of the
        // whole frame. Heights above h, such as 1.25 h for the runner, make the enemy's frame
        // larger than the tile, so its outer parts fall outside.
        if (e == Element::Fire) foe("knight", "fire", cx, h * 0.9, h * 0.95);
        if (e == Element::Ice) foe("skeleton", "freeze", cx, h * 0.92, h * 1.05);
        if (e == Element::Poison) foe("runner", "poison", cx, h * 0.95, h * 1.25);
        if (e == Element::Lightning) {
            foe("skeleton", "bare", cx - w * 0.24, h * 0.95, h * 0.8);
            foe("skeleton", "bare", cx + w * 0.24, h * 0.95, h * 0.8);
            // The bolt ends exactly where the two glows are centred, 0.24 w either side of the
            // middle at 0.45 h, so the glows cover its ends. Moving a skeleton means changing its
            // call, the bolt's end and the glow together.
            bolt(cr, cx - w * 0.24, h * 0.45, cx + w * 0.24, h * 0.45, 4, 9, 1.3, p::LIGHTNING_VIOLET, p::LIGHTNING);
            glow(cr, cx - w * 0.24, h * 0.45, w * 0.14, withAlpha(p::LIGHTNING_CORE, 0.9));
            glow(cr, cx + w * 0.24, h * 0.45, w * 0.14, withAlpha(p::LIGHTNING_CORE, 0.9));
        }
    } else if (what == "critical") {
        star(cr, cx, cy, w * 0.42, w * 0.18, 8, elementColor(e), p::INK, 1);
        star(cr, cx, cy, w * 0.22, w * 0.1, 8, elementCore(e), {0, 0, 0, 0}, 0);
    } else if (what == "power") {
        // Twelve rays stand 30 degrees apart, running from 0.2 to 0.46 of the tile's sides. The
        // glow is painted after them and reaches 0.35 w, so it softens their inner ends before the
        // element's mark goes on top.
        for (int k = 0; k < 12; ++k) {
            const double a = k * M_PI / 6;
            line(cr, cx + std::cos(a) * w * 0.2, cy + std::sin(a) * h * 0.2, cx + std::cos(a) * w * 0.46,
                 cy + std::sin(a) * h * 0.46, 1.6, withAlpha(elementCore(e), 0.8));
        }
        glow(cr, cx, cy, w * 0.35, withAlpha(elementColor(e), 0.8));
        elementMark(cr, e, cx, cy, w * 0.28);
    }
    framedTile(cr, w, h);
}

// The centres lie at 0.1, 0.3, 0.5, 0.7 and 0.9 of the width. `full` changes only the colours, so
// the two resistance images have their stars in identical places.
void stars(cairo_t* cr, double w, double h, bool full) {
    for (int k = 0; k < 5; ++k) {
        const double cx = w * (0.1 + 0.2 * k), cy = h / 2;
        star(cr, cx, cy, h * 0.46, h * 0.2, 5, full ? p::GOLD : hex(0x3a342c), full ? p::GOLD_DARK : hex(0x807868), 0.8);
    }
}

void bannerPlate(cairo_t* cr, double w, double h, std::uint32_t seed) {
    // Ribbon tails behind, then a framed wooden plate.
    for (int s = -1; s <= 1; s += 2) {
        // The tail runs from 4 to 24 units from the frame's side and its outer end is notched 8
        // units inwards, at 12. The plate starts at 16 and is drawn afterwards, so it hides the
        // inner end and 12 units of ribbon remain in view.
        const double x0 = s < 0 ? 4 : w - 4, x1 = s < 0 ? 24 : w - 24;
        polygonPath(cr, {{x0, h * 0.3}, {x1, h * 0.3}, {x1, h * 0.85}, {x0, h * 0.85}, {x0 + -s * 8, h * 0.58}});
        fillStroke(cr, hex(0x8e1c1c), p::INK, 1);
    }
    plank(cr, 16, 4, w - 32, h - 8, seed);
}

void ornamentBand(cairo_t* cr, double w, double h) {
    // Gold scrollwork along the top with a crest in the middle; the rest stays open.
    const double y = h * 0.3;
    line(cr, 8, y, w - 8, y, 3, p::GOLD_DARK);
    line(cr, 8, y, w - 8, y, 1.6, p::GOLD);
    for (int s = -1; s <= 1; s += 2) {
        for (int k = 0; k < 3; ++k) {
            // The loops stand at 0.14, 0.26 and 0.38 of the width from the middle and are mirrored
            // by s. With y pointing down, the arc from pi to 2 pi is the upper half of the circle,
            // so the arches open downwards. The first, of radius 8 around y + 8, just touches the
            // bar.
            const double x = w / 2 + s * (w * 0.14 + k * w * 0.12);
            // cairo_arc joins an existing current point to its start with a straight line, so the
            // path is emptied first.
            cairo_new_path(cr);
            cairo_arc(cr, x, y + 8, 8 - k, M_PI, 2 * M_PI);
            setColor(cr, p::GOLD);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        cairo_move_to(cr, w / 2 + s * w * 0.45, y);
        cairo_curve_to(cr, w / 2 + s * w * 0.47, y + h * 0.3, w / 2 + s * w * 0.4, y + h * 0.5, w / 2 + s * w * 0.46, h - 6);
        setColor(cr, p::GOLD);
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
    }
    // Crest.
    const double cx = w / 2, cy = y + 4;
    // The crest is painted after the bar and the scrollwork because it covers the middle of the
    // bar.
    cairo_move_to(cr, cx - 14, cy - 12);
    cairo_line_to(cr, cx + 14, cy - 12);
    cairo_curve_to(cr, cx + 14, cy + 6, cx + 6, cy + 14, cx, cy + 20);
    cairo_curve_to(cr, cx - 6, cy + 14, cx - 14, cy + 6, cx - 14, cy - 12);
    fillStroke(cr, p::ROYAL, p::GOLD, 2);
    star(cr, cx, cy, 6, 2.5, 5, p::GOLD, {0, 0, 0, 0}, 0);
}

void hudPlate(cairo_t* cr, double w, double h) {
    // Parchment inside a gold rim: the HUD writes its label and figures on it in black.
    roundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    // The rounded outline is already the current path here, and creating or setting a source does
    // not disturb it. cairo_fill_preserve then keeps it, so the gold rim follows exactly the same
    // shape. With a radius of h / 2 - 1 on a height of h - 2 the ends are full half circles.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.96, 0.90, 0.74);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.84, 0.74, 0.54);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_source_rgba(cr, p::GOLD.r, p::GOLD.g, p::GOLD.b, p::GOLD.a);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // A pale sheen over the upper half, from 3 units below the top to h / 2. It lies over the
    // parchment and inside the rim.
    roundedRect(cr, 3, 3, w - 6, h / 2 - 3, h / 4);
    fillStroke(cr, hex(0xffffff, 0.25), {0, 0, 0, 0}, 0);
}

void liquidBall(cairo_t* cr, double w, double h, const Rgba& c) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 1;
    // The bright start of the gradient is shifted 0.3 r up and to the left, while the outer circle
    // matches the ball, so the light seems to come from the upper left and the edge darkens all
    // round.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 1, cx, cy, r);
    const Rgba hi = lighter(c, 0.45), lo = darker(c, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Four bubbles step to the right by 0.27 r from -0.4 r to 0.41 r, alternating between 0.3 r
    // and 0.15 r below the middle.
    for (int k = 0; k < 4; ++k) circle(cr, cx - r * 0.4 + k * r * 0.27, cy + r * (0.3 - 0.15 * (k % 2)), r * 0.08, hex(0xffffff, 0.35));
}

// Drawn in fixed units, so the hand does not grow with the frame. The turn of -0.6 radians about
// (2, 2) swings the wrist to the lower right: the sleeve's corner (9, 38) lands near (31, 28) and
// (-5, 38) near (19, 36). A smaller frame would cut the sleeve, and moving the origin would move
// the fingertip away from the corner.
void hand(cairo_t* cr, double w, double h) {
    // A pointing hand whose fingertip is the top-left corner.
    cairo_save(cr);
    cairo_translate(cr, 2, 2);
    cairo_rotate(cr, -0.6);
    const Rgba skin = hex(0xf2c9a0);
    capsule(cr, 0, 2, 0, 16, 6, skin, p::INK, 1);
    roundedRect(cr, -6, 13, 16, 18, 6);
    fillStroke(cr, skin, p::INK, 1);
    for (int k = 0; k < 3; ++k) capsule(cr, 3 + k * 3.5, 14, 4 + k * 3.5, 20, 3.5, skin, p::INK, 0.7);
    roundedRect(cr, -5, 30, 14, 8, 2);
    fillStroke(cr, hex(0x2f6b3a), p::INK, 1);
    cairo_restore(cr);
    (void)w;
    (void)h;
}

// Chooses a particle drawing by its name without extension. A name that matches no branch leaves
// the image empty, so a new particle needs a branch here as well as an entry in the list at the
// end of interfaceFramePainter.
void particle(cairo_t* cr, const std::string& base, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    if (base == "fireball") {
        glow(cr, cx, cy, r, hex(0xff7a20, 0.95));
        circle(cr, cx, cy, r * 0.45, p::FIRE_CORE);
    } else if (base == "flame") {
        flame(cr, cx, h - 3, w * 0.7, h * 0.85, 0.2);
    } else if (base == "swamp") {
        ellipse(cr, cx, cy, r * 0.95, r * 0.6, withAlpha(p::POISON_DARK, 0.75));
        ellipse(cr, cx, cy, r * 0.7, r * 0.4, withAlpha(p::POISON, 0.7));
        circle(cr, cx - r * 0.3, cy - r * 0.1, r * 0.14, p::POISON_CORE, p::POISON_DARK, 0.6);
        circle(cr, cx + r * 0.35, cy + r * 0.05, r * 0.1, p::POISON_CORE, p::POISON_DARK, 0.6);
    } else if (base == "ice_tail") {
        glow(cr, cx, cy, r, hex(0xc8f4ff, 0.9));
        snowflake(cr, cx, cy, r * 0.6, hex(0xffffff), 1.2);
    } else if (base == "snow") {
        glow(cr, cx, cy, r, hex(0xffffff, 0.6));
        snowflake(cr, cx, cy, r * 0.75, hex(0xffffff), 1.0);
    } else if (base == "smoke") {
        Random rr(77);
        for (int k = 0; k < 5; ++k)
            glow(cr, cx + rr.range(-r * 0.3, r * 0.3), cy + rr.range(-r * 0.3, r * 0.3), r * rr.range(0.5, 0.8),
                 hex(0x7a746e, 0.45));
    }
}

void cardFrame(cairo_t* cr, double w, double h, const Rgba& metal) {
    const Rgba hi = lighter(metal, 0.5), lo = darker(metal, 0.45);
    for (int k = 0; k < 2; ++k) {
        roundedRect(cr, 1.5 + k * 3, 1.5 + k * 3, w - 3 - k * 6, h - 3 - k * 6, 5 - k);
        fillStroke(cr, {0, 0, 0, 0}, k ? hi : metal, k ? 1.2 : 3);
    }
    roundedRect(cr, 0.4, 0.4, w - 0.8, h - 0.8, 6);
    fillStroke(cr, {0, 0, 0, 0}, lo, 0.8);
    for (int sy = 0; sy < 2; ++sy)
        for (int sx = 0; sx < 2; ++sx) star(cr, 5 + sx * (w - 10), 5 + sy * (h - 10), 4, 1.6, 4, hi, lo, 0.5);
    // A crest at the bottom.
    ellipse(cr, w / 2, h - 5, 9, 4.5, metal, lo, 0.8);
    star(cr, w / 2, h - 5, 3.5, 1.4, 5, hi, {0, 0, 0, 0}, 0);
}

using FramePaint = std::function<void(cairo_t*, double, double)>;

// The table is built on the first call and kept for the life of the program, so the returned
// reference stays valid. Keys are complete file names with their extension, and a lookup with
// another extension fails. The entries capture nothing and can be copied out freely. If a key were
// listed twice, the first entry would stay and the second be ignored.
const std::map<std::string, FramePaint>& framePainters() {
    static const std::map<std::string, FramePaint> table = {
        {"popup_background.jpg", [](cairo_t* cr, double w, double h) {
             // A dark stained-oak centre, so that the light question text on it reads well.
             woodPanel(cr, 0, 0, w, h, 12, 5);
             // A clip can only be made narrower until the state is restored, so save and restore
             // enclose it. It keeps both the grain and the shading, which is applied with
             // cairo_paint, inside the rounded centre.
             cairo_save(cr);
             roundedRect(cr, 10, 10, w - 20, h - 20, 8);
             cairo_clip(cr);
             texturedRect(cr, 10, 10, w - 20, h - 20, [](double u, double v) {
                 // Scaling u by 0.3 and v by 3 makes the noise change ten times faster along v
                 // than along u, which draws it out into long streaks of grain.
                 const double grain = fractalNoise(u * 0.3, v * 3.0, 16, 6, 3);
                 const double k = 0.8 + 0.2 * grain;
                 return PixelColor{0.25 * k, 0.16 * k, 0.1 * k};
             });
             // The shading is clear up to 0.2 h from the middle and grows to 35% black at 0.6 w;
             // beyond that radius the last colour continues.
             cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, h * 0.2, w / 2, h / 2, w * 0.6);
             cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
             cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.35);
             cairo_set_source(cr, g);
             cairo_paint(cr);
             cairo_pattern_destroy(g);
             cairo_restore(cr);
             // After the restore, so the clip no longer applies. The line covers 10.5 to 11.5
             // units from the side, just inside the edge of the dark centre.
             roundedRect(cr, 11, 11, w - 22, h - 22, 7);
             fillStroke(cr, {0, 0, 0, 0}, hex(0xc8a060, 0.6), 1);
             goldFrame(cr, 0, 0, w, h, 12, 4);
             goldRivets(cr, 0, 0, w, h, 6, 2.2);
         }},
        {"popup_ok_double_wings.png", [](cairo_t* cr, double w, double h) {
             // The length is chosen to end near the frame's side: starting at w / 2 - 24 and
             // reaching w / 2 - 26 puts the tip at x = 2. The disc is painted afterwards, over the
             // roots.
             wings(cr, w / 2 - 24, h / 2, -1, w / 2 - 26, h);
             wings(cr, w / 2 + 24, h / 2, 1, w / 2 - 26, h);
             circle(cr, w / 2, h / 2, h / 2 - 1, hex(0x2f7a2a), p::GOLD, 2.5);
             checkMark(cr, w / 2, h / 2, h * 0.45, hex(0xe8ffd8));
         }},
        {"popup_ok.png", [](cairo_t* cr, double w, double h) {
             plank(cr, 1, 1, w - 2, h - 2, 8, false);
             checkMark(cr, w / 2, h / 2, h * 0.5, hex(0x6ee05a));
         }},
        {"popup_cancel.png", [](cairo_t* cr, double w, double h) {
             plank(cr, 1, 1, w - 2, h - 2, 9, false);
             crossMark(cr, w / 2, h / 2, h * 0.45, hex(0xff6a5a));
         }},
        {"blank_button.jpg", [](cairo_t* cr, double w, double h) { plank(cr, 0, 0, w, h, 11); }},
        {"blank_back.jpg", [](cairo_t* cr, double w, double h) {
             plank(cr, 0, 0, w, h, 12);
             polygonPath(cr, {{8, h / 2}, {16, h / 2 - 6}, {16, h / 2 + 6}});
             fillStroke(cr, p::GOLD, p::GOLD_DARK, 0.8);
         }},
        {"blank_popup_continue.jpg", [](cairo_t* cr, double w, double h) { plank(cr, 0, 0, w, h, 13); }},
        {"blank_game_paused.jpg", [](cairo_t* cr, double w, double h) {
             stonePanel(cr, 0, 0, w, h, 8, 14);
             roundedRect(cr, 8, 8, w - 16, h - 16, 5);
             fillStroke(cr, hex(0x1a120c, 0.55), {0, 0, 0, 0}, 0);
             goldFrame(cr, 0, 0, w, h, 8, 3);
             goldRivets(cr, 0, 0, w, h, 5, 1.8);
         }},
        {"blank_achievement_earned.png", [](cairo_t* cr, double w, double h) { bannerPlate(cr, w, h, 15); }},
        {"blank_achievements_top.png", [](cairo_t* cr, double w, double h) { bannerPlate(cr, w, h, 16); }},
        {"options_top.png", [](cairo_t* cr, double w, double h) { bannerPlate(cr, w, h, 17); }},
        {"blank_shop_banner.png", [](cairo_t* cr, double w, double h) {
             bannerPlate(cr, w, h, 18);
             drawHammer(cr, 34, h / 2 + 2, 30, -0.4);
         }},
        {"button_center.png", [](cairo_t* cr, double w, double h) { plank(cr, 0, 0, w, h, 19); }},
        {"button_left_winged.png", [](cairo_t* cr, double w, double h) {
             // The wing starts at x = 22 and reaches x = 2. The plank begins at 16 and is drawn
             // second, so it hides the root and the feathers seem to come from behind the button.
             // The right-hand button mirrors this.
             wings(cr, 22, h / 2, -1, 20, h);
             plank(cr, 16, 0, w - 16, h, 20);
         }},
        {"button_right_winged.png", [](cairo_t* cr, double w, double h) {
             wings(cr, w - 22, h / 2, 1, 20, h);
             plank(cr, 0, 0, w - 16, h, 21);
         }},
        {"check_button.png", [](cairo_t* cr, double w, double h) {
             plank(cr, 1, 1, w - 2, h - 2, 22, false);
             checkMark(cr, w / 2, h / 2, h * 0.55, hex(0x6ee05a));
         }},
        {"uncheck_button.png", [](cairo_t* cr, double w, double h) { plank(cr, 1, 1, w - 2, h - 2, 23, true); }},
        {"top_credits.png", [](cairo_t* cr, double w, double h) { ornamentBand(cr, w, h); }},
        {"info_close.png", [](cairo_t* cr, double w, double h) {
             circle(cr, w / 2, h / 2, w / 2 - 1, hex(0x8e1c1c), p::GOLD, 2);
             crossMark(cr, w / 2, h / 2, w * 0.42, hex(0xffe8d0));
         }},
        {"level_number.png", [](cairo_t* cr, double w, double h) {
             bannerPlate(cr, w, h, 24);
         }},
        {"level_info_wings.png", [](cairo_t* cr, double w, double h) {
             wings(cr, w / 2 - 30, h / 2, -1, w / 2 - 34, h);
             wings(cr, w / 2 + 30, h / 2, 1, w / 2 - 34, h);
             star(cr, w / 2, h / 2, h * 0.45, h * 0.2, 8, p::GOLD, p::GOLD_DARK, 1);
         }},
        {"game_title.png", [](cairo_t* cr, double w, double h) {
             // A crossed sword and arrow on either side of the name, clear of its letters.
             setFontFile(cr, titleFontFile(), h * 0.55);
             // The extents depend on the font set just before, which has to match the size used
             // for the name below (0.55 h). If one size changes without the other, the emblems no
             // longer keep their distance from the letters.
             cairo_text_extents_t ext;
             cairo_text_extents(cr, "Velmar", &ext);
             // The emblems stand 24 units beyond the ends of the name but keep their centres at
             // least 14 units from the frame's side. In a frame 400 wide, a name of 200 gives
             // min(186, 124) = 124, and one of 400 gives 186.
             const double reach = std::min(w / 2 - 14, ext.width / 2 + 24);
             for (int side = -1; side <= 1; side += 2) {
                 cairo_save(cr);
                 cairo_translate(cr, w / 2 + side * reach, h * 0.42);
                 const double len = h * 0.2;
                 cairo_rotate(cr, 0.6);
                 line(cr, 0, -len, 0, len, 3.6, p::INK);
                 line(cr, 0, -len, 0, len, 2.2, p::STEEL_LIGHT);
                 line(cr, -5, len * 0.55, 5, len * 0.55, 3, p::GOLD);
                 // Rotations add up: 0.6 - 1.2 = -0.6, so the arrow leans as far to one side as
                 // the sword does to the other.
                 cairo_rotate(cr, -1.2);
                 line(cr, 0, -len, 0, len, 3.2, p::INK);
                 line(cr, 0, -len, 0, len, 1.8, p::WOOD_LIGHT);
                 polygonPath(cr, {{0, -len - 5}, {3.5, -len + 1}, {-3.5, -len + 1}});
                 fillStroke(cr, p::STEEL_LIGHT, p::INK, 0.8);
                 cairo_restore(cr);
             }
             title(cr, "Velmar", w / 2, h * 0.45, h * 0.55, p::GOLD, hex(0x2a1606), 4);
             title(cr, "Defenders of the Wall", w / 2, h * 0.85, h * 0.16, p::PARCHMENT, hex(0x2a1606), 2.5);
         }},
        {"game_over_divider.png", [](cairo_t* cr, double w, double h) {
             line(cr, 4, h / 2, w - 4, h / 2, 3.5, p::GOLD_DARK);
             line(cr, 4, h / 2, w - 4, h / 2, 1.8, p::GOLD);
             polygonPath(cr, {{w / 2, 1}, {w / 2 + 10, h / 2}, {w / 2, h - 1}, {w / 2 - 10, h / 2}});
             fillStroke(cr, hex(0x8e1c1c), p::GOLD, 1.5);
         }},
        {"help.png", [](cairo_t* cr, double w, double h) {
             circle(cr, w / 2, h / 2, w / 2 - 1, p::WOOD, p::GOLD, 2.5);
             title(cr, "?", w / 2, h / 2, h * 0.7, p::GOLD_LIGHT, p::INK, 2);
         }},
        {"credits.png", [](cairo_t* cr, double w, double h) {
             circle(cr, w / 2, h / 2, w / 2 - 1, p::WOOD, p::GOLD, 2.5);
             // A scroll.
             roundedRect(cr, w * 0.3, h * 0.28, w * 0.4, h * 0.44, 2);
             fillStroke(cr, p::PARCHMENT, p::INK, 1);
             for (int k = 0; k < 3; ++k) line(cr, w * 0.36, h * (0.38 + k * 0.1), w * 0.64, h * (0.38 + k * 0.1), 1, p::WOOD_DARK);
             capsule(cr, w * 0.26, h * 0.28, w * 0.74, h * 0.28, 3.5, p::PARCHMENT_DARK, p::INK, 0.8);
             capsule(cr, w * 0.26, h * 0.72, w * 0.74, h * 0.72, 3.5, p::PARCHMENT_DARK, p::INK, 0.8);
         }},
        {"facebook.jpg", [](cairo_t* cr, double w, double h) {
             // The social page: a blue tile with a share mark.
             roundedRect(cr, 1, 1, w - 2, h - 2, 7);
             fillStroke(cr, hex(0x3b5ba8), p::GOLD, 2.2);
             const double pts[3][2] = {{w * 0.34, h * 0.5}, {w * 0.66, h * 0.3}, {w * 0.66, h * 0.7}};
             // The connecting lines are drawn before the dots so that the dots cover their ends.
             line(cr, pts[0][0], pts[0][1], pts[1][0], pts[1][1], 2, hex(0xffffff));
             line(cr, pts[0][0], pts[0][1], pts[2][0], pts[2][1], 2, hex(0xffffff));
             for (auto& pt : pts) circle(cr, pt[0], pt[1], w * 0.09, hex(0xffffff));
         }},
        {"help_arrow_green.png", [](cairo_t* cr, double w, double h) {
             // The shaft fills the height from 0.35 to 0.65 and the head begins at 0.6 of the
             // width. The blue arrow repeats the same outline with another fill, so a change of
             // shape has to be made in both.
             polygonPath(cr, {{2, h * 0.35}, {w * 0.6, h * 0.35}, {w * 0.6, 2}, {w - 2, h / 2}, {w * 0.6, h - 2}, {w * 0.6, h * 0.65}, {2, h * 0.65}});
             fillStroke(cr, hex(0x4ccf3a), p::INK, 1.2);
         }},
        {"help_arrow_blue.png", [](cairo_t* cr, double w, double h) {
             polygonPath(cr, {{2, h * 0.35}, {w * 0.6, h * 0.35}, {w * 0.6, 2}, {w - 2, h / 2}, {w * 0.6, h - 2}, {w * 0.6, h * 0.65}, {2, h * 0.65}});
             fillStroke(cr, hex(0x3a8cf0), p::INK, 1.2);
         }},
        {"hand.png", [](cairo_t* cr, double w, double h) { hand(cr, w, h); }},
        {"money_big_bonus.png", [](cairo_t* cr, double w, double h) {
             // A sack of gold with coins.
             ellipse(cr, w * 0.42, h * 0.62, w * 0.3, h * 0.32, hex(0x9a6a3a), p::INK, 1);
             capsule(cr, w * 0.3, h * 0.3, w * 0.54, h * 0.3, 4, hex(0x7a4a22), p::INK, 0.8);
             title(cr, "$", w * 0.42, h * 0.64, h * 0.4, p::GOLD, p::GOLD_DARK, 1);
             goldCoin(cr, w * 0.78, h * 0.8, 8, 4);
             goldCoin(cr, w * 0.72, h * 0.68, 8, 4);
         }},
        {"points_bonus.png", [](cairo_t* cr, double w, double h) {
             // A target struck in the middle.
             const double cx = w * 0.45, cy = h / 2;
             // Rings are painted from the largest inwards, each covering the middle of the one
             // before. The radii are 0.44, 0.34, 0.24 and 0.14 of h, red for even k and pale for
             // odd, so the outer ring is red and the centre pale.
             for (int k = 0; k < 4; ++k) circle(cr, cx, cy, h * 0.44 - k * h * 0.1, k % 2 ? hex(0xf2ead8) : hex(0xc03028), p::INK, 0.8);
             line(cr, cx, cy, w - 3, cy - h * 0.3, 2, p::WOOD_DARK);
             polygonPath(cr, {{w - 2, cy - h * 0.32}, {w - 8, cy - h * 0.4}, {w - 9, cy - h * 0.22}});
             fillStroke(cr, hex(0xe8e0d0), p::INK, 0.5);
         }},
        {"hammer.png", [](cairo_t* cr, double w, double h) { drawHammer(cr, w / 2, h / 2, w * 0.95, -0.5); }},
        {"critical.png", [](cairo_t* cr, double w, double h) {
             glow(cr, w / 2, h / 2, w / 2, hex(0xffd040, 0.7));
             star(cr, w / 2, h / 2, w * 0.46, w * 0.2, 8, hex(0xff4020), p::INK, 1.2);
             star(cr, w / 2, h / 2, w * 0.26, w * 0.11, 8, p::FIRE_CORE, {0, 0, 0, 0}, 0);
         }},
        {"hud_wood_bar.png", [](cairo_t* cr, double w, double h) {
             woodPanel(cr, 0, 0, w, h - 4, 6, 31);
             // The wood ends 4 units above the bottom and the shadow begins 2 units higher than
             // that, so it fades out from under the lower edge with no gap between them.
             verticalGradientRect(cr, 0, h - 6, w, 6, hex(0x000000, 0.45), hex(0x000000, 0));
         }},
        {"hud_score_bar.png", [](cairo_t* cr, double w, double h) { hudPlate(cr, w, h); }},
        {"hud_money_bar.png", [](cairo_t* cr, double w, double h) { hudPlate(cr, w, h); }},
        {"hud_life_bar.png", [](cairo_t* cr, double w, double h) { hudPlate(cr, w, h); }},
        {"hud_money.png", [](cairo_t* cr, double w, double h) { goldCoin(cr, w / 2, h / 2 - 1, w / 2 - 1.5, h / 2 - 2.5); }},
        {"hud_heart.png", [](cairo_t* cr, double w, double h) { heart(cr, w / 2, h / 2 + 1, w * 0.95, hex(0xd8262c)); }},
        {"hud_progress_bar.png", [](cairo_t* cr, double w, double h) {
             roundedRect(cr, 0.5, 0.5, w - 1, h - 1, h / 2);
             fillStroke(cr, hex(0x1a120c, 0.9), p::GOLD_DARK, 1);
         }},
        {"hud_progress_bar_green.png", [](cairo_t* cr, double w, double h) {
             roundedRect(cr, 0, 0, w, h, h / 2);
             cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
             cairo_pattern_add_color_stop_rgb(g, 0, 0.6, 1.0, 0.45);
             cairo_pattern_add_color_stop_rgb(g, 1, 0.15, 0.55, 0.1);
             cairo_set_source(cr, g);
             cairo_fill(cr);
             cairo_pattern_destroy(g);
         }},
        {"hud_life_ball.png", [](cairo_t* cr, double w, double h) { liquidBall(cr, w, h, hex(0xd8552a)); }},
        {"hud_mana_ball.png", [](cairo_t* cr, double w, double h) { liquidBall(cr, w, h, hex(0x2a6ad8)); }},
        {"hud_glass.png", [](cairo_t* cr, double w, double h) {
             // The same radius as in liquidBall, so in frames of equal size the rim lies along the
             // ball's edge. The inside is transparent apart from the highlight.
             const double r = std::min(w, h) / 2 - 1;
             circle(cr, w / 2, h / 2, r, {0, 0, 0, 0}, p::GOLD, 2.2);
             circle(cr, w / 2, h / 2, r + 0.6, {0, 0, 0, 0}, p::GOLD_DARK, 0.7);
             ellipse(cr, w / 2 - r * 0.3, h / 2 - r * 0.45, r * 0.4, r * 0.22, hex(0xffffff, 0.55));
         }},
        {"hud_gold_ornaments.png", [](cairo_t* cr, double w, double h) {
             line(cr, 4, h - 5, w - 4, h - 5, 2.2, p::GOLD);
             line(cr, 4, h - 5, w - 4, h - 5, 0.8, p::GOLD_LIGHT);
             for (int s = 0; s < 2; ++s) {
                 const double x = s ? w - 8 : 8;
                 star(cr, x, h - 5, 5, 2, 4, p::GOLD, p::GOLD_DARK, 0.6);
             }
             // Dots sit at the seven inner eighths of the width; k = 0 and k = 8 are left out
             // because the stars mark the ends.
             for (int k = 1; k < 8; ++k) circle(cr, w * k / 8.0, h - 5, 1.6, p::GOLD_LIGHT);
         }},
        {"hud_pause_button.png", [](cairo_t* cr, double w, double h) {
             circle(cr, w / 2, h / 2, w / 2 - 1, p::WOOD, p::GOLD, 2.2);
             roundedRect(cr, w * 0.34, h * 0.28, w * 0.11, h * 0.44, 1);
             fillStroke(cr, p::GOLD_LIGHT, p::INK, 0.8);
             roundedRect(cr, w * 0.55, h * 0.28, w * 0.11, h * 0.44, 1);
             fillStroke(cr, p::GOLD_LIGHT, p::INK, 0.8);
         }},
        {"hud_single_bottom_bricks.png", [](cairo_t* cr, double w, double h) {
             // The archers' parapet: a row of merlons over a band of bricks.
             for (int k = 0; k < 12; ++k) stonePanel(cr, k * 30 + 4, 0, 22, 16, 1, 40 + k);
             // The merlons are 22 wide and 30 apart in fixed units, the last one ending at 11 * 30
             // + 4 + 22 = 356, which suits a frame about 360 wide. They reach down to 16 and this
             // band starts at 14, so the overlap closes the joint.
             stonePanel(cr, 0, 14, w, h - 14, 0, 52);
             verticalGradientRect(cr, 0, 14, w, 8, hex(0xffffff, 0.15), hex(0xffffff, 0));
         }},
        {"hud_single_bottom.png", [](cairo_t* cr, double w, double h) {
             // The bottom frame: a wooden beam with four gold-rimmed sockets for the spell buttons.
             woodPanel(cr, 0, 40, w, h - 40, 4, 53);
             goldFrame(cr, 0, 40, w, h - 40, 4, 2.5);
             for (int k = 0; k < 4; ++k) {
                 // The centres are fixed at x = 84, 148, 212 and 276 and do not follow w or h.
                 // With a radius of 30 and a rim 3 wide, neighbouring sockets are 1 unit apart, so
                 // a larger radius also needs a larger step.
                 const double x = 84 + 64 * k, y = 73;
                 circle(cr, x, y, 30, p::WOOD_DARK, p::GOLD, 3);
                 circle(cr, x, y, 26, hex(0x120a06));
             }
         }},
        {"powerspell_indicator.png", [](cairo_t* cr, double w, double h) {
             const double r = w / 2 - 2;
             // Three rings step inwards by 3 units while becoming fainter and thinner: opacity
             // 0.9, 0.65, 0.4 and width 3, 2.3, 1.6.
             for (int k = 0; k < 3; ++k) circle(cr, w / 2, h / 2, r - k * 3, {0, 0, 0, 0}, hex(0xffffff, 0.9 - k * 0.25), 3 - k * 0.7);
             glow(cr, w / 2, h / 2, r, hex(0xffffff, 0.35));
         }},
        {"aoe_indicator.png", [](cairo_t* cr, double w, double h) {
             const double r = w / 2 - 3;
             circle(cr, w / 2, h / 2, r, hex(0xfff6d0, 0.18), hex(0xfff6d0, 0.9), 3);
             circle(cr, w / 2, h / 2, r * 0.78, {0, 0, 0, 0}, hex(0xfff6d0, 0.6), 1.5);
             for (int k = 0; k < 8; ++k) {
                 const double a = k * M_PI / 4;
                 // The factor 0.89 is the midpoint between the two rings at r and 0.78 r, so the
                 // eight stars sit centred in the band between them.
                 star(cr, w / 2 + std::cos(a) * r * 0.89, h / 2 + std::sin(a) * r * 0.89, 6, 2.5, 4, hex(0xfff6d0, 0.9), {0, 0, 0, 0}, 0);
             }
         }},
        {"dark_boss_ray_bg.png", [](cairo_t* cr, double w, double h) {
             // Colour varies only from top to bottom, clear at both edges and strongest in the
             // middle, so the columns are identical and the beam can be stretched sideways without
             // a visible change.
             cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
             cairo_pattern_add_color_stop_rgba(g, 0, 0.5, 0.2, 0.9, 0);
             cairo_pattern_add_color_stop_rgba(g, 0.5, 0.75, 0.5, 1.0, 0.85);
             cairo_pattern_add_color_stop_rgba(g, 1, 0.5, 0.2, 0.9, 0);
             cairo_set_source(cr, g);
             cairo_rectangle(cr, 0, 0, w, h);
             cairo_fill(cr);
             cairo_pattern_destroy(g);
         }},
        {"dark_boss_ray.png", [](cairo_t* cr, double w, double h) {
             cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
             cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
             cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.95, 1, 1);
             cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
             cairo_set_source(cr, g);
             cairo_rectangle(cr, 0, 0, w, h);
             cairo_fill(cr);
             cairo_pattern_destroy(g);
         }},
        {"hero_shadow.png", [](cairo_t* cr, double w, double h) { glow(cr, w / 2, h / 2, w * 0.4, hex(0x000000, 0.5)); }},
        {"icon_life.png", [](cairo_t* cr, double w, double h) { heart(cr, w / 2, h / 2 + 2, w * 0.95, hex(0xd8262c)); }},
        {"icon_damage.png", [](cairo_t* cr, double w, double h) {
             cairo_save(cr);
             cairo_translate(cr, w / 2, h / 2);
             for (int s = -1; s <= 1; s += 2) {
                 // The inner save gives both swords the same unrotated start. Without it the
                 // second turn would add to the first, -45 + 45 = 0 degrees, and that sword would
                 // stand upright.
                 cairo_save(cr);
                 cairo_rotate(cr, s * M_PI / 4);
                 line(cr, 0, -h * 0.42, 0, h * 0.25, 3.5, p::INK);
                 line(cr, 0, -h * 0.42, 0, h * 0.25, 2.2, p::STEEL_LIGHT);
                 line(cr, -4, h * 0.22, 4, h * 0.22, 2.4, p::GOLD);
                 line(cr, 0, h * 0.25, 0, h * 0.42, 2.4, p::WOOD_DARK);
                 cairo_restore(cr);
             }
             cairo_restore(cr);
         }},
        {"resistance_stars_down.png", [](cairo_t* cr, double w, double h) { stars(cr, w, h, false); }},
        {"resistance_stars_up.png", [](cairo_t* cr, double w, double h) { stars(cr, w, h, true); }},
    };
    return table;
}

}  // namespace

// Finds the painter for an image by name; the table goes first, so an entry there overrides the
// patterns below. The two size arguments are unused because painters are given the size when they
// draw. The returned lambdas outlive this call, so what they need from here is captured by value.
Painter interfaceFramePainter(const std::string& name, int, int) {
    const auto& table = framePainters();
    if (auto it = table.find(name); it != table.end()) return it->second;
    // The name without its last extension: "avatar_knight.png" gives "avatar_knight". Without a
    // dot, rfind returns npos and the whole name is kept.
    const std::string base = name.substr(0, name.rfind('.'));
    // Element spell buttons and their rings.
    for (const char* el : {"fire", "ice", "lightning", "poison"}) {
        const std::string e = el;
        const Element elem = elementOf(e);
        if (name == e + ".png")
            return [elem](cairo_t* cr, double w, double h) {
                sphereIcon(cr, w, h, darker(elementColor(elem), 0.15),
                           [&](double cx, double cy, double r) { elementMark(cr, elem, cx, cy, r); });
            };
        if (name == "spell_active_" + e + ".png")
            return [elem](cairo_t* cr, double w, double h) {
                const double r = w / 2 - 3;
                glow(cr, w / 2, h / 2, w / 2, withAlpha(elementColor(elem), 0.35));
                for (int k = 0; k < 12; ++k) {
                    // Twelve arcs start 30 degrees apart and cover 20 degrees, leaving gaps of 10.
                    // Main and core colour alternate, and the even count keeps the alternation
                    // intact where the ring closes.
                    const double a0 = k * M_PI / 6, a1 = a0 + M_PI / 9;
                    cairo_new_path(cr);
                    cairo_arc(cr, w / 2, h / 2, r, a0, a1);
                    setColor(cr, k % 2 ? elementColor(elem) : elementCore(elem));
                    cairo_set_line_width(cr, 4);
                    cairo_stroke(cr);
                }
            };
        if (name == e + "_shop.png" || name == e + "_shop_resist.png") {
            const bool resist = endsWith(name, "_resist.png");
            return [elem, resist](cairo_t* cr, double w, double h) {
                sphereIcon(cr, w, h, elementColor(elem), [&](double cx, double cy, double r) { elementMark(cr, elem, cx, cy, r); });
                if (resist) resistBadge(cr, w, h);
            };
        }
        if (name == e + "_arrow.png")
            return [e](cairo_t* cr, double w, double h) { drawArrow(cr, w, h, e, 0); };
        for (const char* what : {"arrow_icon", "aoe", "special", "critical", "power"}) {
            // An element picture answers to two names, and the help name shortens "arrow_icon" to
            // "arrow": fire gives "fire_arrow_icon.jpg" and "help_fire_arrow.jpg", but
            // "fire_aoe.jpg" and "help_fire_aoe.jpg". Both names get the same painter.
            const std::string helpName = "help_" + e + "_" + (std::string(what) == "arrow_icon" ? "arrow" : what) + ".jpg";
            if (name == e + "_" + what + ".jpg" || name == helpName) {
                const std::string wt = what;
                return [wt, elem](cairo_t* cr, double w, double h) { elementPicture(cr, wt, elem, w, h); };
            }
        }
    }
    if (name == "regular_arrow.png") return [](cairo_t* cr, double w, double h) { drawArrow(cr, w, h, "regular", 0); };
    // Three related icons share one painter: the strength variant has a red ball and a small star,
    // the resist variant adds the badge, and the plain one has neither.
    if (name == "damage_shop.png" || name == "damage_shop_resist.png" || name == "strength_shop.png") {
        const bool resist = name == "damage_shop_resist.png";
        const bool strength = name == "strength_shop.png";
        return [resist, strength](cairo_t* cr, double w, double h) {
            sphereIcon(cr, w, h, strength ? hex(0xb83a2a) : hex(0x8a8478), [&](double cx, double cy, double r) {
                cairo_save(cr);
                // Half the arrow's box of 6 by 2.2 r is subtracted, so the arrow is centred on the
                // ball.
                cairo_translate(cr, cx - 3, cy - r * 1.1);
                drawArrow(cr, 6, r * 2.2, "regular", 0);
                cairo_restore(cr);
                if (strength) star(cr, cx + r * 0.6, cy - r * 0.5, r * 0.4, r * 0.15, 6, p::FIRE_CORE, p::INK, 0.6);
            });
            if (resist) resistBadge(cr, w, h);
        };
    }
    if (name == "defence_shop.png")
        return [](cairo_t* cr, double w, double h) {
            sphereIcon(cr, w, h, hex(0x6a7a8a), [&](double cx, double cy, double r) {
                stonePanel(cr, cx - r, cy - r * 0.5, r * 2, r * 1.1, 1, 9);
                // Merlons 0.5 r wide start every 0.75 r, so the third ends at 2 r, flush with the
                // right side of the wall. They reach 0.05 r into the wall, which hides the seam.
                for (int k = 0; k < 3; ++k) stonePanel(cr, cx - r + k * r * 0.75, cy - r * 0.85, r * 0.5, r * 0.4, 1, 10 + k);
            });
        };
    if (name == "speed_shop.png" || name == "speed_shop2.png") {
        const bool pickup = name == "speed_shop2.png";
        return [pickup](cairo_t* cr, double w, double h) {
            sphereIcon(cr, w, h, pickup ? hex(0xd8a020) : hex(0x2a8ab8), [&](double cx, double cy, double r) {
                for (int k = 0; k < 3; ++k) line(cr, cx - r, cy - r * 0.5 + k * r * 0.5, cx - r * 0.2, cy - r * 0.5 + k * r * 0.5, 1.6, hex(0xffffff, 0.8));
                cairo_save(cr);
                // The arrow's box is centred on the origin, turned a quarter, then set 0.2 r right
                // of the middle. It lies from -0.7 r to 1.1 r, in front of the three streaks on
                // the left.
                cairo_translate(cr, cx + r * 0.2, cy);
                cairo_rotate(cr, M_PI / 2);
                cairo_translate(cr, -3, -r * 0.9);
                drawArrow(cr, 6, r * 1.8, "regular", 0);
                cairo_restore(cr);
            });
        };
    }
    if (name == "add_archer_shop.png")
        return [](cairo_t* cr, double w, double h) {
            sphereIcon(cr, w, h, hex(0x2f6b3a), [&](double cx, double cy, double r) {
                cairo_save(cr);
                cairo_translate(cr, cx - r * 1.1, cy - r * 1.1);
                // The archer is drawn in a 50 by 50 box and scaled to 2.2 r, centred on the mark.
                // In a 40 by 40 icon r is 10.8, so the scale is about 0.475. The plus sign follows
                // after the restore, in icon units.
                cairo_scale(cr, r * 2.2 / 50, r * 2.2 / 50);
                drawArcher(cr, 50, 50, 0, true);
                cairo_restore(cr);
                title(cr, "+", cx + r * 0.7, cy + r * 0.55, r * 1.1, p::GOLD_LIGHT, p::INK, 1.5);
            });
        };
    if (name == "autofire_shop.png")
        return [](cairo_t* cr, double w, double h) {
            sphereIcon(cr, w, h, hex(0x8a3a8a), [&](double cx, double cy, double r) {
                circle(cr, cx, cy, r * 0.8, {0, 0, 0, 0}, hex(0xffffff), 1.6);
                circle(cr, cx, cy, r * 0.35, {0, 0, 0, 0}, hex(0xffffff), 1.4);
                line(cr, cx - r, cy, cx + r, cy, 1.2, hex(0xffffff));
                line(cr, cx, cy - r, cx, cy + r, 1.2, hex(0xffffff));
            });
        };
    if (name == "arcane_shop.png")
        return [](cairo_t* cr, double w, double h) {
            sphereIcon(cr, w, h, p::ARCANE, [&](double cx, double cy, double r) {
                star(cr, cx, cy, r, r * 0.4, 5, {0, 0, 0, 0}, p::GOLD_LIGHT, 1.6);
                circle(cr, cx, cy, r, {0, 0, 0, 0}, withAlpha(p::GOLD_LIGHT, 0.7), 1);
            });
        };
    if (name == "mana_shop.png")
        return [](cairo_t* cr, double w, double h) {
            sphereIcon(cr, w, h, hex(0x2a5ad8), [&](double cx, double cy, double r) {
                // A flask of mana.
                ellipse(cr, cx, cy + r * 0.25, r * 0.7, r * 0.65, hex(0x7ab8ff), p::INK, 1);
                roundedRect(cr, cx - r * 0.2, cy - r * 0.9, r * 0.4, r * 0.6, 1);
                fillStroke(cr, hex(0xc8e0ff), p::INK, 1);
                ellipse(cr, cx - r * 0.25, cy + r * 0.1, r * 0.18, r * 0.12, hex(0xffffff, 0.7));
            });
        };
    if (startsWith(name, "avatar_"))
        return [base](cairo_t* cr, double w, double h) {
            // 7 is the length of "avatar_", so what remains is the name of the portrait. The gold
            // frame is drawn afterwards and covers the portrait's edges.
            drawPortrait(cr, base.substr(7), w, h);
            cairo_rectangle(cr, 1.2, 1.2, w - 2.4, h - 2.4);
            fillStroke(cr, {0, 0, 0, 0}, p::GOLD, 2.4);
            cairo_rectangle(cr, 0.3, 0.3, w - 0.6, h - 0.6);
            fillStroke(cr, {0, 0, 0, 0}, p::GOLD_DARK, 0.6);
        };
    if (startsWith(name, "achievements_card_")) {
        // 18 is the length of "achievements_card_". Of the remaining types, "gold" and "silver"
        // have their own metal, and whatever else follows the prefix gets the copper tone.
        const std::string type = base.substr(18);
        const Rgba metal = type == "gold" ? p::GOLD : (type == "silver" ? hex(0xc8ccd4) : hex(0xc07a3a));
        return [metal](cairo_t* cr, double w, double h) { cardFrame(cr, w, h, metal); };
    }
    for (const char* pt : {"fireball", "flame", "swamp", "ice_tail", "snow", "smoke"})
        if (name == std::string(pt) + ".png") {
            const std::string b = pt;
            return [b](cairo_t* cr, double w, double h) { particle(cr, b, w, h); };
        }
    // Unknown names do not fail; they produce a plain wooden plate. A misspelt or newly added name
    // therefore shows up as a blank button in the finished image.
    return [](cairo_t* cr, double w, double h) { plank(cr, 0, 0, w, h, 99); };
}

// Gives the whole frame as the rectangle for images that must keep their exact size, transparent
// border included, and nothing for the others. JPEG has no transparency, so the ending alone is
// enough there; the list decides only for the .png names. Matching is by full name, so renaming an
// image means updating this list as well as the painter table.
std::optional<Rect> interfaceFrameTrim(const std::string& name, int width, int height) {
    static const char* const fullSize[] = {
        "popup_background.jpg", "popup_ok.png",        "popup_cancel.png",     "blank_button.jpg",
        "blank_back.jpg",       "blank_popup_continue.jpg", "blank_game_paused.jpg", "blank_achievement_earned.png",
        "blank_achievements_top.png", "blank_shop_banner.png", "button_center.png", "button_left_winged.png",
        "button_right_winged.png", "check_button.png", "uncheck_button.png", "options_top.png",
        "popup_ok_double_wings.png", "level_number.png", "hud_single_bottom_bricks.png", "hud_single_bottom.png",
    };
    for (const char* n : fullSize)
        if (name == n) return Rect{0, 0, width, height};
    if (endsWith(name, ".jpg")) return Rect{0, 0, width, height};
    return std::nullopt;
}

}  // namespace assetgen
