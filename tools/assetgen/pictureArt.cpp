/*
 * Paints the game's still pictures with cairo: backgrounds, shop scenes, help pages, masks, panel
 * ornaments, gesture runes and achievement cards. pictureFilePainter turns a file name into a
 * painter, first by exact lookup in the static table of picturePainters, then by name patterns,
 * and last by falling back to plain dark stone. The painters get the context and the picture's
 * size when they run, and build their scene from the helpers above the table, such as hills,
 * castle, grassField and miniBattle. Scenes are layered back to front, so the order of calls
 * decides what hides what. Scattered details come from generators with fixed seeds, and the static
 * tables are constant once built.
 */
#include "tools/assetgen/pictureArt.hpp"

#include "tools/assetgen/artKit.hpp"
#include "tools/assetgen/catalogue.hpp"
#include "tools/assetgen/effectArt.hpp"
#include "tools/assetgen/enemyArt.hpp"
#include "tools/assetgen/fontSheet.hpp"
#include "tools/assetgen/interfaceArt.hpp"
#include "tools/assetgen/palette.hpp"

#include <cmath>
#include <functional>
#include <map>

namespace assetgen {

namespace p = palette;

namespace {

// Passing position 0 to rfind allows a match at the very start and nowhere else, so the rest of
// the string is not searched. An empty prefix matches any string.
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// Selects the title face on the context and then draws the text centred on (cx, cy). Text that
// needs another face must call setFontFile itself before centeredText, as the iron_guard picture
// and the store badge do.
void title(cairo_t* cr, const std::string& text, double cx, double cy, double size, const Rgba& fill,
           const Rgba& outline, double outlineWidth) {
    setFontFile(cr, titleFontFile(), size);
    centeredText(cr, text, cx, cy, fill, outline, outlineWidth);
}

void skyGradient(cairo_t* cr, double w, double h, const Rgba& top, const Rgba& bottom) {
    verticalGradientRect(cr, 0, 0, w, h, top, bottom);
}

// Rolling hills as a filled silhouette across the width.
void hills(cairo_t* cr, double w, double baseY, double amp, std::uint32_t seed, const Rgba& c) {
    // The outline starts on the base line at the left edge, climbs to the ridge, follows it to the
    // right and returns far below. Since the fill covers everything under the ridge, whatever
    // stands in front of a hill must be painted after it.
    cairo_move_to(cr, 0, baseY);
    // Up to and including the right edge, so that no sky shows through in the last column.
    const auto heightAt = [&](double x) {
        // The product of sine and cosine stays within -1 and 1, so this term lifts the ridge by 0
        // to amp above baseY, and the noise term adds smaller bumps on top. The seed shifts the
        // phase of both waves, which gives two layers with different seeds different ridges.
        return baseY - amp * (0.5 + 0.5 * std::sin(x * 0.013 + seed) * std::cos(x * 0.007 + seed * 0.3)) -
               amp * 0.3 * valueNoise(x, 0, 40, seed);
    };
    // Samples the ridge at steps of 6, so the last sample can fall short of the edge: with w = 320
    // the loop ends at x = 318, and the line after it carries the ridge on to 321.
    for (int x = 0; x <= static_cast<int>(w); x += 6) cairo_line_to(cr, x, heightAt(x));
    cairo_line_to(cr, w + 1, heightAt(w + 1));
    // The silhouette reaches 1000 units below baseY, which is meant to run off the bottom of the
    // picture. Later layers, such as the cobbles of the market square, are painted over this lower
    // part.
    cairo_line_to(cr, w + 1, baseY + 1000);
    cairo_line_to(cr, 0, baseY + 1000);
    cairo_close_path(cr);
    setColor(cr, c);
    cairo_fill(cr);
}

// Draws a castle standing on baseY and centred on cx. At s = 1 the wall is 120 wide and 50 high,
// the side towers rise 90 and the middle tower 120, before their roofs. The wall comes first, then
// the towers, then the gate, which has to be last because it lies on the front of the middle
// tower. A window colour with alpha 0 leaves the windows out.
void castle(cairo_t* cr, double cx, double baseY, double s, const Rgba& c, const Rgba& window) {
    // Takes the tower's centre line, width and height, with the foot at baseY. Roof and window are
    // sized from the same w and h, so a tower keeps its proportions when the castle is scaled.
    auto tower = [&](double x, double w, double h) {
        cairo_rectangle(cr, x - w / 2, baseY - h, w, h);
        // Three merlons, each a fifth of the width, start at 0, 0.4 and 0.8 of it, so the last one
        // ends flush with the tower: for w = 26 they start at 0, 10.4 and 20.8 and are 5.2 wide.
        // They join the body's rectangle in one path and are filled together with it.
        for (int k = 0; k < 3; ++k) cairo_rectangle(cr, x - w / 2 + k * w / 2.5, baseY - h - w * 0.25, w / 5, w * 0.25);
        setColor(cr, c);
        cairo_fill(cr);
        // The roof overhangs the tower by a tenth of its width on both sides. Its base lies at 0.2
        // w above the body while the merlons reach 0.25 w, so it overlaps their tops and no gap
        // shows between them.
        polygonPath(cr, {{x - w * 0.6, baseY - h - w * 0.2}, {x, baseY - h - w * 1.1}, {x + w * 0.6, baseY - h - w * 0.2}});
        setColor(cr, darker(c, 0.2));
        cairo_fill(cr);
        if (window.a > 0) {
            cairo_rectangle(cr, x - w * 0.08, baseY - h * 0.7, w * 0.16, h * 0.12);
            setColor(cr, window);
            cairo_fill(cr);
        }
    };
    cairo_rectangle(cr, cx - 60 * s, baseY - 50 * s, 120 * s, 50 * s);
    setColor(cr, c);
    cairo_fill(cr);
    for (int k = 0; k < 8; ++k) {
        // The merlons are 7 high but start only 6 above the wall, so they dip 1 unit into it and
        // leave no seam. They use the colour set for the wall, which is still the context's source
        // here.
        cairo_rectangle(cr, cx - 60 * s + k * 16 * s, baseY - 56 * s, 9 * s, 7 * s);
        cairo_fill(cr);
    }
    tower(cx - 62 * s, 26 * s, 90 * s);
    tower(cx + 62 * s, 26 * s, 90 * s);
    tower(cx, 34 * s, 120 * s);
    // The gate.
    cairo_move_to(cr, cx - 12 * s, baseY);
    cairo_line_to(cr, cx - 12 * s, baseY - 24 * s);
    // With y pointing down, the angles from pi to 2 pi pass over the top, so the arc joins the
    // left post to the right post as a round arch. The radius equals half the gate's width of 24
    // s.
    cairo_arc(cr, cx, baseY - 24 * s, 12 * s, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + 12 * s, baseY);
    setColor(cr, darker(c, 0.5));
    cairo_fill(cr);
}

// Paints the field in three layers: a texture computed point by point that blends grass and road,
// then scattered stones, tufts and flowers, then a vignette. The texture and the scatter share
// roadCentre and halfWidth, so both must keep using them if the road is moved or widened, or
// stones would land on the track.
void grassField(cairo_t* cr, double w, double h) {
    // The trodden road down the middle where the enemies come: its centre line wanders gently.
    const auto roadCentre = [w](double v) { return w / 2 + 18 * std::sin(v * 0.012) + 6 * std::sin(v * 0.031 + 1); };
    // Half the road's nominal width, measured from the wandering centre line. The texture frays
    // the visible edge around this value.
    const double halfWidth = 52;
    texturedRect(cr, 0, 0, w, h, [=](double u, double v) {
        const double n = fractalNoise(u, v, 40, 11, 4);
        const double patches = fractalNoise(u, v, 90, 15, 2);
        // Stretching u by 3 while leaving v almost as it is squeezes the noise sideways, which
        // turns its blobs into narrow upright streaks like blades.
        const double blades = fractalNoise(u * 3, v * 0.9, 6, 12, 2);
        const double d = u - roadCentre(v);
        // Distance from the centre line with noise added, so that the border between soil and
        // grass is ragged instead of running parallel to the centre.
        const double edge = std::fabs(d) + (fractalNoise(u, v, 14, 13, 3) - 0.5) * 22;
        // 1 is bare soil and 0 is grass, with a soft border 10 units wide: the blend starts at an
        // edge value of 46 and ends at 56, so a value of 51 gives 0.5.
        const double dirt = 1 - std::clamp((edge - (halfWidth - 6)) / 10, 0.0, 1.0);
        // Worn, yellowed grass along the verges.
        const double verge = std::clamp(1 - std::fabs(edge - halfWidth - 6) / 16, 0.0, 1.0) * (1 - dirt);
        // The first factor rises from 0.75 at the top to 1 at the bottom, so the far end of the
        // field is darker. The second one varies the light in broad patches.
        const double shade = (0.75 + 0.25 * (v / h)) * (0.86 + 0.24 * patches);
        PixelColor grass{(0.27 + 0.12 * n + 0.07 * blades + 0.1 * verge) * shade,
                         (0.47 + 0.16 * n + 0.11 * blades) * shade, (0.17 + 0.06 * n) * shade};
        // Two wheel ruts and a lighter crown between them.
        const double rut = std::exp(-std::pow((std::fabs(d) - 20) / 4.5, 2));
        // A soft bump around the centre line. At d = 0 it is 1, and at the ruts, 20 units out, it
        // has dropped to about 0.007, so crown and ruts barely influence each other.
        const double crown = std::exp(-std::pow(d / 9, 2));
        const double grit = fractalNoise(u * 2, v * 2, 5, 17, 2);
        // Ruts take away up to 0.22 of the light and the crown adds up to 0.06. Subtracting 0.5
        // from the grit lets it both lighten and darken the soil.
        const double soilLight = 1 - 0.22 * rut + 0.06 * crown + 0.1 * (grit - 0.5);
        PixelColor soil{(0.5 + 0.1 * n) * soilLight, (0.39 + 0.08 * n) * soilLight, (0.24 + 0.05 * n) * soilLight};
        // Linear blend per channel: a dirt value of 0 leaves the grass and 1 replaces it with
        // soil.
        return PixelColor{grass.r + (soil.r - grass.r) * dirt, grass.g + (soil.g - grass.g) * dirt,
                          grass.b + (soil.b - grass.b) * dirt};
    });
    // One generator with a fixed seed feeds all the scatter loops below. Adding a draw, changing a
    // loop count or moving a skip therefore shifts everything that is scattered afterwards.
    Random r(14);
    // Pebbles on the road, stones and grass tufts in the field.
    for (int k = 0; k < 70; ++k) {
        // The height is drawn first because the road's centre depends on it. Pebbles stay within
        // 44 units of the centre, which is 8 less than the half width, to keep them off the frayed
        // edge.
        const double y = r.range(0, h), x = roadCentre(y) + r.range(-halfWidth + 8, halfWidth - 8);
        ellipse(cr, x, y, r.range(0.8, 2.0), r.range(0.6, 1.4), hex(0x9a8c74, 0.85), hex(0x3e3224, 0.5), 0.4);
    }
    for (int k = 0; k < 40; ++k) {
        const double x = r.range(0, w), y = r.range(0, h);
        // Stones that would touch the road are dropped, not moved, so 40 is an upper limit. The
        // margin of 10 is larger than the widest stone's radius of 5.
        if (std::fabs(x - roadCentre(y)) < halfWidth + 10) continue;
        ellipse(cr, x, y, r.range(2, 5), r.range(1.5, 3), hex(0x8a8a80, 0.8), hex(0x4a4a44, 0.6), 0.6);
    }
    for (int k = 0; k < 260; ++k) {
        const double y = r.range(0, h);
        // Denser along the verges, where the road meets the grass.
        const bool verge = k % 2 == 0;
        const double side = r.next() < 0.5 ? -1 : 1;
        // Tufts with an even k hug the road, between 50 and 62 units from its centre on a random
        // side. The odd ones may land anywhere in the field and are dropped by the next test if
        // they come within 56 units of the centre.
        const double x = verge ? roadCentre(y) + side * (halfWidth + r.range(-2, 10)) : r.range(0, w);
        if (!verge && std::fabs(x - roadCentre(y)) < halfWidth + 4) continue;
        const Rgba blade = r.next() < 0.5 ? hex(0x2f5a1c, 0.9) : hex(0x7fae4a, 0.9);
        // Three blades per tuft: their feet are 1.2 apart and their tips 2.2, so they fan out,
        // with a little random lean and length.
        for (int b = -1; b <= 1; ++b)
            line(cr, x + b * 1.2, y, x + b * 2.2 + r.range(-0.6, 0.6), y - r.range(3, 5.5), 0.7, blade);
    }
    for (int k = 0; k < 60; ++k) {
        const double x = r.range(0, w), y = r.range(0, h);
        if (std::fabs(x - roadCentre(y)) < halfWidth) continue;
        // Every third k gives a whitish flower and the others a yellow one. The choice depends on
        // k alone and uses no random draw.
        circle(cr, x, y, 1.2, k % 3 ? hex(0xf2e86a, 0.8) : hex(0xe8e8f0, 0.8));
    }
    // Dark edges draw the eye to the middle.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, h * 0.3, w / 2, h / 2, h * 0.75);
    // The centre stays clear out to 0.3 h, then black grows to 0.45 at 0.75 h. Cairo continues a
    // gradient's last colour beyond its outer circle by default, so the corners stay dark too.
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the pattern from cairo_set_source, so this drops only
    // the local one. Leaving it out would leak a pattern with each picture.
    cairo_pattern_destroy(g);
}

// A full stone panel darkened towards its edges. It is the base of several pictures and also the
// fallback for unknown names, with the seed choosing the stone pattern.
void darkStone(cairo_t* cr, double w, double h, std::uint32_t seed) {
    stonePanel(cr, 0, 0, w, h, 0, seed);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.45, 20, w / 2, h / 2, h * 0.7);
    // Even the brightest spot is dimmed by 0.2, and the edges go up to 0.8, so that text and
    // emblems placed in the middle stand out.
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.2);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.8);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// A shield with two crossed bars. It is 2 s wide and runs from s above cy to 1.3 s below it, so cy
// is not the middle of its height; leave more room underneath when placing it.
void emblem(cairo_t* cr, double cx, double cy, double s) {
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx + s, cy - s);
    cairo_curve_to(cr, cx + s, cy + s * 0.3, cx + s * 0.5, cy + s * 0.9, cx, cy + s * 1.3);
    cairo_curve_to(cr, cx - s * 0.5, cy + s * 0.9, cx - s, cy + s * 0.3, cx - s, cy - s);
    fillStroke(cr, p::ROYAL, p::GOLD, s * 0.12);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, 0.6);
    line(cr, 0, -s * 0.8, 0, s * 0.8, s * 0.12, p::STEEL_LIGHT);
    // Rotations add up: after the first turn of 0.6, turning by -1.2 ends at -0.6, so the second
    // bar mirrors the first.
    cairo_rotate(cr, -1.2);
    line(cr, 0, -s * 0.8, 0, s * 0.8, s * 0.12, p::WOOD_LIGHT);
    cairo_restore(cr);
}

// A room with a stone wall over the upper 70 percent and a wooden floor below. The tint is laid
// over the wall before the floor is painted, so it leaves the boards alone, while the closing
// light gradient covers both.
void interior(cairo_t* cr, double w, double h, const Rgba& wallTint, std::uint32_t seed) {
    stonePanel(cr, 0, 0, w, h * 0.7, 0, seed);
    cairo_rectangle(cr, 0, 0, w, h * 0.7);
    setColor(cr, withAlpha(wallTint, 0.35));
    cairo_fill(cr);
    // The seed is offset by one so that the floor's texture is not drawn from the same seed as the
    // wall's.
    woodPanel(cr, 0, h * 0.7, w, h * 0.3, 0, seed + 1);
    verticalGradientRect(cr, 0, h * 0.68, w, 10, hex(0x000000, 0.5), hex(0x000000, 0));
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.4, 30, w / 2, h * 0.5, h * 0.7);
    // The light goes from a faint warm tone in the middle to fairly dense black outside, as if the
    // room were lit from its centre.
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.8, 0.4, 0.18);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.65);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// y is the top of the stick, which hangs 24 units below it. The glow goes under the flame so that
// the flame keeps its full contrast.
void torch(cairo_t* cr, double x, double y) {
    line(cr, x, y, x, y + 24, 4, p::WOOD_DARK);
    glow(cr, x, y - 6, 36, hex(0xffa040, 0.35));
    flame(cr, x, y, 12, 22, 0.3);
}

// y is the top of the board, and the goods stand upward from it, up to 20 units high. Leave at
// least that much room above a shelf.
void shelf(cairo_t* cr, double x, double y, double w, std::uint32_t seed, bool potions) {
    woodPanel(cr, x, y, w, 8, 1, seed);
    Random r(seed);
    // The smallest step of 12 is wider than a bottle (10) or a book (8), so neighbours never
    // overlap. Stopping 10 before the end keeps the goods on the board: with w = 120 a shelf holds
    // between 6 and 9 of them.
    for (double px = x + 6; px < x + w - 10; px += r.range(12, 20)) {
        if (potions) {
            // The second draw happens only when the first one fails, and it halves the remaining
            // 67 percent, so the three colours come up about equally often.
            const Rgba c = r.next() < 0.33 ? p::POISON : (r.next() < 0.5 ? hex(0xd83a8a) : hex(0x3a8ad8));
            ellipse(cr, px, y - 7, 5, 6, c, p::INK, 0.8);
            roundedRect(cr, px - 1.5, y - 17, 3, 6, 1);
            fillStroke(cr, hex(0xd8d0c0), p::INK, 0.5);
        } else {
            roundedRect(cr, px - 4, y - 20, 8, 20, 1);
            fillStroke(cr, mix(hex(0x6a2a1a), hex(0x2a3a6a), r.next()), p::INK, 0.6);
        }
    }
}

// Two rails 70 apart with four weapons across them. The rack is 120 wide, and its weapons rise
// above y, so the space over the upper rail belongs to it as well.
void weaponRack(cairo_t* cr, double x, double y) {
    woodPanel(cr, x, y, 120, 10, 2, 301);
    woodPanel(cr, x, y + 70, 120, 10, 2, 302);
    for (int k = 0; k < 4; ++k) {
        cairo_save(cr);
        // The weapons stand at 18, 46, 74 and 102 from the left end. Their shafts start 10 above
        // the upper rail and are 90 long, so they end exactly at the lower edge of the lower rail.
        cairo_translate(cr, x + 18 + k * 28, y - 10);
        line(cr, 0, 0, 0, 90, 3, k % 2 ? p::WOOD_LIGHT : p::STEEL);
        // The comma joins building the path and painting it into one statement, which the
        // following else needs. Even weapons get a pointed tip, odd ones a crossbar.
        if (k % 2 == 0) polygonPath(cr, {{-5, 0}, {0, -14}, {5, 0}}), fillStroke(cr, p::STEEL_LIGHT, p::INK, 0.8);
        else line(cr, -10, 10, 10, 10, 3, p::STEEL_DARK);
        cairo_restore(cr);
    }
}

// Has the same outline as emblem, but with a free colour and a single gold bar down the middle.
// The lowest point lies 1.3 s below cy.
void shieldOnWall(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx + s, cy - s);
    cairo_curve_to(cr, cx + s, cy + s * 0.3, cx + s * 0.5, cy + s * 0.9, cx, cy + s * 1.3);
    cairo_curve_to(cr, cx - s * 0.5, cy + s * 0.9, cx - s, cy + s * 0.3, cx - s, cy - s);
    fillStroke(cr, c, p::GOLD, 2);
    line(cr, cx, cy - s * 0.8, cx, cy + s, s * 0.18, p::GOLD);
}

// Paints the whole picture black and then one white rectangle at (x, y) of size mw by mh. The
// callers give the rectangle margins, so a black border remains: with y = h / 2 and a height of h
// / 2 - 2 the white covers the lower half except its last 2 units.
void mask(cairo_t* cr, double w, double h, double x, double y, double mw, double mh) {
    cairo_rectangle(cr, 0, 0, w, h);
    setColor(cr, hex(0x000000));
    cairo_fill(cr);
    cairo_rectangle(cr, x, y, mw, mh);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
}

// Must be called last, because it draws over the picture's edge. A stroke is centred on its path,
// so the inset of 1.5 with width 3 covers exactly the outer 3 units, and the inset of 0.4 with
// width 0.8 the outer 0.8. The transparent fill leaves the picture visible.
void framedPicture(cairo_t* cr, double w, double h) {
    cairo_rectangle(cr, 1.5, 1.5, w - 3, h - 3);
    fillStroke(cr, {0, 0, 0, 0}, p::GOLD, 3);
    cairo_rectangle(cr, 0.4, 0.4, w - 0.8, h - 0.8);
    fillStroke(cr, {0, 0, 0, 0}, p::GOLD_DARK, 0.8);
}

// The hero standing behind the battlements, seen from the front: the green hood, the royal blue tunic and
// the face of the hero's avatar, a longbow in the left hand and an arrow in the right.
void standingArcher(cairo_t* cr, double w, double h) {
    // r is the head's unit, and most of the widths below are multiples of it, while heights mix r
    // with fractions of h. The figure has no legs: cape and tunic end at 0.8 h, and both callers
    // paint a wall over the lower part afterwards.
    const double cx = w / 2, headY = h * 0.2, r = w * 0.11;
    const Rgba skin = hex(0xe8b890), hood = hex(0x2f6b3a), hoodDark = hex(0x1e4a28), tunic = p::ROYAL;
    // The cape behind the body.
    polygonPath(cr, {{cx - r * 1.3, headY + r}, {cx + r * 1.3, headY + r}, {cx + r * 2.6, h * 0.8}, {cx - r * 2.6, h * 0.8}});
    fillStroke(cr, hoodDark, p::INK, 2);
    // The quiver over the right shoulder.
    cairo_save(cr);
    // Moves the origin to the quiver's mouth, so arrows and quiver can be drawn upright and then
    // lean outward together by 0.35 radians.
    cairo_translate(cr, cx + r * 1.5, headY + r * 1.4);
    cairo_rotate(cr, 0.35);
    // The arrows come before the quiver, which covers the lower 0.2 r of their shafts, so they
    // seem to stick in it.
    for (int k = 0; k < 3; ++k) {
        line(cr, -6 + k * 6, -r * 1.3, -6 + k * 6, 0, 2.5, p::WOOD_LIGHT);
        polygonPath(cr, {{-9 + k * 6, -r * 1.3}, {-6 + k * 6, -r * 1.8}, {-3 + k * 6, -r * 1.3}});
        fillStroke(cr, hex(0xe8e0d0), p::INK, 1);
    }
    roundedRect(cr, -12, -r * 0.2, 24, r * 2.6, 6);
    fillStroke(cr, hex(0x7a4a26), p::INK, 2);
    cairo_restore(cr);
    // Body: shoulders, tunic with a gold trim and a belt.
    const double shoulderY = headY + r * 1.45, waistY = h * 0.62;
    cairo_move_to(cr, cx - r * 1.7, shoulderY + 8);
    cairo_curve_to(cr, cx - r * 1.5, shoulderY - 6, cx + r * 1.5, shoulderY - 6, cx + r * 1.7, shoulderY + 8);
    cairo_line_to(cr, cx + r * 1.35, h * 0.8);
    cairo_line_to(cr, cx - r * 1.35, h * 0.8);
    cairo_close_path(cr);
    // A horizontal gradient, dark at both sides and brightest slightly left of the middle, makes
    // the flat tunic look rounded.
    cairo_pattern_t* g = cairo_pattern_create_linear(cx - r * 1.7, 0, cx + r * 1.7, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.1, 0.18, 0.38);
    cairo_pattern_add_color_stop_rgb(g, 0.45, tunic.r, tunic.g, tunic.b);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.1, 0.18, 0.38);
    cairo_set_source(cr, g);
    // Keeps the path after filling so that the same outline can be stroked in ink. Using
    // cairo_fill here would clear it and the border would vanish.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, p::INK);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    line(cr, cx, shoulderY + 4, cx, h * 0.8, 3, p::GOLD);
    line(cr, cx - r * 1.45, waistY, cx + r * 1.45, waistY, 9, hex(0x4e3019));
    roundedRect(cr, cx - 8, waistY - 7, 16, 14, 3);
    fillStroke(cr, p::GOLD, p::INK, 1.2);
    // The bow arm: out to the left, the hand on the grip of a tall longbow.
    const double gripX = cx - r * 3.1, gripY = h * 0.44;
    // The bow's wood bulges out to the left of its string; the hand holds the wood.
    const double woodX = gripX - r * 0.88;
    capsule(cr, cx - r * 1.45, shoulderY + 10, woodX + 6, gripY, 15, tunic, p::INK, 2);
    cairo_move_to(cr, gripX, h * 0.06);
    // Both control points lie 1.2 r left of the string, and a cubic curve reaches three quarters
    // of that at its middle, so the wood bulges by 0.9 r. Its middle height is (0.06 + 3 * 0.25 +
    // 3 * 0.63 + 0.82) / 8 = 0.44 of h, which is gripY. The hand, 0.88 r out, therefore sits on
    // the wood; change the curve and woodX together.
    cairo_curve_to(cr, gripX - r * 1.2, h * 0.25, gripX - r * 1.2, h * 0.63, gripX, h * 0.82);
    setColor(cr, p::INK);
    cairo_set_line_width(cr, 9);
    // The path is stroked twice, 9 wide in ink and then 5.5 wide in wood, which leaves an ink rim
    // of 1.75 on both sides. The first stroke has to preserve the path for the second.
    cairo_stroke_preserve(cr);
    setColor(cr, p::WOOD_LIGHT);
    cairo_set_line_width(cr, 5.5);
    cairo_stroke(cr);
    line(cr, gripX, h * 0.06, gripX, h * 0.82, 1.2, hex(0xf0e8d0));
    // Drawn after the wood and the sleeve, so the fist covers the end of the arm and closes round
    // the bow.
    circle(cr, woodX, gripY, 8, skin, p::INK, 1.5);
    // The arrow hand: bent at the chest, an arrow held across the body.
    const double handX = cx + r * 0.6, handY = h * 0.5;
    // Upper arm first, then the forearm from the elbow to the chest. The two capsules share the
    // elbow point, so they have to move together.
    capsule(cr, cx + r * 1.45, shoulderY + 10, cx + r * 1.9, h * 0.5, 15, tunic, p::INK, 2);
    capsule(cr, cx + r * 1.9, h * 0.5, handX, handY, 13, hex(0x6a4424), p::INK, 2);
    cairo_save(cr);
    cairo_translate(cr, handX, handY);
    // A negative angle turns anticlockwise on screen, so the arrow's head, at positive x, points
    // up to the right and its feathers down to the left.
    cairo_rotate(cr, -0.9);
    line(cr, -r * 1.6, 0, r * 1.6, 0, 3.5, p::INK);
    line(cr, -r * 1.6, 0, r * 1.6, 0, 2, p::WOOD_LIGHT);
    polygonPath(cr, {{r * 1.6, -4}, {r * 1.6 + 10, 0}, {r * 1.6, 4}});
    fillStroke(cr, p::STEEL_LIGHT, p::INK, 1);
    // Draws the two feathers, one on either side of the shaft, by mirroring y with s.
    for (int s = -1; s <= 1; s += 2) {
        polygonPath(cr, {{-r * 1.6, 0}, {-r * 1.6 + 12, 0}, {-r * 1.6 + 4, s * 6}});
        fillStroke(cr, hex(0xc8252a), p::INK, 0.8);
    }
    cairo_restore(cr);
    // Back in picture coordinates and painted after the arrow, so the hand seems to hold the
    // shaft.
    circle(cr, handX, handY, 8, skin, p::INK, 1.5);
    // The head: the avatar's face under its green hood.
    cairo_move_to(cr, cx - r * 1.3, headY + r * 1.4);
    cairo_curve_to(cr, cx - r * 1.6, headY - r * 0.8, cx - r * 0.6, headY - r * 1.7, cx, headY - r * 1.75);
    cairo_curve_to(cr, cx + r * 0.6, headY - r * 1.7, cx + r * 1.6, headY - r * 0.8, cx + r * 1.3, headY + r * 1.4);
    cairo_close_path(cr);
    fillStroke(cr, hood, p::INK, 2);
    // The face is smaller than the hood painted before it, which leaves a green border all round.
    ellipse(cr, cx, headY + r * 0.15, r * 0.82, r * 0.98, skin, p::INK, 1.5);
    circle(cr, cx - r * 0.33, headY + r * 0.05, r * 0.1, p::INK);
    circle(cr, cx + r * 0.33, headY + r * 0.05, r * 0.1, p::INK);
    line(cr, cx - r * 0.5, headY - r * 0.22, cx - r * 0.15, headY - r * 0.18, 2, hex(0x5a3a20));
    line(cr, cx + r * 0.5, headY - r * 0.22, cx + r * 0.15, headY - r * 0.18, 2, hex(0x5a3a20));
    line(cr, cx - r * 0.25, headY + r * 0.55, cx + r * 0.25, headY + r * 0.55, 2, hex(0x8a4a3a));
    // The hood's rim over the brow.
    cairo_move_to(cr, cx - r * 0.95, headY + r * 0.4);
    // An open curve along the front of the hood. It peaks about 0.69 r above headY while the face
    // reaches 0.83 r, so it crosses the brow and must be painted after the face.
    cairo_curve_to(cr, cx - r * 0.9, headY - r * 1.05, cx + r * 0.9, headY - r * 1.05, cx + r * 0.95, headY + r * 0.4);
    setColor(cr, hoodDark);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// The shop hub: a cobbled market square at dusk with the armory's forge on the left and the magic shop's
// tower on the right, a signpost between them pointing both ways.
void shopFront(cairo_t* cr, double x, double y, double fw, double fh, bool magic, std::uint32_t seed) {
    // Plastered, half-timbered walls.
    cairo_rectangle(cr, x, y, fw, fh);
    // x and y are the upper left corner of the wall, not of the building: the roof rises 0.55 fh
    // above y and juts out 14 units on both sides. The magic flag picks the colours, the emblem on
    // the sign and the side on which the sign hangs.
    fillStroke(cr, magic ? hex(0xd8cfe0) : hex(0xe6d6b4), p::INK, 2);
    // Four posts divide the front into thirds. The slanted braces below rely on this, as they run
    // from the outer corners to the inner posts at the height of the crossbeam.
    for (int k = 0; k <= 3; ++k) line(cr, x + k * fw / 3, y, x + k * fw / 3, y + fh, 6, p::WOOD_DARK);
    line(cr, x, y + fh * 0.45, x + fw, y + fh * 0.45, 6, p::WOOD_DARK);
    line(cr, x, y + 3, x + fw / 3, y + fh * 0.45, 4, p::WOOD_DARK);
    line(cr, x + fw, y + 3, x + fw * 2 / 3, y + fh * 0.45, 4, p::WOOD_DARK);
    // The roof.
    polygonPath(cr, {{x - 14, y + 4}, {x + fw / 2, y - fh * 0.55}, {x + fw + 14, y + 4}});
    fillStroke(cr, magic ? p::ARCANE : hex(0x9a3a22), p::INK, 2.5);
    Random r(seed);
    for (int row = 1; row < 5; ++row) {
        const double t = row / 5.0;
        // t runs from the ridge at 0 to the eaves at 1, and both ends of the line follow the same
        // slopes as the roof polygon, so the tile rows always end on its edges. The values used
        // are 0.2 to 0.8, leaving out the ridge and the eaves themselves.
        line(cr, x + fw / 2 - (fw / 2 + 14) * t, y - fh * 0.55 * (1 - t) + 4 * t, x + fw / 2 + (fw / 2 + 14) * t,
             y - fh * 0.55 * (1 - t) + 4 * t, 1.2, withAlpha(p::INK, 0.5));
    }
    // Lit windows and the door.
    const Rgba lamp = magic ? hex(0xc8a0ff) : hex(0xffc060);
    for (int k = 0; k < 2; ++k) {
        const double wx = x + fw * (0.1 + 0.62 * k), wy = y + fh * 0.12;
        // The glow goes down before the pane, so it shows as light on the wall around the window
        // and does not wash out the pane.
        glow(cr, wx + fw * 0.14, wy + fh * 0.12, fw * 0.22, withAlpha(lamp, 0.5));
        roundedRect(cr, wx, wy, fw * 0.28, fh * 0.24, 3);
        fillStroke(cr, lamp, p::INK, 2);
        line(cr, wx + fw * 0.14, wy, wx + fw * 0.14, wy + fh * 0.24, 2, p::WOOD_DARK);
    }
    // The corner radius is half the door's width, which turns the top into a round arch.
    roundedRect(cr, x + fw * 0.36, y + fh * 0.55, fw * 0.28, fh * 0.45, fw * 0.14);
    fillStroke(cr, hex(0x3a2210), p::INK, 2);
    glow(cr, x + fw * 0.5, y + fh * 0.85, fw * 0.2, withAlpha(lamp, 0.4));
    // The hanging sign on its bracket, on the side facing the square's middle (the magic shop stands left).
    const double sx = magic ? x + fw + 4 : x - 4, sy = y + fh * 0.5;
    // The bracket starts 8 units inside the wall and reaches out to the sign's centre line, to the
    // right for the magic shop and to the left for the armory.
    line(cr, magic ? x + fw - 8 : x + 8, sy - 14, sx, sy - 14, 3, p::INK);
    roundedRect(cr, sx - 20, sy - 10, 40, 34, 4);
    fillStroke(cr, p::WOOD, p::GOLD, 2);
    if (magic) {
        star(cr, sx, sy + 7, 12, 5, 5, p::GOLD_LIGHT, p::GOLD_DARK, 1);
    } else {
        line(cr, sx - 10, sy - 2, sx + 10, sy + 18, 3, p::STEEL_LIGHT);
        line(cr, sx + 10, sy - 2, sx - 10, sy + 18, 3, p::STEEL_LIGHT);
    }
}

// Builds the square from the sky forwards: distant hills and castle, nearer hills, cobbles, shops,
// goods, signpost, light. Positions are mostly fractions of w and h, but the boards, signs and
// bottles have fixed sizes, so a much smaller picture would look crowded.
void marketSquare(cairo_t* cr, double w, double h) {
    skyGradient(cr, w, h, hex(0x2a3a78), hex(0xf0a860));
    circle(cr, w * 0.5, h * 0.16, 20, hex(0xfff0c8, 0.9));
    hills(cr, w, h * 0.42, 40, 7, hex(0x3a4a5a));
    castle(cr, w * 0.5, h * 0.42, 0.7, hex(0x2a3040), hex(0xffc060, 0.9));
    hills(cr, w, h * 0.5, 24, 9, hex(0x34502e));
    // Cobbles.
    texturedRect(cr, 0, h * 0.62, w, h * 0.38, [h](double u, double v) {
        const double rowH = 9 + (v - h * 0.62) * 0.05;
        const double row = std::floor(v / rowH);
        // Stones are 14 units wide, and odd rows are shifted by half a stone so that the upright
        // joints do not line up from one row to the next.
        const double cellU = u / 14 + (static_cast<int>(row) % 2) * 0.5;
        const double du = std::fabs(cellU - std::floor(cellU) - 0.5), dv = std::fabs(v / rowH - row - 0.5);
        // du and dv are distances from the stone's centre, from 0 to 0.5. Beyond 0.42 the point
        // belongs to a joint and is darkened, which across a 14 wide stone is about 1.1 units at
        // either side.
        const double joint = std::max(du, dv) > 0.42 ? 0.55 : 1.0;
        const double n = fractalNoise(u, v, 10, 250, 3);
        // Noise varies the stones' tone, and the last factor rises from 0.75 at the far edge to 1
        // at the bottom, so the ground brightens towards the viewer.
        const double k = (0.55 + 0.35 * n) * joint * (0.75 + 0.25 * (v - h * 0.62) / (h * 0.38));
        return PixelColor{0.58 * k, 0.52 * k, 0.44 * k};
    });
    verticalGradientRect(cr, 0, h * 0.6, w, 14, hex(0x000000, 0.35), hex(0x000000, 0));
    // The magic shop on the left and the armory on the right, the sides their shops come in from.
    shopFront(cr, w * 0.04, h * 0.4, w * 0.38, h * 0.24, true, 241);
    // Both shops end at 0.64 h, slightly below the start of the cobbles at 0.62 h, so they stand
    // on the pavement. The fronts span 0.04 to 0.42 and 0.58 to 0.96 of the width, leaving the gap
    // for the signs and the signpost.
    shopFront(cr, w * 0.58, h * 0.4, w * 0.38, h * 0.24, false, 240);
    // The magic shop's tower with its glowing orb.
    cairo_rectangle(cr, w * 0.08, h * 0.22, w * 0.1, h * 0.18);
    // The tower ends at 0.4 h, where the shop's wall begins, and is painted after the shop, so it
    // stands in front of the roof's slope.
    fillStroke(cr, hex(0xc8bcd8), p::INK, 2);
    polygonPath(cr, {{w * 0.06, h * 0.22}, {w * 0.13, h * 0.13}, {w * 0.2, h * 0.22}});
    fillStroke(cr, p::ARCANE, p::INK, 2);
    glow(cr, w * 0.13, h * 0.12, 18, hex(0xc8a0ff, 0.8));
    // By the armory: an anvil and a barrel of spears.
    polygonPath(cr, {{w * 0.94, h * 0.69}, {w * 0.8, h * 0.69}, {w * 0.83, h * 0.71}, {w * 0.84, h * 0.74},
                     {w * 0.9, h * 0.74}, {w * 0.91, h * 0.71}});
    fillStroke(cr, p::STEEL_DARK, p::INK, 1.5);
    // The spears reach down to 0.7 h and the barrel covers 0.66 h to 0.74 h, so painting the
    // barrel afterwards hides their lower ends.
    for (int k = 0; k < 3; ++k) line(cr, w * 0.72 - k * 6, h * 0.6, w * 0.73 - k * 7, h * 0.7, 2.5, p::WOOD_LIGHT);
    roundedRect(cr, w * 0.65, h * 0.66, w * 0.1, h * 0.08, 5);
    fillStroke(cr, p::WOOD, p::INK, 1.5);
    // By the magic shop: potions on a crate.
    woodPanel(cr, w * 0.12, h * 0.68, w * 0.16, h * 0.05, 2, 242);
    const Rgba potions[] = {p::POISON, hex(0xd83a8a), hex(0x3a8ad8)};
    for (int k = 0; k < 3; ++k) {
        // Each halo lies under its own bottle and takes its colour from it, so one entry in
        // potions sets both.
        glow(cr, w * (0.15 + k * 0.05), h * 0.665, 9, withAlpha(potions[k], 0.6));
        ellipse(cr, w * (0.15 + k * 0.05), h * 0.665, 6, 7, potions[k], p::INK, 1);
    }
    // The signpost in the middle: one board to each shop.
    line(cr, w * 0.5, h * 0.56, w * 0.5, h * 0.8, 9, p::INK);
    line(cr, w * 0.5, h * 0.56, w * 0.5, h * 0.8, 6, p::WOOD);
    for (int s = -1; s <= 1; s += 2) {
        // s is the direction a board points in: -1 is the upper board to the left, 1 the lower
        // board to the right. The different heights keep them apart on the post.
        const double y = h * (s < 0 ? 0.6 : 0.655);
        polygonPath(cr, {{w * 0.5, y - 9}, {w * 0.5 + s * 44, y - 9}, {w * 0.5 + s * 56, y}, {w * 0.5 + s * 44, y + 9},
                         {w * 0.5, y + 9}});
        fillStroke(cr, p::WOOD_LIGHT, p::INK, 1.8);
        if (s < 0) star(cr, w * 0.5 - 24, y, 6, 2.5, 5, p::ARCANE, p::INK, 0.6);
        else {
            // This branch runs only for s = 1, which is why the crossed blades can use fixed
            // offsets to the right of the post.
            line(cr, w * 0.5 + 18, y - 5, w * 0.5 + 30, y + 5, 2, p::STEEL_DARK);
            line(cr, w * 0.5 + 30, y - 5, w * 0.5 + 18, y + 5, 2, p::STEEL_DARK);
        }
    }
    // Lantern light on the cobbles and a dusky vignette.
    glow(cr, w * 0.5, h * 0.8, 90, hex(0xffc060, 0.25));
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, h * 0.3, w / 2, h / 2, h * 0.75);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// A small battle scene: the grass, a wall at the bottom with archers, enemies coming down.
void miniBattle(cairo_t* cr, double w, double h, int enemies, bool arrows) {
    cairo_save(cr);
    // Everything below is laid out in a space of 360 by 570 and stretched to the real size. The
    // two factors are independent, so a picture with other proportions is distorted, not cropped.
    cairo_scale(cr, w / 360.0, h / 570.0);
    grassField(cr, 360, 570);
    cairo_save(cr);
    cairo_translate(cr, 0, 450);
    drawFortification(cr, "wall", 1, 360, 100);
    cairo_restore(cr);
    for (int k = 0; k < 3; ++k) {
        cairo_save(cr);
        // The archers' cells start at x = 55, 155 and 255. A cell of 50 units scaled by 1.6 is 80
        // wide, so neighbours do not overlap, and starting at y = 440 after the wall puts the
        // archers in front of it.
        cairo_translate(cr, 80 + k * 100 - 25, 440);
        cairo_scale(cr, 1.6, 1.6);
        drawArcher(cr, 50, 50, (k - 1) * 15, true);
        cairo_restore(cr);
    }
    const char* kinds[] = {"skeleton", "knight", "devil", "runner", "worm"};
    for (int k = 0; k < enemies; ++k) {
        // The five names repeat when more enemies are asked for. The result is dereferenced
        // directly below, so a name added to kinds has to be one that findEnemyKind knows.
        const EnemyKind* kind = findEnemyKind(kinds[k % 5]);
        cairo_save(cr);
        // The remainders scatter the enemies without a generator and keep them within fixed
        // limits: x stays in 40 to 299 and y in 60 to 359. The first four stand at (40, 60), (137,
        // 121), (234, 182) and (71, 243).
        cairo_translate(cr, 40 + (k * 97) % 260, 60 + (k * 61) % 300);
        cairo_scale(cr, 1.7, 1.7);
        // k also selects the movement frame, so neighbouring enemies are caught at different
        // moments of their walk. The returned painter is called at once with the kind's own cell
        // size.
        enemyFramePainter(*kind, "bare", "movement", k % 4, kind->movementFrames)(cr, kind->frameWidth, kind->frameHeight);
        cairo_restore(cr);
    }
    if (arrows)
        for (int k = 0; k < 4; ++k) {
            cairo_save(cr);
            // Four arrows climb from (90, 330) to (270, 210), turned by -0.3, -0.1, 0.1 and 0.3
            // radians, so they spread like a fan.
            cairo_translate(cr, 90 + k * 60, 330 - k * 40);
            cairo_rotate(cr, (k - 1.5) * 0.2);
            cairo_scale(cr, 2, 2);
            drawArrow(cr, 6, 25, "regular", 0);
            cairo_restore(cr);
        }
    cairo_restore(cr);
}

// Draws the stroke of one element as a rune. The coordinates are absolute and w and h are ignored,
// so the rune keeps its size and place whatever the picture measures.
void gestureTemplate(cairo_t* cr, double w, double h, const std::string& element) {
    // refX and refY are the place of the stroke's first point in the picture, and pts holds
    // offsets from it in drawing order, starting with (0, 0). The last offset of fire, (141, 0),
    // therefore lies at (156, 163). A list must not be empty, since its first and last points are
    // read.
    struct G {
        double refX, refY;
        std::vector<std::pair<double, double>> pts;
    };
    // Built on the first call and shared by later ones. The keys must match the element part that
    // pictureFilePainter cuts from the file name.
    static const std::map<std::string, G> paths = {
        {"fire", {15, 163, {{0, 0}, {-0.5, -15.5}, {1, -30.5}, {4.5, -45.5}, {10, -59.5}, {17, -73}, {24.5, -86.5}, {33, -99},
                            {41.5, -111.5}, {51, -123.5}, {60.5, -135.5}, {70.5, -147}, {80, -135.5}, {90, -123.5},
                            {99, -111.5}, {108, -99}, {116.5, -86.5}, {124, -73}, {130.5, -59.5}, {136, -45.5},
                            {140, -30.5}, {141.5, -15.5}, {141, 0}}}},
        {"poison", {43, 16, {{0, 0}, {-6, 11.5}, {-12, 23.5}, {-17, 36}, {-21, 48.5}, {-24, 61.5}, {-26, 76}, {-25.5, 91},
                             {-23, 105}, {-17.5, 119}, {-9.5, 131}, {0, 140}, {11.5, 147.5}, {23.5, 152.5}, {36.5, 155},
                             {50, 156}, {63, 154}, {76, 150.5}, {88, 144.5}, {98.5, 136}, {107.5, 126}, {114, 114},
                             {118, 101.5}, {120, 88}, {119.5, 74.5}, {118, 61.5}, {115, 48.5}, {111, 36}, {106, 23.5},
                             {100, 11.5}, {93.5, 0}}}},
        {"ice", {16, 142, {{0, 0}, {11.5, -3.5}, {22.5, -7.5}, {34, -11.5}, {45, -15.5}, {56.5, -19}, {67.5, -23}, {71.5, -36},
                           {75.5, -48.5}, {79.5, -61.5}, {83.5, -74.5}, {87.5, -87}, {91.5, -100}, {95, -113},
                           {99, -125.5}, {103, -113}, {107, -100}, {111, -87}, {115, -74.5}, {119, -61.5}, {123, -48.5},
                           {126.5, -36}, {130.5, -23}, {142, -19}, {153, -15.5}, {164.5, -11.5}, {175.5, -7.5},
                           {187, -3.5}, {198, 0}}}},
        {"lightning", {50, 15, {{0, 0}, {-4.5, 13.5}, {-9, 27.5}, {-13.5, 41}, {-17.5, 55}, {-22, 68.5}, {-26.5, 82.5},
                                {-31, 96}, {-35, 110}, {-22.5, 114}, {-10, 118.5}, {2.5, 122.5}, {15, 126.5},
                                {27.5, 131}, {40, 135}, {33.5, 147.5}, {27, 160}, {21, 172.5}, {14.5, 185}, {8.5, 197.5},
                                {2, 210}, {-4, 222.5}, {-10.5, 235}, {-16.5, 247.5}, {-23, 260}, {-29, 272.5},
                                {-35, 285}}}},
    };
    const auto it = paths.find(element);
    // An unknown element leaves the picture untouched. Testing here, before elementOf is asked,
    // means it gets one of the table's four names and nothing else.
    if (it == paths.end()) return;
    const G& g = it->second;
    const Element e = elementOf(element);
    const Rgba c = elementColor(e);
    // The path as a glowing rune: wide halo, the line, then dots at each point and a start mark.
    for (int pass = 0; pass < 3; ++pass) {
        // cairo_stroke clears the path, so it is built again for each of the three passes.
        cairo_move_to(cr, g.refX + g.pts[0].first, g.refY + g.pts[0].second);
        for (const auto& pt : g.pts) cairo_line_to(cr, g.refX + pt.first, g.refY + pt.second);
        // The passes go from wide and faint to narrow and bright: 22 units at alpha 0.3, 9 at 0.85
        // and 3 at 0.95. Reversing them would bury the bright core under the halo.
        setColor(cr, pass == 0 ? withAlpha(c, 0.3) : (pass == 1 ? withAlpha(c, 0.85) : withAlpha(elementCore(e), 0.95)));
        cairo_set_line_width(cr, pass == 0 ? 22 : (pass == 1 ? 9 : 3));
        cairo_stroke(cr);
    }
    for (const auto& pt : g.pts) circle(cr, g.refX + pt.first, g.refY + pt.second, 2.2, withAlpha(elementCore(e), 0.9));
    // The circle marks where the stroke starts and the star below where it ends, which gives the
    // rune a direction.
    circle(cr, g.refX, g.refY, 9, withAlpha(elementCore(e), 0.95), elementDark(e), 2);
    const auto& last = g.pts.back();
    star(cr, g.refX + last.first, g.refY + last.second, 10, 4, 5, withAlpha(p::GOLD_LIGHT, 0.95), p::GOLD_DARK, 1);
    (void)w;
    (void)h;
}

// Picks a motif by searching the name for key words and paints it on parchment inside a gold
// frame. The tests run from top to bottom and the first hit wins, so a name with two key words
// gets the earlier motif. The paper's seed comes from the name.
void achievementPicture(cairo_t* cr, double w, double h, const std::string& name) {
    parchmentPanel(cr, 0, 0, w, h, 0, nameSeed(name));
    const double cx = w / 2, cy = h * 0.45;
    glow(cr, cx, cy, w * 0.45, hex(0xfff0c0, 0.6));
    const auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    // The order matters for one pair in particular: the slayer branch refuses names that also
    // contain dragon, so those go on to the portrait branch at the end and show the dragon.
    if (has("bullseye")) {
        // A straw butt on its stand with one arrow dead in the gold.
        for (int s = -1; s <= 1; s += 2) line(cr, cx, cy, cx + s * 70, h * 0.9, 7, p::WOOD_DARK);
        line(cr, cx, cy, cx, h * 0.92, 7, p::WOOD_DARK);
        circle(cr, cx, cy, 84, hex(0xd8b868), p::INK, 2);
        const Rgba rings[] = {hex(0xf2ead8), hex(0x202020), hex(0x3a78c8), hex(0xc03028), hex(0xf0c030)};
        // The discs have radii 74, 60, 46, 32 and 18 and go from large to small, since each covers
        // the middle of the one before it.
        for (int k = 0; k < 5; ++k) circle(cr, cx, cy, 74 - k * 14, rings[k], p::INK, 1.2);
        star(cr, cx, cy, 26, 8, 8, hex(0xfff8d0, 0.9), {0, 0, 0, 0}, 0);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, 0.7);
        // The arrow's cell of 6 by 25 becomes 12 by 90 after scaling. Shifting it by (-6, -90)
        // puts the middle of its lower edge on the rotation centre, so that point stays on the
        // bullseye whatever the angle.
        cairo_translate(cr, -6, -90);
        cairo_scale(cr, 2, 3.6);
        drawArrow(cr, 6, 25, "regular", 0);
        cairo_restore(cr);
    } else if (has("sharpshooter")) {
        // A full quiver: fifty shots in a row.
        cairo_save(cr);
        cairo_translate(cr, cx, cy + 10);
        cairo_rotate(cr, -0.25);
        for (int k = 0; k < 7; ++k) {
            cairo_save(cr);
            cairo_translate(cr, -30 + k * 10, -120 + (k % 2) * 8);
            cairo_scale(cr, 2.2, 2.6);
            // Applied after the scaling, so it counts in the arrow's own units and centres the 6
            // wide cell on its place in the row.
            cairo_translate(cr, -3, 0);
            drawArrow(cr, 6, 25, k == 3 ? "fire" : "regular", 0);
            cairo_restore(cr);
        }
        // The arrows end 5 or 13 units below the quiver's upper edge at -60, so painting the
        // quiver after them makes them look inserted.
        roundedRect(cr, -42, -60, 84, 150, 16);
        fillStroke(cr, hex(0x7a4a26), p::INK, 2.5);
        for (int k = 0; k < 3; ++k) line(cr, -40, -40 + k * 55, 40, -40 + k * 55, 6, p::GOLD);
        line(cr, -38, -56, -38, 86, 3, hex(0x4e3019));
        cairo_restore(cr);
        // Drawn after the restore, so the number stays upright beside the leaning quiver.
        title(cr, "50", cx + 62, cy + 98, 46, p::GOLD, p::INK, 3);
    } else if (has("accuracy")) {
        // A laurel wreath round a small target: one hundred per cent.
        for (int s = -1; s <= 1; s += 2)
            for (int k = 0; k < 9; ++k) {
                // Angles start near the bottom of the circle and climb on both sides. The last
                // leaf is 2.75 radians from the bottom, which leaves the wreath open at the top by
                // about 0.39 on either side.
                const double a = M_PI / 2 + s * (0.35 + k * 0.3);
                const double lx = cx + std::cos(a) * 78, ly = cy - 10 + std::sin(a) * 78;
                cairo_save(cr);
                cairo_translate(cr, lx, ly);
                // The extra tilt is mirrored with s, so the leaves of both halves lean the same
                // way along their branch.
                cairo_rotate(cr, a + s * 0.9);
                ellipse(cr, 0, 0, 13, 5.5, hex(0x4f8a2e), p::INK, 1.2);
                line(cr, -10, 0, 10, 0, 0.8, hex(0x2a4a18));
                cairo_restore(cr);
            }
        for (int k = 0; k < 4; ++k) circle(cr, cx, cy - 10, 46 - k * 11, k % 2 ? hex(0xf2ead8) : hex(0xc03028), p::INK, 1.2);
        title(cr, "100%", cx, cy + 100, 40, p::GOLD, p::INK, 3);
    } else if (name.find("war_hero") != std::string::npos) {
        // The hero of the title page, with the battlements before him.
        cairo_save(cr);
        cairo_translate(cr, w * 0.06, h * 0.04);
        // At 0.88 of full size and shifted by 0.06 w the archer stays centred. The tunic's hem
        // lands at 0.04 + 0.88 * 0.8 = 0.744 of h, just under the wall's upper edge at 0.74 h, so
        // no gap shows between them.
        cairo_scale(cr, 0.88, 0.88);
        standingArcher(cr, w, h);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, 0, h * 0.74);
        cairo_scale(cr, w / 360.0, 0.8);
        drawFortification(cr, "wall", 1, 360, 100);
        cairo_restore(cr);
    } else if (has("untouchable")) {
        // The wall whole under a shining dome that turns the enemies' fireballs aside.
        cairo_save(cr);
        cairo_translate(cr, 0, h * 0.62);
        cairo_scale(cr, w / 360.0, 1);
        drawFortification(cr, "wall", 1, 360, 100);
        cairo_restore(cr);
        // Discards any point left over on the path. Otherwise cairo_arc would connect it to the
        // start of the dome with a straight line.
        cairo_new_path(cr);
        cairo_arc(cr, cx, h * 0.72, w * 0.46, M_PI, 2 * M_PI);
        // Closes the half circle along its base, so the outline runs under the dome as well as
        // over it.
        cairo_close_path(cr);
        fillStroke(cr, hex(0xa8e0ff, 0.28), hex(0xe8f8ff, 0.9), 3);
        for (int k = 0; k < 3; ++k) {
            const double fx = cx - 60 + k * 60, fy = h * 0.2 + (k % 2) * 20;
            glow(cr, fx, fy, 16, hex(0xffa030, 0.8));
            circle(cr, fx, fy, 7, p::FIRE, p::FIRE_DARK, 1);
            line(cr, fx, fy + 10, fx + (k - 1) * 14, fy + 34, 2, hex(0xffffff, 0.7));
        }
        star(cr, cx, h * 0.45, 16, 6, 4, hex(0xffffff, 0.9), {0, 0, 0, 0}, 0);
    } else if (has("iron_guard")) {
        // An iron helm over a heart kept whole, and the three levels it was kept through.
        cairo_move_to(cr, cx - 62, cy + 40);
        cairo_curve_to(cr, cx - 70, cy - 70, cx + 70, cy - 70, cx + 62, cy + 40);
        cairo_line_to(cr, cx + 40, cy + 60);
        cairo_line_to(cr, cx - 40, cy + 60);
        cairo_close_path(cr);
        fillStroke(cr, p::STEEL, p::INK, 3);
        line(cr, cx - 56, cy - 8, cx + 56, cy - 8, 12, hex(0x10141a));
        line(cr, cx, cy - 60, cx, cy + 58, 8, p::STEEL_LIGHT);
        for (int k = -2; k <= 2; ++k) circle(cr, cx + k * 24, cy + 44, 3.2, p::GOLD, p::INK, 0.8);
        // The heart.
        const double hy = cy + 92;
        // Two mirrored curves form the heart: from the lower tip up the left side to the notch,
        // and back down the right side to the tip.
        cairo_move_to(cr, cx, hy + 22);
        cairo_curve_to(cr, cx - 40, hy - 4, cx - 20, hy - 30, cx, hy - 12);
        cairo_curve_to(cr, cx + 20, hy - 30, cx + 40, hy - 4, cx, hy + 22);
        fillStroke(cr, hex(0xd02a2a), p::INK, 2.5);
        // The row of numbers uses the plain face, so it sets the font directly and does not go
        // through title.
        setFontFile(cr, fontFile(VELMAR_DATA_DIR, "Roboto-Regular"), 17);
        centeredText(cr, "10 \u00b7 40 \u00b7 80", cx, h * 0.1, hex(0x3a2410), {0, 0, 0, 0}, 0);
    } else if (has("pyromancer")) {
        glow(cr, cx, cy + 20, 100, hex(0xff7a20, 0.6));
        flame(cr, cx, cy + 90, 150, 200, 0.2);
    } else if (has("legend")) {
        glow(cr, cx, cy, 110, hex(0xfff0a0, 0.9));
        polygonPath(cr, {{cx - 70, cy + 30}, {cx - 80, cy - 40}, {cx - 40, cy - 5}, {cx, cy - 60}, {cx + 40, cy - 5},
                         {cx + 80, cy - 40}, {cx + 70, cy + 30}});
        fillStroke(cr, p::GOLD, p::GOLD_DARK, 3);
        for (int k = -1; k <= 1; ++k) circle(cr, cx + k * 40, cy + 12, 8, k ? p::ROYAL : hex(0xc03028), p::GOLD_DARK, 1.5);
        title(cr, "101", cx, cy + 90, 44, p::GOLD, p::INK, 3);
    } else if (has("slayer") && !has("dragon")) {
        // A sword planted in a mound among the fallen foes' remains: a skull, a helmet, a horn.
        ellipse(cr, cx, h * 0.8, 96, 26, hex(0x6a4a2a), p::INK, 2);
        cairo_save(cr);
        // The origin is the foot of the blade in the mound, and the sword is built upwards with
        // negative y: the guard at -150, the grip to -190 and the pommel at -196. The blade's
        // pointed end at -166 disappears under the guard and the grip.
        cairo_translate(cr, cx + 4, h * 0.78);
        cairo_rotate(cr, 0.08);
        polygonPath(cr, {{-9, 0}, {-9, -150}, {0, -166}, {9, -150}, {9, 0}});
        fillStroke(cr, p::STEEL_LIGHT, p::INK, 2);
        line(cr, 0, -10, 0, -150, 2, p::STEEL);
        line(cr, -34, -150, 34, -150, 10, p::INK);
        // Lies on a slightly longer and thicker ink line, which leaves a dark border round the
        // gold guard.
        line(cr, -32, -150, 32, -150, 7, p::GOLD);
        capsule(cr, 0, -152, 0, -190, 9, p::WOOD_DARK, p::INK, 1.5);
        circle(cr, 0, -196, 8, p::GOLD, p::INK, 1.5);
        line(cr, -6, -40, 4, -70, 4, withAlpha(p::BLOOD, 0.85));
        cairo_restore(cr);
        // The skull.
        ellipse(cr, cx - 56, h * 0.76, 20, 18, hex(0xeee8d2), p::INK, 1.8);
        circle(cr, cx - 63, h * 0.755, 4.5, p::INK);
        circle(cr, cx - 49, h * 0.755, 4.5, p::INK);
        // A knight's helmet.
        roundedRect(cr, cx + 40, h * 0.72, 38, 34, 12);
        fillStroke(cr, p::STEEL, p::INK, 1.8);
        line(cr, cx + 44, h * 0.77, cx + 74, h * 0.77, 4, hex(0x10141a));
        // A devil's horn.
        polygonPath(cr, {{cx - 20, h * 0.84}, {cx - 4, h * 0.81}, {cx - 30, h * 0.74}});
        fillStroke(cr, hex(0xf0e2c0), p::INK, 1.5);
        title(cr, "30", cx + 70, h * 0.2, 40, p::GOLD, p::INK, 3);
    } else {
        // A portrait of the foe the achievement is about.
        std::string who = has("inquisitor") ? "devil"
                          : has("bone")       ? "skeleton"
                          : has("dragon")     ? "dragon"
                          : has("warlord")    ? "knight"
                                              : "worm";
        cairo_save(cr);
        // Centres the portrait of 180 by 180 across the card, with its middle 10 units above cy.
        // Names that match none of the four words above get the worm.
        cairo_translate(cr, cx - 90, cy - 100);
        drawPortrait(cr, who, 180, 180);
        cairo_restore(cr);
        if (name.find("poison") != std::string::npos) {
            // Six drops 28 apart, from 70 left to 70 right of the centre, at two alternating
            // heights. Being inside this branch, they accompany portraits and none of the other
            // motifs.
            for (int k = 0; k < 6; ++k) drop(cr, cx - 70 + k * 28, cy + 95 - (k % 2) * 12, 8, p::POISON);
        }
    }
    framedPicture(cr, w, h);
}

using PicturePaint = std::function<void(cairo_t*, double, double)>;

// Maps exact file names, including extension and letter case, to painters. The table is built on
// first use and then only read. Its lambdas capture nothing and get the size as arguments, so an
// entry can be used repeatedly.
const std::map<std::string, PicturePaint>& picturePainters() {
    static const std::map<std::string, PicturePaint> table = {
        {"Default.jpg", [](cairo_t* cr, double w, double h) {
             skyGradient(cr, w, h, hex(0x1a1030), hex(0x8a4a2a));
             hills(cr, w, h * 0.72, 50, 3, hex(0x2a1c24));
             // Stands between two layers of hills: the far ridge is behind it, and the dark one
             // painted next forms the foreground.
             castle(cr, w / 2, h * 0.68, 1.3, hex(0x1c1218), hex(0xffb040, 0.9));
             hills(cr, w, h * 0.85, 30, 5, hex(0x120c10));
             emblem(cr, w / 2, h * 0.22, 38);
             title(cr, "Velmar", w / 2, h * 0.4, 54, p::GOLD, hex(0x2a1606), 5);
         }},
        {"background_grass.jpg", [](cairo_t* cr, double w, double h) { grassField(cr, w, h); }},
        {"blank_loading.jpg", [](cairo_t* cr, double w, double h) {
             darkStone(cr, w, h, 201);
             emblem(cr, w / 2, h * 0.42, 44);
         }},
        {"achievements_background.jpg", [](cairo_t* cr, double w, double h) {
             darkStone(cr, w, h, 202);
             parchmentPanel(cr, 18, 60, w - 36, h - 120, 10, 203);
             goldFrame(cr, 18, 60, w - 36, h - 120, 10, 4);
             // Lays a tenth of black over the parchment and the frame drawn on its edge, toning
             // both down together.
             cairo_rectangle(cr, 18, 60, w - 36, h - 120);
             setColor(cr, hex(0x000000, 0.1));
             cairo_fill(cr);
         }},
        {"armory_shop_bg.jpg", [](cairo_t* cr, double w, double h) {
             interior(cr, w, h, hex(0x8a4a1a), 210);
             weaponRack(cr, 20, 120);
             // The rack is 120 wide, so starting at w - 140 leaves the same margin of 20 as on the
             // left. The shelves of the magic shop follow the same rule.
             weaponRack(cr, w - 140, 120);
             shieldOnWall(cr, w / 2, 110, 30, p::ROYAL);
             torch(cr, 30, 60);
             torch(cr, w - 30, 60);
             // An anvil on the floor.
             polygonPath(cr, {{w / 2 - 50, h * 0.8}, {w / 2 + 60, h * 0.8}, {w / 2 + 30, h * 0.84}, {w / 2 + 20, h * 0.9},
                              {w / 2 - 20, h * 0.9}, {w / 2 - 30, h * 0.84}});
             fillStroke(cr, p::STEEL_DARK, p::INK, 1.5);
         }},
        {"magic_shop_bg.jpg", [](cairo_t* cr, double w, double h) {
             interior(cr, w, h, p::ARCANE, 220);
             shelf(cr, 20, 120, 120, 221, true);
             shelf(cr, w - 140, 120, 120, 222, true);
             shelf(cr, 20, 200, 120, 223, false);
             shelf(cr, w - 140, 200, 120, 224, false);
             glow(cr, w / 2, 150, 70, hex(0xb080ff, 0.45));
             circle(cr, w / 2, 150, 26, hex(0xd8c0ff, 0.5), p::GOLD, 2);
             for (int k = 0; k < 12; ++k) {
                 // Each star has a generator of its own, seeded from k, so changing how one star
                 // is drawn does not move the others. The night sky and the burning castle do the
                 // same.
                 Random r(230 + k);
                 star(cr, r.range(10, w - 10), r.range(20, h * 0.65), 3, 1, 4, hex(0xf0e0ff, 0.8), {0, 0, 0, 0}, 0);
             }
         }},
        {"shop_choose.jpg", [](cairo_t* cr, double w, double h) { marketSquare(cr, w, h); }},
        {"start_screen_background.png", [](cairo_t* cr, double w, double h) {
             skyGradient(cr, w, h, hex(0x0e0a26), hex(0xc8602a));
             for (int k = 0; k < 40; ++k) {
                 Random r(260 + k);
                 circle(cr, r.range(0, w), r.range(0, h * 0.4), r.range(0.4, 1.2), hex(0xffffff, r.range(0.4, 0.9)));
             }
             circle(cr, w * 0.75, h * 0.2, 26, hex(0xfff0c8, 0.9));
             hills(cr, w, h * 0.66, 60, 9, hex(0x2a1830));
             castle(cr, w * 0.3, h * 0.64, 0.9, hex(0x1a0f1e), hex(0xffb040, 0.9));
             hills(cr, w, h * 0.82, 40, 11, hex(0x140a12));
         }},
        {"background_end_screen_win.jpg", [](cairo_t* cr, double w, double h) {
             skyGradient(cr, w, h, hex(0x3a6ac8), hex(0xfff0b0));
             glow(cr, w / 2, h * 0.55, 200, hex(0xfff8d0, 0.8));
             hills(cr, w, h * 0.7, 50, 13, hex(0x4a7a3a));
             // The transparent window colour switches the windows off, so this castle in daylight
             // shows no lights.
             castle(cr, w / 2, h * 0.7, 1.4, hex(0x8a8478), {0, 0, 0, 0});
             for (int s = -1; s <= 1; s += 2) {
                 line(cr, w / 2 + s * 150, h * 0.72, w / 2 + s * 150, h * 0.35, 4, p::WOOD_DARK);
                 // s mirrors the banner, so both fly outward, 60 units away from their poles.
                 polygonPath(cr, {{w / 2 + s * 150, h * 0.35}, {w / 2 + s * 210, h * 0.38}, {w / 2 + s * 150, h * 0.45}});
                 fillStroke(cr, p::ROYAL, p::GOLD, 1.5);
             }
             hills(cr, w, h * 0.88, 30, 15, hex(0x2f5a28));
         }},
        {"background_end_screen_loose.jpg", [](cairo_t* cr, double w, double h) {
             skyGradient(cr, w, h, hex(0x100808), hex(0x6a1a0a));
             hills(cr, w, h * 0.7, 50, 17, hex(0x1a0c0a));
             castle(cr, w / 2, h * 0.7, 1.4, hex(0x0c0606), hex(0xff6020, 0.8));
             for (int k = 0; k < 6; ++k) {
                 Random r(280 + k);
                 const double x = w / 2 + r.range(-160, 160);
                 glow(cr, x, h * 0.6, 60, hex(0xff6020, 0.35));
                 flame(cr, x, h * 0.7, 30, 60, k * 0.2);
                 // Three puffs of smoke rise from each fire, every one 40 higher and 8 further
                 // right than the last.
                 for (int s = 0; s < 3; ++s) glow(cr, x + s * 8, h * 0.45 - s * 40, 40, hex(0x202020, 0.4));
             }
             hills(cr, w, h * 0.9, 30, 19, hex(0x080404));
         }},
        {"start_screen_archer.png", [](cairo_t* cr, double w, double h) {
             standingArcher(cr, w, h);
             cairo_save(cr);
             // Places the wall on the lowest 100 units, over the archer's lower body. Only the
             // width is scaled, from the 360 units it is drawn in.
             cairo_translate(cr, 0, h - 100);
             cairo_scale(cr, w / 360.0, 1);
             drawFortification(cr, "wall", 1, 360, 100);
             cairo_restore(cr);
         }},
        {"start_screen_smudge.png", [](cairo_t* cr, double w, double h) {
             // Transparent at the top and bottom and strongest halfway down, so the streak fades
             // out vertically within the ellipse filled below.
             cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
             cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.6, 0);
             cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.9, 0.6, 0.35);
             cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.9, 0.6, 0);
             cairo_set_source(cr, g);
             ellipsePath(cr, w / 2, h / 2, w / 2, h / 2);
             cairo_fill(cr);
             cairo_pattern_destroy(g);
         }},
        {"start_screen_light.png", [](cairo_t* cr, double w, double h) { glow(cr, w / 2, h / 2, w / 2, hex(0xfff0c0, 0.5)); }},
        {"last_level.jpg", [](cairo_t* cr, double w, double h) {
             skyGradient(cr, w, h, hex(0x10061c), hex(0x4a1a4a));
             hills(cr, w, h * 0.75, 40, 21, hex(0x1a0c1a));
             castle(cr, w / 2, h * 0.74, 0.8, hex(0x08040a), hex(0xb070ff, 0.9));
             cairo_save(cr);
             // The boss is painted in a cell of 100 units scaled by 1.2, so moving left by 60
             // centres it.
             cairo_translate(cr, w / 2 - 60, h * 0.05);
             cairo_scale(cr, 1.2, 1.2);
             darkBossPainter("charge5", 3, 6)(cr, 100, 100);
             cairo_restore(cr);
             framedPicture(cr, w, h);
         }},
        {"single4.jpg", [](cairo_t* cr, double w, double h) {
             miniBattle(cr, w, h, 4, true);
             title(cr, "+25", w * 0.7, h * 0.25, 22, p::GOLD, p::INK, 2);
             framedPicture(cr, w, h);
         }},
        {"single5.jpg", [](cairo_t* cr, double w, double h) {
             miniBattle(cr, w, h, 1, false);
             // The coins sit at 0.2, 0.35, 0.5, 0.65 and 0.8 of the width and alternate between
             // two heights.
             for (int k = 0; k < 5; ++k) goldCoin(cr, w * (0.2 + k * 0.15), h * (0.5 + (k % 2) * 0.1), 9, 5);
             framedPicture(cr, w, h);
         }},
        {"single6.jpg", [](cairo_t* cr, double w, double h) {
             // Two players: mirrored halves.
             cairo_save(cr);
             cairo_rectangle(cr, 0, 0, w, h / 2);
             // The clip is set before the turn, so it is in picture coordinates and confines the
             // first battle to the upper half. The restore lifts it again; otherwise the lower
             // battle would be cut away.
             cairo_clip(cr);
             cairo_translate(cr, w, h / 2);
             // Together with the shift to (w, h / 2) this is a half turn that maps the battle's
             // rectangle onto the upper half, its origin in the lower right corner. It is a
             // rotation and not a reflection, so both walls lie at the outer edges.
             cairo_rotate(cr, M_PI);
             miniBattle(cr, w, h / 2, 2, true);
             cairo_restore(cr);
             cairo_save(cr);
             cairo_translate(cr, 0, h / 2);
             miniBattle(cr, w, h / 2, 2, true);
             cairo_restore(cr);
             line(cr, 0, h / 2, w, h / 2, 3, p::GOLD);
             framedPicture(cr, w, h);
         }},
        {"single8en.jpg", [](cairo_t* cr, double w, double h) {
             // The next-enemies page: cards with a portrait, icons and star bars.
             darkStone(cr, w, h, 290);
             const char* kinds[] = {"skeleton", "knight", "devil"};
             for (int k = 0; k < 3; ++k) {
                 // Cards start at 14, 94 and 174 and are 70 high, which leaves 10 between them.
                 const double y = 14 + k * 80;
                 roundedRect(cr, 10, y, w - 20, 70, 6);
                 fillStroke(cr, hex(0x000000, 0.6), p::GOLD_DARK, 1);
                 cairo_save(cr);
                 cairo_translate(cr, 16, y + 8);
                 drawPortrait(cr, kinds[k], 50, 50);
                 cairo_restore(cr);
                 for (int s = 0; s < 5; ++s) {
                     cairo_save(cr);
                     cairo_translate(cr, 80 + s * 24, y + 38);
                     // Lights one to three stars, depending on card and column: on the second card
                     // (k = 1) the second column (s = 1) gives 2, so all three are gold, while the
                     // next column gives 0 and lights one.
                     for (int st = 0; st < 3; ++st)
                         star(cr, st * 7, 0, 3.2, 1.3, 5, st <= (k + s) % 3 ? p::GOLD : hex(0x3a342c), {0, 0, 0, 0}, 0);
                     cairo_restore(cr);
                 }
                 title(cr, std::to_string(40 + 30 * k), 110, y + 18, 14, hex(0xffffff), p::INK, 1.5);
             }
             framedPicture(cr, w, h);
         }},
        {"help_hammer.jpg", [](cairo_t* cr, double w, double h) {
             cairo_save(cr);
             cairo_scale(cr, w / 360.0, h / 200.0);
             grassField(cr, 360, 200);
             // Still in the scaled space of 360 by 200, so the wall fills the lower half. The
             // hammer comes after the restore and is placed in picture coordinates, where it is
             // not distorted.
             cairo_translate(cr, 0, 100);
             drawFortification(cr, "wall", 2, 360, 100);
             cairo_restore(cr);
             drawHammer(cr, w * 0.5, h * 0.35, 40, -0.4);
             framedPicture(cr, w, h);
         }},
        {"game_over_panel_mid.jpg", [](cairo_t* cr, double w, double h) {
             verticalGradientRect(cr, 0, 0, w, h, hex(0x20140c), hex(0x0c0806));
             line(cr, 0, 3, w, 3, 2, p::GOLD);
             line(cr, 0, h - 3, w, h - 3, 2, p::GOLD);
         }},
        {"game_over_panel_side.jpg", [](cairo_t* cr, double w, double h) {
             verticalGradientRect(cr, 0, 0, w, h, hex(0x20140c), hex(0x0c0806));
             roundedRect(cr, 2, 2, w - 4, h - 4, 8);
             fillStroke(cr, {0, 0, 0, 0}, p::GOLD, 2);
         }},
        {"game_over_looser_pic.jpg", [](cairo_t* cr, double w, double h) {
             skyGradient(cr, w, h, hex(0x100808), hex(0x5a1a0a));
             cairo_save(cr);
             // The knight's cell of 103 by 100 is doubled to 206 wide, so starting 103 left of the
             // middle centres it. The winner's picture uses the same placement.
             cairo_translate(cr, w / 2 - 103, h * 0.2);
             cairo_scale(cr, 2, 2);
             enemyFramePainter(*findEnemyKind("knight"), "bare", "death", 10, 14)(cr, 103, 100);
             cairo_restore(cr);
             framedPicture(cr, w, h);
         }},
        {"game_over_winner_pic.jpg", [](cairo_t* cr, double w, double h) {
             skyGradient(cr, w, h, hex(0x3a6ac8), hex(0xfff0b0));
             glow(cr, w / 2, h * 0.4, 90, hex(0xfff8d0, 0.8));
             cairo_save(cr);
             cairo_translate(cr, w / 2 - 103, h * 0.05);
             cairo_scale(cr, 2, 2);
             enemyFramePainter(*findEnemyKind("knight"), "bare", "attack", 5, 10)(cr, 103, 100);
             cairo_restore(cr);
             framedPicture(cr, w, h);
         }},
        {"credits_gradient.png", [](cairo_t* cr, double w, double h) {
             verticalGradientRect(cr, 0, 0, w, h, hex(0x000000, 1), hex(0x000000, 0));
         }},
        {"info_gradient.png", [](cairo_t* cr, double w, double h) {
             verticalGradientRect(cr, 0, 0, w, h, hex(0x000000, 0.9), hex(0x000000, 0));
         }},
        {"logo.jpg", [](cairo_t* cr, double w, double h) {
             darkStone(cr, w, h, 300);
             emblem(cr, w / 2, h * 0.42, w * 0.3);
             title(cr, "Velmar", w / 2, h * 0.86, h * 0.16, p::GOLD, p::INK, 2);
         }},
        {"promo_logo.png", [](cairo_t* cr, double w, double h) {
             // The maker's other game: a sea fortress under a storm.
             roundedRect(cr, 2, 2, w - 4, h - 4, 16);
             cairo_save(cr);
             // Keeps sky, water, castle and bolt inside the rounded corners. It sits between save
             // and restore, so it does not affect what follows.
             cairo_clip_preserve(cr);
             skyGradient(cr, w, h, hex(0x1a2a4a), hex(0x3a7a9a));
             hills(cr, w, h * 0.8, 10, 23, hex(0x1a4a6a));
             castle(cr, w / 2, h * 0.78, 0.6, hex(0x10182a), hex(0xffd060, 0.9));
             bolt(cr, w * 0.2, 4, w * 0.3, h * 0.5, 10, 31, 2, p::LIGHTNING_VIOLET, p::LIGHTNING_CORE);
             cairo_restore(cr);
             fillStroke(cr, {0, 0, 0, 0}, p::GOLD, 4);
         }},
        {"google_play.jpg", [](cairo_t* cr, double w, double h) {
             // A neutral store badge.
             roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 4);
             fillStroke(cr, hex(0x101010), hex(0x9a9a9a), 1);
             polygonPath(cr, {{6, 5}, {18, h / 2}, {6, h - 5}});
             fillStroke(cr, hex(0x4ccf3a), {0, 0, 0, 0}, 0);
             setFontFile(cr, fontFile(VELMAR_DATA_DIR, "Roboto-Regular"), 9);
             centeredText(cr, "STORE", w * 0.6, h / 2, hex(0xffffff), {0, 0, 0, 0}, 0);
         }},
        {"side_info_war_big.png", [](cairo_t* cr, double w, double h) {
             roundedRect(cr, 2, 2, w - 4, h - 4, 8);
             fillStroke(cr, {0, 0, 0, 0}, p::STEEL, 3);
             goldRivets(cr, 0, 0, w, h, 6, 2.4);
             for (int s = 0; s < 2; ++s) line(cr, s ? w - 2 : 2, 20, s ? w - 2 : 2, h - 20, 5, p::WOOD_DARK);
         }},
        {"side_info_war_small.png", [](cairo_t* cr, double w, double h) {
             roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 6);
             fillStroke(cr, {0, 0, 0, 0}, p::STEEL, 2.5);
             goldRivets(cr, 0, 0, w, h, 5, 2);
         }},
        {"side_info_magic_1.png", [](cairo_t* cr, double w, double h) {
             roundedRect(cr, 2, 2, w - 4, h - 4, 10);
             fillStroke(cr, {0, 0, 0, 0}, p::ARCANE, 4);
             // The outline is drawn a second time with a thinner gold line, which runs down the
             // middle of the violet one and leaves 1.4 of violet on both sides.
             roundedRect(cr, 2, 2, w - 4, h - 4, 10);
             fillStroke(cr, {0, 0, 0, 0}, p::GOLD, 1.2);
             for (int sy = 0; sy < 2; ++sy)
                 for (int sx = 0; sx < 2; ++sx) star(cr, 8 + sx * (w - 16), 8 + sy * (h - 16), 7, 3, 4, p::GOLD, p::GOLD_DARK, 0.6);
         }},
        {"side_info_magic_small.png", [](cairo_t* cr, double w, double h) {
             roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 6);
             fillStroke(cr, {0, 0, 0, 0}, p::ARCANE, 3);
             // In the top-left corner: the top centre holds the column's heading.
             star(cr, 8, 8, 6, 2.5, 4, p::GOLD, p::GOLD_DARK, 0.6);
         }},
        {"side_info_ap_small.png", [](cairo_t* cr, double w, double h) {
             glow(cr, w * 0.6, h * 0.45, w * 0.45, hex(0xb080ff, 0.4));
             star(cr, w * 0.6, h * 0.45, w * 0.3, w * 0.12, 5, {0, 0, 0, 0}, withAlpha(p::GOLD_LIGHT, 0.7), 2);
         }},
        {"hud_single_bottom_bricks.png", [](cairo_t* cr, double w, double h) { interfaceFramePainter("hud_single_bottom_bricks.png", 0, 0)(cr, w, h); }},
        {"hud_single_bottom.png", [](cairo_t* cr, double w, double h) { interfaceFramePainter("hud_single_bottom.png", 0, 0)(cr, w, h); }},
        {"hero_shadow.png", [](cairo_t* cr, double w, double h) { interfaceFramePainter("hero_shadow.png", 0, 0)(cr, w, h); }},
        {"aoe_indicator.png", [](cairo_t* cr, double w, double h) { interfaceFramePainter("aoe_indicator.png", 0, 0)(cr, w, h); }},
        {"hand.png", [](cairo_t* cr, double w, double h) { interfaceFramePainter("hand.png", 0, 0)(cr, w, h); }},
        {"top_credits.png", [](cairo_t* cr, double w, double h) { interfaceFramePainter("top_credits.png", 0, 0)(cr, w, h); }},
        {"wall_shadow.png", [](cairo_t* cr, double w, double h) {
             cairo_save(cr);
             cairo_translate(cr, w / 2, h * 0.6);
             // Scales a unit circle to an ellipse half the picture's width and 0.4 of its height
             // in radius, so it spans 0.2 h to h. The gradient is set as source under this
             // scaling, which stretches it into the same ellipse.
             cairo_scale(cr, w / 2, h * 0.4);
             cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0.2, 0, 0, 1);
             cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.5);
             cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
             cairo_set_source(cr, g);
             cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
             cairo_fill(cr);
             cairo_pattern_destroy(g);
             cairo_restore(cr);
         }},
        {"mask_progress_bar_v.png", [](cairo_t* cr, double w, double h) { mask(cr, w, h, 2, h / 2, w - 4, h / 2 - 2); }},
        {"mask_hud_progress_bar.png", [](cairo_t* cr, double w, double h) { mask(cr, w, h, 2, 3, w - 4, h - 6); }},
        {"mask_hud_ball.png", [](cairo_t* cr, double w, double h) { mask(cr, w, h, 2, h / 2, w - 4, h / 2 - 2); }},
        {"resistance_stars_mask.jpg", [](cairo_t* cr, double w, double h) { mask(cr, w, h, 4, 2, w - 8, h - 4); }},
        {"mask_shop.jpg", [](cairo_t* cr, double w, double h) { mask(cr, w, h, 4, 3, w - 8, h - 6); }},
        {"mask_credits.jpg", [](cairo_t* cr, double w, double h) { mask(cr, w, h, 4, 4, w - 8, h - 8); }},
    };
    return table;
}

}  // namespace

// Resolves a file name to the function that paints it; nothing is drawn here. The exact table
// comes before the patterns, so an entry there overrides them. The two integers are ignored, since
// a picture has a single frame.
Painter pictureFilePainter(const std::string& name, int, int) {
    const auto& table = picturePainters();
    if (auto it = table.find(name); it != table.end()) return it->second;
    // Reuses the painter of the plain wall shadow. The at call throws if that entry is ever
    // renamed or removed from the table.
    if (name == "wall_with_damage_shadow.png") return table.at("wall_shadow.png");
    if (startsWith(name, "gesture_")) {
        // The prefix has 8 characters, so for gesture_fire_image.png the search finds _image at 12
        // and substr takes 4 characters, fire. Without _image the count becomes huge and substr
        // returns the whole rest of the name.
        const std::string element = name.substr(8, name.find("_image") - 8);
        // Captures the element by value, because the painter runs after this function has returned
        // and its local string is gone. The achievement painter below copies the name for the same
        // reason.
        return [element](cairo_t* cr, double w, double h) { gestureTemplate(cr, w, h, element); };
    }
    if (name.find("_achievement_") != std::string::npos)
        return [name](cairo_t* cr, double w, double h) { achievementPicture(cr, w, h, name); };
    // Any other name yields plain dark stone and no error, so a misspelt file name shows up as a
    // stone picture.
    return [](cairo_t* cr, double w, double h) { darkStone(cr, w, h, 999); };
}

}  // namespace assetgen
