/*
 * Draws the effect, arrow, archer and fortification sprites with cairo, one animation frame at a
 * time. effectFramePainter turns a sheet name and frame index into a closure, which later picks
 * the matching drawing routine and hands it the canvas and frame size. Looping sheets derive their
 * motion from index over count, while others treat the index as a variant or a damage stage.
 * Irregular detail comes from Random generators seeded with constants, indices or names, so a
 * frame repeats exactly between runs, but adding or removing a draw shifts what is drawn after it
 * from that generator. effectFrameTrim holds fixed rectangles for a few sheets, and these have to
 * agree with the coordinates used in the drawing code.
 */
#include "tools/assetgen/effectArt.hpp"

#include "tools/assetgen/artKit.hpp"
#include "tools/assetgen/palette.hpp"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace p = palette;

namespace {

double smooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

void chainLightning(cairo_t* cr, int i, double w, double h) {
    // Steps of 13 leave room for the branch seeds, which are seed + 5 to seed + 7. Frame 0 uses
    // 100 and 105 to 107, and frame 1 starts at 113, so no bolt shape is shared between frames.
    const std::uint32_t seed = 100 + static_cast<std::uint32_t>(i) * 13;
    bolt(cr, w / 2, 6, w / 2, h - 6, w * 0.16, seed, 3.2, p::LIGHTNING_VIOLET, p::LIGHTNING_CORE);
    Random r(seed);
    for (int b = 0; b < 3; ++b) {
        // The three branches start near 20, 45 and 70 percent of the height, each shifted by up to
        // 10 units, which spreads them along the main bolt.
        const double y0 = h * (0.2 + 0.25 * b) + r.range(-10, 10);
        const double x0 = w / 2 + r.range(-20, 20);
        const double dir = r.next() < 0.5 ? -1 : 1;
        bolt(cr, x0, y0, x0 + dir * r.range(40, 80), y0 + r.range(20, 50), 8, seed + 5 + b, 1.4, p::LIGHTNING_VIOLET,
             p::LIGHTNING);
    }
    glow(cr, w / 2, 8, 20, hex(0xe0d0ff, 0.7));
    glow(cr, w / 2, h - 8, 24, hex(0xfff6b0, 0.7));
}

void fireBlast(cairo_t* cr, int i, int n, double w, double h) {
    // Sampling at the middle of the frame keeps t strictly between 0 and 1, so the first frame
    // already shows some flame and the last has not quite vanished.
    const double t = (i + 0.5) / n;
    const double cx = w / 2, cy = h * 0.62;
    // Growth finishes at t = 1 / 2.2, about 0.45, and fading starts at 0.6, so the blast holds its
    // full size in between. At t = 0.8 fade is 1 - 0.2 / 0.4 = 0.5.
    const double grow = smooth(std::min(1.0, t * 2.2));
    const double fade = t > 0.6 ? 1 - (t - 0.6) / 0.4 : 1;
    glow(cr, cx, cy, 44 * grow, hex(0xff7a20, 0.7 * fade));
    // The seed changes with the frame, so the flames flicker; iceBlast uses a constant seed for
    // the opposite effect.
    Random r(200 + static_cast<std::uint32_t>(i));
    for (int k = 0; k < 7; ++k) {
        // Seven flames fan out around straight up, because -M_PI / 2 points up when y grows
        // downwards. The outermost lean 3 * 0.45 = 1.35 radians to either side before the jitter.
        const double a = -M_PI / 2 + (k - 3) * 0.45 + r.range(-0.1, 0.1);
        const double d = 16 * grow;
        flame(cr, cx + std::cos(a) * d * 0.8, cy + 10 + std::sin(a) * d * 0.3, 18 * grow + 4, (34 + r.range(0, 14)) * grow * fade + 4,
              t * 2 + k * 0.17, fade);
    }
    circle(cr, cx, cy, 10 * grow * fade, withAlpha(p::FIRE_CORE, 0.9 * fade));
    // Smoke puffs appear only late in the blast and rise as t grows, since subtracting from y
    // moves up. Their opacity is 0.35 * (t - 0.5), so they stay faint: about 0.14 at t = 0.9.
    if (t > 0.55)
        for (int k = 0; k < 4; ++k)
            circle(cr, cx + r.range(-20, 20), cy - 20 - (t - 0.55) * 40 - k * 6, 6 + k * 2,
                   hex(0x3a3030, 0.35 * (t - 0.5)));
}

void iceBlast(cairo_t* cr, int i, int n, double w, double h) {
    const double t = (i + 0.5) / n;
    const double cx = w / 2, cy = h * 0.7;
    const double grow = smooth(std::min(1.0, t * 1.8));
    // Zero until t = 0.65, then climbs towards 1 over the rest of the animation. It drives the
    // drift, spin and fade of the shards together.
    const double shatter = t > 0.65 ? (t - 0.65) / 0.35 : 0;
    glow(cr, cx, cy, 40 * grow, hex(0xc8f4ff, 0.6 * (1 - shatter)));
    // A constant seed gives a shard the same random numbers in every frame, so it grows and breaks
    // up as one object. This relies on the loop making the same number of draws whatever the value
    // of shatter, which is why the ranges are multiplied by shatter and not skipped when it is
    // zero.
    Random r(300);
    for (int k = 0; k < 9; ++k) {
        const double a = -M_PI / 2 + (k - 4) * 0.3;
        const double len = (20 + r.range(0, 24)) * grow;
        const double bx = cx + (k - 4) * 6;
        const double off = shatter * r.range(6, 16);
        cairo_save(cr);
        // Pushes the shard outwards along its own direction and lets it sink, by 10 units at full
        // shatter.
        cairo_translate(cr, bx + std::cos(a) * off, cy + std::sin(a) * off * 0.8 + shatter * 10);
        // The shard polygon points up in its own coordinates, so a quarter turn is added to the
        // angle: the middle shard has a = -M_PI / 2 and ends up unrotated.
        cairo_rotate(cr, a + M_PI / 2 + shatter * r.range(-1, 1));
        polygonPath(cr, {{-4, 0}, {0, -len}, {4, 0}, {0, 4}});
        fillStroke(cr, withAlpha(p::ICE, 1 - shatter * 0.7), withAlpha(p::ICE_DARK, 1 - shatter * 0.7), 1);
        line(cr, -1, -2, 0, -len * 0.8, 1, hex(0xffffff, 0.8 * (1 - shatter)));
        cairo_restore(cr);
    }
    for (int k = 0; k < 6; ++k)
        snowflake(cr, cx + r.range(-36, 36), cy - r.range(10, 60) * grow, 3 + 2 * r.next(),
                  withAlpha(p::ICE_CORE, 0.9 * (1 - shatter * 0.5)), 1);
}

void lightningStrike(cairo_t* cr, int i, int n, double w, double h) {
    // Runs from 0 on the first frame to 1 on the last. With a single frame the division is 0 / 0,
    // but frame 0 returns before t is used.
    const double t = static_cast<double>(i) / (n - 1);
    const double bottom = h - 4;
    // Starts lower and swings less than the later frames because effectFrameTrim gives this frame
    // a rectangle beginning at y = 14. Change the two together.
    if (i == 0) {
        // The first frame fills exactly its trimmed band of 96 units.
        bolt(cr, w / 2, 16, w / 2, bottom, 14, 400, 3.5, p::LIGHTNING_VIOLET, p::LIGHTNING_CORE);
        glow(cr, w / 2, bottom - 2, 30, hex(0xfff6b0, 0.8));
        return;
    }
    // The fade is counted in frames and not in t: frames 1 to 3 are at full strength, frame 4 is
    // at 0.8, frame 7 at 0.2, and zero is reached at frame 8.
    const double strength = i < 4 ? 1 : 1 - (i - 3) / 5.0;
    bolt(cr, w / 2, 6, w / 2, bottom, 16, 400 + static_cast<std::uint32_t>(i) * 7, 3.5 * strength + 0.5,
         withAlpha(p::LIGHTNING_VIOLET, strength), withAlpha(p::LIGHTNING_CORE, strength));
    glow(cr, w / 2, bottom - 4, 48 * (0.5 + t * 0.5), hex(0xfff6b0, 0.8 * strength));
    Random r(410 + static_cast<std::uint32_t>(i));
    // Arcs spread from the point of impact. Their end points come from the generator seeded per
    // frame, while the seeds 420 to 425 passed to bolt stay the same throughout.
    for (int k = 0; k < 6; ++k)
        bolt(cr, w / 2, bottom - 6, w / 2 + r.range(-50, 50), bottom - r.range(4, 30), 5, 420 + k, 1.0 * strength,
             p::LIGHTNING_VIOLET, p::LIGHTNING);
}

void missile(cairo_t* cr, int i, int n, double w, double h) {
    // One full sine cycle over n frames, shifted into 0 to 1. Frame n would equal frame 0, so the
    // glow loops without a jump.
    const double pulse = 0.5 + 0.5 * std::sin(2 * M_PI * i / n);
    const double cx = w / 2, cy = h - 10;
    // The trail shrinks and thins upwards: radius 3.6 down to 1.2 and opacity 0.7 down to 0.22.
    // More than five puffs would soon drive both below zero.
    for (int k = 0; k < 5; ++k)
        circle(cr, cx + std::sin(i * 0.9 + k) * 1.5, cy - 8 - k * 5, 3.6 - k * 0.6, hex(0xb070e0, 0.7 - k * 0.12));
    glow(cr, cx, cy, 9 + pulse * 2, hex(0xc080ff, 0.8));
    ellipse(cr, cx, cy, 5.5, 6.5, hex(0x8a3ab8), p::INK, 1);
    circle(cr, cx - 1.5, cy - 1.5, 2, hex(0xf0d0ff));
}

// The devil's fireball flies down the screen: the ball leads at the bottom, its flame trails up behind it.
void fireball(cairo_t* cr, int i, int n, double w, double h) {
    // The ball sits 17 units above the lower edge, leaving the space above it for the flames. The
    // two flames are half a phase apart so that they do not flicker in step, and the ball is
    // painted last to cover their roots.
    const double cx = w / 2, cy = h - 17;
    const double phase = static_cast<double>(i) / n;
    flame(cr, cx, cy + 4, 24, 54, phase, 0.9);
    flame(cr, cx + 2 * std::sin(phase * 2 * M_PI), cy - 2, 12, 34, phase + 0.5, 0.8);
    glow(cr, cx, cy, 14, hex(0xffb040, 0.9));
    circle(cr, cx, cy, 9, p::FIRE, p::FIRE_DARK, 1.2);
    circle(cr, cx - 2, cy - 2, 5, p::FIRE_CORE);
}

void money(cairo_t* cr, int i, int n, double w, double h) {
    const double cx = w / 2, base = h - 6;
    goldCoin(cr, cx - 11, base, 9, 4);
    goldCoin(cr, cx + 10, base, 9, 4);
    goldCoin(cr, cx, base - 3, 9, 4);
    goldCoin(cr, cx - 4, base - 7, 9, 4);
    // The top coin turns.
    const double turn = std::cos(2 * M_PI * i / n);
    // Narrowing the horizontal radius imitates a coin spinning about its upright axis. The
    // absolute value is needed because the cosine is negative for half the turn, and the floor of
    // 1.2 keeps a thin edge visible when the coin is side on, as at i = n / 4.
    const double rx = std::max(1.2, 9 * std::fabs(turn));
    cairo_save(cr);
    goldCoin(cr, cx + 6, base - 14, rx, 9);
    cairo_restore(cr);
    // The sparkle crosses the pile from left to right once per loop, starting at cx - 14. With n =
    // 8 the last frame puts it at cx + 10.5.
    const double sx = cx - 14 + 28.0 * i / n;
    star(cr, sx, base - 12, 4, 1.2, 4, hex(0xffffff, 0.9), {0, 0, 0, 0}, 0);
}

void hammer(cairo_t* cr, int i, int n, double w, double h) {
    // Rocks by at most 0.25 radians, about 14 degrees, to either side, once per loop.
    const double rock = std::sin(2 * M_PI * i / n) * 0.25;
    ellipse(cr, w / 2, h - 4, 14, 3, hex(0x000000, 0.3));
    drawHammer(cr, w / 2, h / 2, 34, rock);
    if (i % 3 == 0) star(cr, w / 2 + 10, h / 2 - 12, 4, 1.2, 4, hex(0xffffff, 0.9), {0, 0, 0, 0}, 0);
}

// Draws an arrow that points up at angle 0, and serves the left-pointing sheets through a rotation
// of -M_PI / 2.
void upArrow(cairo_t* cr, int i, int n, double w, double h, const Rgba& color, double angle) {
    const double bounce = std::sin(2 * M_PI * i / n) * 3;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, angle);
    // Comes after the rotation so that the bounce follows the arrow's own axis: a left arrow moves
    // sideways, not up and down.
    cairo_translate(cr, 0, bounce);
    // The 3 units taken off match the bounce of 3, so the tip reaches the frame edge at the top of
    // the bounce and only the outline can pass it.
    const double s = std::min(w, h) / 2 - 3;
    polygonPath(cr, {{0, -s}, {s * 0.85, -s * 0.05}, {s * 0.35, -s * 0.05}, {s * 0.35, s * 0.85}, {-s * 0.35, s * 0.85},
                     {-s * 0.35, -s * 0.05}, {-s * 0.85, -s * 0.05}});
    // cairo_fill consumes the current path, so a copy is kept and appended again for the outline.
    // The copy is in user coordinates, so the transform must not change before it is appended, and
    // it has to be freed with cairo_path_destroy.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -s, 0, s);
    const Rgba hi = lighter(color, 0.5), lo = darker(color, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern after cairo_set_source, so this releases
    // only the local one. The same pattern of ownership recurs in drawHammer and drawArcher.
    cairo_pattern_destroy(g);
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    setColor(cr, darker(color, 0.7));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void pbarCircle(cairo_t* cr, int i, int n, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = w / 2 - 3;
    circle(cr, cx, cy, r, {0, 0, 0, 0}, hex(0x201810, 0.85), 5);
    // Counting from i + 1 means the first frame already shows one step and the last a closed ring:
    // with n = 20 they show 5 and 100 percent. The same fraction blends the colour.
    const double frac = (i + 1.0) / n;
    // cairo_arc joins an existing current point to the start of the arc with a straight line, so
    // the path is cleared first.
    cairo_new_path(cr);
    // Starts at twelve o'clock and runs clockwise, since angles grow clockwise when y points down.
    cairo_arc(cr, cx, cy, r, -M_PI / 2, -M_PI / 2 + 2 * M_PI * frac);
    setColor(cr, mix(p::FIRE, p::POISON, frac));
    cairo_set_line_width(cr, 3.4);
    cairo_stroke(cr);
    circle(cr, cx, cy, r + 2.4, {0, 0, 0, 0}, p::GOLD_DARK, 0.8);
}

void portal(cairo_t* cr, int i, double w, double h) {
    const double cx = w / 2, cy = h / 2;
    glow(cr, cx, cy, w * 0.45, hex(0x9d6bff, 0.45));
    for (int k = 0; k < 5; ++k) {
        const double f = 1 - k * 0.17;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The scale is set before the rotation, so the arc is turned first and flattened
        // afterwards. The ellipse stays level while the gap in the arc, 0.7π or 126 degrees,
        // travels round it by half a radian per frame.
        cairo_scale(cr, 1, 0.6);
        cairo_rotate(cr, i * 0.5 + k * 0.9);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, w * 0.42 * f, 0, M_PI * 1.3);
        // Restoring before the stroke keeps the flattened path but returns the pen to its round
        // shape; stroking under the scale would make the line thinner at the top and bottom.
        cairo_restore(cr);
        setColor(cr, mix(p::LIGHTNING_VIOLET, p::ARCANE, k / 5.0));
        cairo_set_line_width(cr, 5 - k * 0.6);
        cairo_stroke(cr);
    }
    ellipse(cr, cx, cy, w * 0.14, h * 0.14, hex(0x10041c));
    ellipse(cr, cx, cy, w * 0.48, h * 0.46, {0, 0, 0, 0}, hex(0xd8c0ff, 0.8), 1.2);
}

void pointingEffect(cairo_t* cr, int i, double w, double h) {
    // The ring closes in by 4 units of diameter per frame. Half the stroke width, 1.2, is taken
    // off the radius so that the outer edge measures exactly d. The radius stays positive up to
    // index 5, where it is 6 / 2 - 1.2 = 1.8.
    const double d = 26 - 4 * i;
    const double cx = w / 2, cy = h / 2;
    circle(cr, cx, cy, d / 2 - 1.2, {0, 0, 0, 0}, hex(0xfff0a0), 2.4);
    circle(cr, cx, cy, d / 2 - 1.2, {0, 0, 0, 0}, hex(0xffffff, 0.9), 0.9);
}

void spawnButton(cairo_t* cr, int i, double w, double h) {
    // The index selects a look and not a moment in time: 1 adds a red glow behind the button, and
    // 2 lowers the orb by one unit and darkens it.
    const double cx = w / 2, cy = h / 2, r = w / 2 - 2;
    if (i == 1) glow(cr, cx, cy, r + 2, hex(0xff5030, 0.6));
    circle(cr, cx, cy, r, p::STONE_DARK, p::INK, 1.2);
    orb(cr, cx, cy + (i == 2 ? 1 : 0), r - 5, i == 2 ? hex(0x8a1e1e) : hex(0xc03028));
    circle(cr, cx, cy, r - 2.5, {0, 0, 0, 0}, p::GOLD, 2.5);
    // A horned skull.
    const double s = r * 0.5;
    // k takes the values -1 and 1, mirroring one horn to the other side. The horns come before the
    // skull so that it covers their roots.
    for (int k = -1; k <= 1; k += 2) {
        polygonPath(cr, {{cx + k * s * 0.5, cy - s * 0.5}, {cx + k * s * 1.1, cy - s * 1.2}, {cx + k * s * 0.8, cy - s * 0.2}});
        fillStroke(cr, hex(0xf0e2c0), p::INK, 0.8);
    }
    ellipse(cr, cx, cy, s * 0.75, s * 0.7, hex(0xf0e8d8), p::INK, 1);
    circle(cr, cx - s * 0.3, cy, s * 0.18, p::INK);
    circle(cr, cx + s * 0.3, cy, s * 0.18, p::INK);
}

}  // namespace

// Lays the hammer out around its centre in fractions of size, so the given angle turns it about
// that point. The head spans -0.42 to -0.14 of the size and is painted over the handle, which ends
// at -0.2 inside it. Outline widths are fixed and do not scale with size.
void drawHammer(cairo_t* cr, double cx, double cy, double size, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    capsule(cr, 0, size * 0.45, 0, -size * 0.2, size * 0.12, p::WOOD_LIGHT, p::INK, 1);
    roundedRect(cr, -size * 0.38, -size * 0.42, size * 0.76, size * 0.28, size * 0.05);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -size * 0.42, 0, -size * 0.14);
    cairo_pattern_add_color_stop_rgb(g, 0, p::STEEL_LIGHT.r, p::STEEL_LIGHT.g, p::STEEL_LIGHT.b);
    cairo_pattern_add_color_stop_rgb(g, 1, p::STEEL_DARK.r, p::STEEL_DARK.g, p::STEEL_DARK.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, p::INK);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Paints from back to front: shadow, shoulders and quiver, arms and bow, then the hood on top.
// Positive degrees turn clockwise from straight up. Body parts rotate by different shares of the
// aim, and each has its own save and restore so that the rotations do not add up: at 80 degrees
// the shoulders turn 36, the hood 48 and the bow the full 80.
void drawArcher(cairo_t* cr, double w, double h, double degrees, bool drawn) {
    // Seen from behind and above on the wall: broad green-cloaked shoulders that turn with the aim, a pointed
    // hood hanging down the back, a quiver across it, and a bow held out along the aim line with the string
    // pulled back to the cheek while drawn.
    const Rgba cloak = hex(0x2f7a3c), cloakLight = hex(0x4fa85a), cloakDark = hex(0x1d4f27);
    const Rgba leather = hex(0x8a5430), skin = hex(0xe8b890);
    const double cx = w / 2, cy = h / 2 + 5;
    const double turn = degrees * M_PI / 180;
    cairo_save(cr);
    // Drawn before the origin moves to the archer, so it takes absolute coordinates and does not
    // turn with the aim.
    ellipse(cr, cx, cy + 9, 14, 5.5, hex(0x000000, 0.3));
    cairo_translate(cr, cx, cy);
    // The shoulders turn part of the way; the arms and the bow take the rest.
    cairo_save(cr);
    cairo_rotate(cr, turn * 0.45);
    cairo_move_to(cr, -13, 2);
    cairo_curve_to(cr, -14, -6, -7, -8, 0, -8);
    cairo_curve_to(cr, 7, -8, 14, -6, 13, 2);
    cairo_curve_to(cr, 12, 9, 6, 12, 0, 12);
    cairo_curve_to(cr, -6, 12, -12, 9, -13, 2);
    cairo_close_path(cr);
    // The inner circle is offset to the upper left, which places the highlight there.
    cairo_pattern_t* g = cairo_pattern_create_radial(-2, -4, 1, 0, 0, 15);
    cairo_pattern_add_color_stop_rgb(g, 0, cloakLight.r, cloakLight.g, cloakLight.b);
    cairo_pattern_add_color_stop_rgb(g, 1, cloakDark.r, cloakDark.g, cloakDark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, p::INK);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    // The quiver slung across the back, fletchings showing over the right shoulder.
    capsule(cr, -5, 8, 7, -5, 2.6, leather, p::INK, 0.8);
    line(cr, -3.5, 6.5, 5.5, -3.5, 0.6, hex(0xc08a50));
    const Rgba fletch[] = {hex(0xf4f0e6), p::FIRE, p::ICE};
    for (int k = 0; k < 3; ++k) {
        const double fx = 6.5 + k * 1.4, fy = -6.5 + k * 0.9;
        // A wider ink line under a narrower coloured one leaves a rim of 0.35 units on either
        // side. The shafts, rails, stakes and wire further down get their outlines the same way.
        line(cr, fx, fy, fx + 2.2, fy - 2.6, 1.6, p::INK);
        line(cr, fx, fy, fx + 2.2, fy - 2.6, 0.9, fletch[k]);
    }
    cairo_restore(cr);
    // Arms, bow and arrow along the aim line (up the screen at 0 degrees).
    cairo_save(cr);
    cairo_rotate(cr, turn);
    const double by = -17, span = 13;
    const double pull = drawn ? 10 : 1.5;
    // While drawn this is -17 + 3 + 10 = -4, against bow tips at by + 4 = -13, so the string is
    // pulled 9 units back towards the body. The string, the string arm, the arrow's nock and the
    // hand all use this value and therefore meet.
    const double bowHandX = -1.5, stringHandY = by + 3 + pull;
    // Bow arm from the left shoulder out to the grip; string arm from the right shoulder to the nock.
    capsule(cr, -7, -3, bowHandX, by + 1, 2.7, cloak, p::INK, 0.8);
    capsule(cr, 7, -3, drawn ? 1.5 : 4, drawn ? stringHandY : -8, 2.7, cloak, p::INK, 0.8);
    // The bow: a recurve with gold tips.
    cairo_move_to(cr, -span, by + 4);
    cairo_curve_to(cr, -span * 0.7, by - 1, -span * 0.4, by - 5, 0, by - 5);
    cairo_curve_to(cr, span * 0.4, by - 5, span * 0.7, by - 1, span, by + 4);
    // The path is stroked twice, first wide in ink and then narrower in wood. The first stroke has
    // to preserve the path, or the second would find nothing to draw.
    setColor(cr, p::INK);
    cairo_set_line_width(cr, 3.8);
    cairo_stroke_preserve(cr);
    setColor(cr, p::WOOD_LIGHT);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    circle(cr, -span, by + 4, 1.3, p::GOLD, p::INK, 0.5);
    circle(cr, span, by + 4, 1.3, p::GOLD, p::INK, 0.5);
    cairo_move_to(cr, -span, by + 4);
    cairo_line_to(cr, 0, drawn ? stringHandY : by + 4);
    cairo_line_to(cr, span, by + 4);
    setColor(cr, hex(0xf2ead8));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // The shaft runs from the string hand at -4 to -29 and the head ends at -35, well beyond the
    // middle of the bow at by - 5 = -22.
    if (drawn) {
        // The nocked arrow, its head past the bow.
        line(cr, 0, stringHandY, 0, by - 12, 2.0, p::INK);
        line(cr, 0, stringHandY, 0, by - 12, 1.2, p::WOOD_LIGHT);
        polygonPath(cr, {{0, by - 18}, {2.6, by - 11.5}, {-2.6, by - 11.5}});
        fillStroke(cr, p::STEEL_LIGHT, p::INK, 0.6);
        line(cr, -1.6, stringHandY - 1, 1.6, stringHandY - 1, 1.2, hex(0xf4f0e6));
    }
    // Gloved hands on the grip and the string.
    circle(cr, bowHandX + 1.5, by - 3.5, 2.1, leather, p::INK, 0.7);
    if (drawn) circle(cr, 0.5, stringHandY + 0.5, 2.1, skin, p::INK, 0.7);
    cairo_restore(cr);
    // The hood from behind: its point hangs down the back; the head turns with the shoulders.
    cairo_save(cr);
    cairo_rotate(cr, turn * 0.6);
    cairo_move_to(cr, -6.2, -2);
    cairo_curve_to(cr, -6.8, -10, 6.8, -10, 6.2, -2);
    cairo_curve_to(cr, 5.5, 3, 2, 6, 0, 9);
    cairo_curve_to(cr, -2, 6, -5.5, 3, -6.2, -2);
    cairo_close_path(cr);
    fillStroke(cr, hex(0x2a6a35), p::INK, 1.1);
    ellipse(cr, -1.2, -4.5, 3.2, 2.4, withAlpha(cloakLight, 0.8));
    line(cr, 0, -1, 0, 7, 0.7, withAlpha(cloakDark, 0.9));
    cairo_restore(cr);
    cairo_restore(cr);
}

// Draws an arrow pointing up, with its tip 2 units below the upper edge. The elemental effect goes
// on first so that the shaft, head and fletching stay readable over it; frame moves only the
// effect. Kinds other than regular, fire, lightning and ice get the bubbles of the last branch,
// while their colours still come from elementOf.
void drawArrow(cairo_t* cr, double w, double h, std::string_view kind, int frame) {
    const double cx = w / 2;
    const Element e = elementOf(kind);
    const bool plain = kind == "regular";
    // Glow of the element around the shaft.
    if (!plain) {
        const Rgba c = elementColor(e);
        if (kind == "fire") {
            // A slim arrow whose head burns: a small flame licks back from behind the head along the shaft.
            glow(cr, cx, 6, w * 0.6, hex(0xffa030, 0.55));
            // Flips the y axis so that the flame, which otherwise rises, runs down the shaft from
            // the head.
            cairo_save(cr);
            cairo_translate(cr, cx, 6);
            cairo_scale(cr, 1, -1);
            flame(cr, 0, 0, w * 0.62, h * 0.34, frame * 0.33, 0.9);
            cairo_restore(cr);
        } else if (kind == "lightning") {
            // The frame is part of the seed, so the bolt along the shaft takes a new shape in
            // every frame.
            bolt(cr, cx, 4, cx, h - 4, w * 0.25, 600 + static_cast<std::uint32_t>(frame), 1, p::LIGHTNING_VIOLET,
                 p::LIGHTNING);
        } else if (kind == "ice") {
            glow(cr, cx, h * 0.3, w * 0.7, withAlpha(c, 0.7));
            snowflake(cr, cx, h * 0.22 + frame * 1.5, w * 0.3, p::ICE_CORE, 0.7);
        } else {
            glow(cr, cx, h * 0.3, w * 0.55, withAlpha(c, 0.6));
            // Bubbles start at 35, 50 and 65 percent of the height and rise by 1.2 units per
            // frame, swaying sideways out of step with each other.
            for (int k = 0; k < 3; ++k)
                circle(cr, cx + std::sin(frame * 0.9 + k * 2) * w * 0.3, h * (0.35 + 0.15 * k) - frame * 1.2, w * 0.08,
                       p::POISON_CORE, p::POISON_DARK, 0.4);
        }
    }
    // Keeps the shaft between 1.3 and 1.8 units: a width of 4 gives 1.2, raised to 1.3, and any
    // width of 6 or more gives 1.8.
    const double shaftW = std::max(1.3, std::min(w, 6.0) * 0.3);
    const double tip = 2, tail = h - 2;
    line(cr, cx, tip + 5, cx, tail - 2, shaftW + 0.8, p::INK);
    line(cr, cx, tip + 5, cx, tail - 2, shaftW, plain || kind == "fire" ? p::WOOD_LIGHT : lighter(elementDark(e), 0.3));
    if (kind == "fire") {
        // The flame licks back over the shaft from behind the head.
        cairo_save(cr);
        cairo_translate(cr, cx, tip + 6);
        cairo_scale(cr, 1, -1);
        flame(cr, 0, 0, w * 0.5, h * 0.24, frame * 0.33 + 0.5, 0.75);
        cairo_restore(cr);
    }
    const double headW = std::min(w / 2, 3.0);
    polygonPath(cr, {{cx, tip}, {cx + headW, tip + 6}, {cx - headW, tip + 6}});
    fillStroke(cr, plain ? p::STEEL_LIGHT : elementCore(e), p::INK, 0.6);
    for (int s = -1; s <= 1; s += 2) {
        polygonPath(cr, {{cx, tail - 7}, {cx + s * headW, tail - 2}, {cx + s * headW, tail}, {cx, tail - 4}});
        fillStroke(cr, plain ? hex(0xe8e0d0) : elementColor(e), p::INK, 0.5);
    }
}

// Paints a barrier at damage stage 1 (whole) to 4 (destroyed); a kind that is neither a wall nor a
// fence is drawn as the entanglement. The seed combines kind and stage, so a given pair looks the
// same on every run, but neighbouring stages get different random numbers and their damage does
// not line up from one to the next.
void drawFortification(cairo_t* cr, std::string_view kind, int stage, double w, double h) {
    Random r(nameSeed(std::string(kind)) + static_cast<std::uint32_t>(stage));
    if (kind == "wall" || kind == "wall_with_damage") {
        if (stage == 4) {
            // Rubble within its fixed band.
            const double x0 = kind == "wall" ? 6 : 8, y0 = kind == "wall" ? 4 : 8;
            // For the plain wall this band is what effectFrameTrim returns for its last frame: a
            // 312 by 58 frame gives bw = 312 - 12 = 300 and bh = 58 - 4 - 8 = 46. Changing a
            // margin means changing that rectangle too.
            const double bw = w - 2 * x0, bh = h - y0 - 8;
            cairo_move_to(cr, x0, y0 + bh);
            // Thirteen points form a jagged ridge. Even points are scaled by 0.6 and so lie higher
            // on average, which gives alternating peaks and dips.
            for (int k = 0; k <= 12; ++k)
                cairo_line_to(cr, x0 + bw * k / 12.0, y0 + bh * (0.25 + 0.5 * r.next()) * (k % 2 ? 1 : 0.6));
            cairo_line_to(cr, x0 + bw, y0 + bh);
            cairo_close_path(cr);
            fillStroke(cr, p::STONE_DARK, p::INK, 1);
            for (int k = 0; k < 40; ++k) {
                const double bx = x0 + 4 + r.next() * (bw - 8), by = y0 + bh * (0.35 + 0.6 * r.next());
                const double s = 3 + r.next() * 6;
                roundedRect(cr, bx - s, by - s * 0.6, s * 2, s * 1.2, 1.5);
                fillStroke(cr, mix(p::STONE, p::STONE_LIGHT, r.next() * 0.6), p::INK, 0.6);
            }
            if (kind == "wall_with_damage")
                for (int k = 0; k < 7; ++k) {
                    const double bx = x0 + 20 + r.next() * (bw - 40);
                    cairo_save(cr);
                    cairo_translate(cr, bx, y0 + bh * 0.5);
                    cairo_rotate(cr, r.range(-1.2, 1.2));
                    roundedRect(cr, -14, -2.5, 28, 5, 1.5);
                    fillStroke(cr, p::WOOD, p::INK, 0.7);
                    cairo_restore(cr);
                }
            return;
        }
        // The palisade needs more headroom: its whole posts stand 30 units tall on a foot at top +
        // 4, so with top = 30 their points reach y = 4.
        const double top = kind == "wall_with_damage" ? 30 : 24;
        const double bottom = h - 2;
        // Merlons along the top, then the stone face.
        const int merlons = 10;
        const double mw = w / merlons;
        cairo_save(cr);
        // Merlons, sockets and rubble may reach past the frame, so drawing is confined to it. The
        // clip lasts until the matching restore at the end of the wall branch.
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
        std::vector<bool> missing(merlons, false);
        if (stage >= 3)
            for (int k = 0; k < merlons; ++k) missing[k] = r.next() < 0.45;
        for (int k = 0; k < merlons; ++k) {
            if (missing[k]) continue;
            // Stage 2 chips some merlons down, stage 3 breaks the ones left standing.
            const double chip = stage == 1 ? 0 : r.range(0, stage == 2 ? 7 : 11);
            // What chip takes from the height it adds to y, so the lower edge stays at top + 2.
            // The wall face painted next covers that overlap and no gap opens under a chipped
            // merlon.
            stonePanel(cr, k * mw + mw * 0.15, top - 14 + chip, mw * 0.7, 16 - chip, 1, 70 + k);
        }
        stonePanel(cr, 0, top, w, bottom - top, 0, 77);
        verticalGradientRect(cr, 0, bottom - 16, w, 16, hex(0x000000, 0), hex(0x000000, 0.35));
        // Knocked-out stones: dark sockets in the face.
        auto socket = [&](double x, double y, double sw, double sh) {
            roundedRect(cr, x, y, sw, sh, 1.5);
            fillStroke(cr, hex(0x221a12), p::INK, 0.8);
            line(cr, x + 1, y + sh - 1, x + sw - 1, y + sh - 1, 1.2, withAlpha(p::STONE_LIGHT, 0.5));
        };
        // Damage: cracks and a few lost stones at stage 2; breaches, holes and rubble at stage 3.
        if (stage >= 2) {
            const int cracks = stage == 2 ? 8 : 14;
            for (int k = 0; k < cracks; ++k) {
                // Cracks begin within 16 units of the top and wander down in six steps of 4 to 11
                // units, so they descend between 24 and 66 units.
                double x = r.range(10, w - 10), y = top + r.range(0, 16);
                cairo_move_to(cr, x, y);
                for (int s = 0; s < 6; ++s) {
                    x += r.range(-8, 8);
                    y += r.range(4, 11);
                    cairo_line_to(cr, x, y);
                }
                setColor(cr, hex(0x120c08, 0.95));
                cairo_set_line_width(cr, stage == 2 ? 1.6 : 2.2);
                cairo_stroke(cr);
            }
            const int lost = stage == 2 ? 4 : 9;
            for (int k = 0; k < lost; ++k)
                socket(r.range(8, w - 30), top + r.range(4, bottom - top - 22), r.range(12, 20), r.range(6, 9));
        }
        if (stage >= 3) {
            // Breaches bitten out of the top of the wall.
            for (int k = 0; k < 3; ++k) {
                const double cx = r.range(40, w - 40), bw = r.range(22, 34), depth = r.range(14, 24);
                cairo_save(cr);
                // Erases to full transparency instead of painting, so the background shows through
                // the breach. It must run after the merlons, face and cracks, which it cuts
                // through, and before the palisade, which stands over it. The polygon starts at
                // top - 16, above the merlons at top - 14, and the restore brings back normal
                // painting.
                cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                polygonPath(cr, {{cx - bw, top - 16}, {cx - bw * 0.8, top + 2}, {cx - bw * 0.4, top + depth * 0.7},
                                 {cx, top + depth}, {cx + bw * 0.5, top + depth * 0.6}, {cx + bw * 0.9, top + 3},
                                 {cx + bw, top - 16}});
                cairo_fill(cr);
                cairo_restore(cr);
                // Broken edge of the breach.
                cairo_move_to(cr, cx - bw * 0.8, top + 2);
                // The outline follows only the bitten lower edge and is left open, since a closed
                // one would draw a line across the empty sky.
                cairo_line_to(cr, cx - bw * 0.4, top + depth * 0.7);
                cairo_line_to(cr, cx, top + depth);
                cairo_line_to(cr, cx + bw * 0.5, top + depth * 0.6);
                cairo_line_to(cr, cx + bw * 0.9, top + 3);
                setColor(cr, p::INK);
                cairo_set_line_width(cr, 1.4);
                cairo_stroke(cr);
            }
            for (int k = 0; k < 4; ++k) {
                const double x = r.range(20, w - 40), y = top + r.range(10, bottom - top - 20);
                ellipse(cr, x, y, r.range(9, 16), r.range(5, 8), hex(0x20180f), p::INK, 1);
            }
            // The comma operator makes the path and its fill a single loop body. With a semicolon
            // between them only the path would repeat.
            for (int k = 0; k < 18; ++k)
                roundedRect(cr, r.range(0, w), bottom - r.range(2, 9), r.range(4, 9), r.range(3, 6), 1),
                    fillStroke(cr, mix(p::STONE, p::STONE_DARK, r.next()), p::INK, 0.6);
        }
        if (kind == "wall_with_damage") {
            // A wooden palisade on top of the wall.
            for (int k = 0; k < 24; ++k) {
                const double x = 4 + k * (w - 8) / 24.0;
                // One draw decides the fate of a post. At stage 3 a value below 0.45 removes it,
                // 0.45 to 0.75 leaves it snapped and the rest stands; at stage 2 only values below
                // 0.25 snap it.
                const double roll = r.next();
                if (stage >= 3 && roll < 0.45) continue;
                const bool snapped = (stage == 2 && roll < 0.25) || (stage == 3 && roll < 0.75);
                const double tilt = stage == 1 ? 0 : r.range(-0.18, 0.18) * (stage == 3 ? 2 : 1);
                cairo_save(cr);
                // Moves the origin to the foot of the post so that it tilts about its base.
                // Heights are negative from here on: snapped posts break off 10 to 16 units up.
                cairo_translate(cr, x + 6, top + 4);
                cairo_rotate(cr, tilt);
                if (snapped) {
                    const double t = -r.range(10, 16);
                    polygonPath(cr, {{-5, 0}, {-5, t}, {-2, t - 3}, {0, t + 1}, {3, t - 4}, {5, t}, {5, 0}});
                } else {
                    polygonPath(cr, {{-5, 0}, {-5, -24}, {0, -30}, {5, -24}, {5, 0}});
                }
                fillStroke(cr, mix(p::WOOD, p::WOOD_LIGHT, r.next() * 0.5), p::INK, 0.9);
                cairo_restore(cr);
            }
            if (stage == 1) {
                line(cr, 0, top - 8, w, top - 8, 3, p::WOOD_DARK);
            } else {
                const int segs = stage == 2 ? 3 : 6;
                for (int seg = 0; seg < segs; ++seg) {
                    // Dropping the odd segments leaves three of the six at stage 3, with wide gaps
                    // between them.
                    if (stage == 3 && seg % 2 == 1) continue;
                    const double x0 = seg * w / segs + 6, x1 = (seg + 1) * w / segs - 6;
                    line(cr, x0, top - 8, x1, top - 8 + r.range(-2, 3) * (stage - 1), 3, p::WOOD_DARK);
                }
            }
        }
        cairo_restore(cr);
        return;
    }
    if (kind == "fence") {
        if (stage == 4) {
            for (int k = 0; k < 16; ++k) {
                cairo_save(cr);
                cairo_translate(cr, 10 + r.next() * (w - 20), 12 + r.next() * (h - 20));
                cairo_rotate(cr, r.range(-1.4, 1.4));
                roundedRect(cr, -12, -2, 24, 4, 1.2);
                fillStroke(cr, mix(p::WOOD, p::WOOD_DARK, r.next()), p::INK, 0.7);
                cairo_restore(cr);
            }
            return;
        }
        // Each stage leaves fewer posts standing: stage 2 snaps and tilts some, stage 3 leaves gaps and stumps.
        const int posts = 18;
        for (int k = 0; k < posts; ++k) {
            // Dividing by posts - 1 puts the first post at x = 6 and the last at w - 6.
            const double x = 6 + k * (w - 12) / (posts - 1);
            // As with the palisade, one draw sets the outcome: at stage 3 below 0.3 the post is
            // gone, 0.3 to 0.65 it is snapped, and at stage 2 it snaps below 0.3.
            const double roll = r.next();
            const bool gone = stage == 3 && roll < 0.3;
            const bool snapped = (stage == 2 && roll < 0.3) || (stage == 3 && roll < 0.65);
            const double tilt = stage == 1 ? 0 : r.range(-0.2, 0.2) * (stage == 3 ? 2.0 : 1.0);
            if (gone) {
                // A stump and splinters where the post stood.
                polygonPath(cr, {{x - 2.5, h - 1}, {x - 2.5, h - 4}, {x - 1, h - 5.5}, {x + 0.5, h - 3.5},
                                 {x + 2.5, h - 5}, {x + 2.5, h - 1}});
                fillStroke(cr, p::WOOD_DARK, p::INK, 0.6);
                continue;
            }
            // Measured from the foot at h - 1, so a whole post ends at y = 0.5, just inside the
            // frame, while a snapped one keeps 40 to 60 percent of the height.
            const double top = snapped ? -h * r.range(0.4, 0.6) : -h + 1.5;
            cairo_save(cr);
            cairo_translate(cr, x, h - 1);
            cairo_rotate(cr, tilt);
            if (snapped)
                polygonPath(cr, {{-2.5, 0}, {-2.5, top + 1}, {-1, top - 1.5}, {0, top + 1}, {1.2, top - 2},
                                 {2.5, top + 1.5}, {2.5, 0}});
            else
                polygonPath(cr, {{-2.5, 0}, {-2.5, -h + 4}, {0, top}, {2.5, -h + 4}, {2.5, 0}});
            fillStroke(cr, stage == 1 ? p::WOOD_LIGHT : mix(p::WOOD_LIGHT, p::WOOD_DARK, 0.25 * stage), p::INK, 0.7);
            if (snapped) line(cr, -1, top + 1.5, 1, top + 1.5, 0.8, hex(0xf0d8a8));  // raw wood at the break
            cairo_restore(cr);
        }
        for (int rail = 0; rail < 2; ++rail) {
            const double y = h * (0.35 + 0.35 * rail);
            if (stage == 1) {
                line(cr, 2, y, w - 2, y, 2.8, p::INK);
                line(cr, 2, y, w - 2, y, 1.8, p::WOOD);
                continue;
            }
            // Broken rails: segments with gaps, the loose ends sagging.
            const int segs = stage == 2 ? 4 : 7;
            for (int seg = 0; seg < segs; ++seg) {
                if (stage == 3 && r.next() < 0.45) continue;
                // Guarantees one gap in the upper rail at stage 2, where segments are not dropped
                // at random.
                if (stage == 2 && rail == 0 && seg == 1) continue;
                const double x0 = seg * w / segs + 4, x1 = (seg + 1) * w / segs - 4;
                // On the upper rail this gives 1.5 to 4 units at stage 2 and 3 to 8 at stage 3,
                // with half of that on the lower rail. Only one end of a segment drops, so it
                // hangs at a slant.
                const double sag = r.range(1.5, 4.0) * (stage - 1) * (rail == 0 ? 1 : 0.5);
                const bool leftLoose = r.next() < 0.5;
                const double y0 = y + (leftLoose ? sag : 0), y1 = y + (leftLoose ? 0 : sag);
                line(cr, x0, y0, x1, y1, 2.8, p::INK);
                line(cr, x0, y0, x1, y1, 1.8, stage == 3 ? mix(p::WOOD, p::WOOD_DARK, 0.4) : p::WOOD);
            }
        }
        if (stage == 3)
            for (int k = 0; k < 8; ++k) {
                const double x = r.range(10, w - 10), y = h - r.range(2, 5);
                line(cr, x - 4, y + r.range(-1, 1), x + 4, y + r.range(-1, 1), 1.6, p::WOOD_DARK);
            }
        return;
    }
    // Entanglement: stakes and coils of barbed wire; each stage cuts more of the coil and knocks stakes down.
    if (stage == 4) {
        for (int k = 0; k < 6; ++k) {
            const double cx = 20 + k * (w - 40) / 5, cy = h * 0.55 + r.range(-6, 6);
            for (int c = 0; c < 3; ++c)
                ellipse(cr, cx + r.range(-8, 8), cy + r.range(-6, 6), r.range(10, 18), r.range(4, 9), {0, 0, 0, 0},
                        hex(0x3a3836), 1.2);
            line(cr, cx - 10, cy + 8, cx + 6, cy - 12, 2.5, p::WOOD_DARK);
        }
        return;
    }
    // A strip of trampled earth under the wire, so that it stands out on the grass.
    const double groundTop = h - 6;
    roundedRect(cr, 3, groundTop, w - 6, 5, 2.5);
    fillStroke(cr, hex(0x3a2614, stage == 3 ? 0.4 : 0.6), {0, 0, 0, 0}, 0);
    // Bright steel while whole, dulled by stage 2, rusty tangles at stage 3.
    const Rgba steel = stage == 1 ? hex(0xe4ebf2) : (stage == 2 ? hex(0xa7b0ba) : hex(0xb0703e));
    for (int k = 0; k < 10; ++k) {
        const double x = 10 + k * (w - 20) / 9;
        const double roll = r.next();
        // About 30 percent of the stake pairs fall at stage 2 and 70 percent at stage 3.
        if (stage >= 2 && roll < (stage == 2 ? 0.3 : 0.7)) {
            // A stake knocked flat.
            line(cr, x - 9, h - 3, x + 7, h - 6 + r.range(-2, 2), 3.2, p::INK);
            line(cr, x - 9, h - 3, x + 7, h - 6 + r.range(-2, 2), 2.0, p::WOOD);
            continue;
        }
        const double lean = stage == 1 ? 0 : r.range(-3, 3) * stage;
        // The two values of d swap the foot and head offsets, so the stakes cross in an X, and
        // lean shifts both together.
        for (int d = -1; d <= 1; d += 2) {
            line(cr, x - 4 * d + lean, h - 1, x + 4 * d + lean, 1, 3.4, p::INK);
            line(cr, x - 4 * d + lean, h - 1, x + 4 * d + lean, 1, 2.0, p::WOOD_LIGHT);
        }
    }
    // Cut runs of wire: stage 2 has two wide gaps, stage 3 leaves three short tangles.
    const int loops = 30;
    std::vector<bool> cut(loops, false);
    if (stage == 2)
        for (int k : {6, 7, 8, 9, 10, 19, 20, 21, 22}) cut[k] = true;
    // Keeps loops 3 to 5, 14 to 15 and 24 to 26, eight of the thirty. The choice is fixed and not
    // random, as at stage 2.
    if (stage == 3)
        for (int k = 0; k < loops; ++k) cut[k] = !((k >= 3 && k <= 5) || (k >= 14 && k <= 15) || (k >= 24 && k <= 26));
    for (int k = 0; k < loops; ++k) {
        const double cx = 6 + k * (w - 12) / (loops - 1);
        if (cut[k]) {
            // A loose strand trailing on the ground.
            if (r.next() < 0.5) {
                const double y0 = h - 2 - r.range(0, 3), y1 = h - 2 - r.range(0, 3);
                line(cr, cx - 5, y0, cx + 5, y1, 1.8, p::INK);
                line(cr, cx - 5, y0, cx + 5, y1, 0.9, steel);
            }
            continue;
        }
        const double squash = stage == 1 ? 1 : r.range(0.55, 0.9);
        // The centre is derived from the radius so that the ring's lowest point stays at h - 1.5.
        // Squashed rings therefore settle on the ground instead of floating: with h = 30 a whole
        // ring has ry = 13 and cy = 15.5.
        const double ry = (h / 2 - 2) * squash, cy = h - 1 - ry - 0.5;
        ellipse(cr, cx, cy, 7, ry, {0, 0, 0, 0}, p::INK, 2.2);
        ellipse(cr, cx, cy, 7, ry, {0, 0, 0, 0}, steel, 1.1);
        star(cr, cx + 7, cy, 2.2, 0.7, 4, steel, p::INK, 0.4);
    }
}

// Binds a sheet name and frame to a painter that runs later with the real canvas size, so the two
// size arguments here are ignored. A name that matches no branch yields a painter that draws
// nothing.
Painter effectFramePainter(std::string_view sheet, int index, int count, int, int) {
    // The view may refer to text that is gone by the time the painter runs, so the closure
    // captures an owned copy.
    const std::string s(sheet);
    return [s, index, count](cairo_t* cr, double w, double h) {
        if (s == "chain_lightning") chainLightning(cr, index, w, h);
        else if (s == "fire") fireBlast(cr, index, count, w, h);
        else if (s == "ice") iceBlast(cr, index, count, w, h);
        else if (s == "lightning") lightningStrike(cr, index, count, w, h);
        else if (s == "missile") missile(cr, index, count, w, h);
        else if (s == "fireball") fireball(cr, index, count, w, h);
        else if (s == "money") money(cr, index, count, w, h);
        else if (s == "hammer") hammer(cr, index, count, w, h);
        else if (s == "fire_drawing") flame(cr, w / 2, h - 4, w * 0.8, h * (0.78 + 0.12 * std::sin(index * 1.9)), index / 7.0);
        else if (s == "up_arrow") upArrow(cr, index, count, w, h, hex(0x4ccf3a), 0);
        else if (s == "left_arrow") upArrow(cr, index, count, w, h, hex(0xf0e6c8), -M_PI / 2);
        else if (s == "gold_arrow") upArrow(cr, index, count, w, h, p::GOLD, -M_PI / 2);
        else if (s == "spawn_button") spawnButton(cr, index, w, h);
        else if (s == "pbar_circle") pbarCircle(cr, index, count, w, h);
        else if (s == "portal") portal(cr, index, w, h);
        else if (s == "pointing_effect") pointingEffect(cr, index, w, h);
        else if (s == "hero") {
            static const double angles[] = {0, -15, -30, -60, -80, 15, 30, 60, 80};
            // Two frames share an angle, the even one with the bow drawn: index 6 is -60 degrees
            // drawn and index 7 the same angle at rest. The nine angles cover indices 0 to 17, and
            // a larger index would read past the table.
            drawArcher(cr, w, h, angles[index / 2], index % 2 == 0);
        } else if (s == "regular_arrow") drawArrow(cr, w, h, "regular", index);
        else if (s == "fire_arrow") drawArrow(cr, w, h, "fire", index);
        else if (s == "ice_arrow") drawArrow(cr, w, h, "ice", index);
        else if (s == "lightning_arrow") drawArrow(cr, w, h, "lightning", index);
        else if (s == "poison_arrow") drawArrow(cr, w, h, "poison", index);
        else if (s == "wall" || s == "wall_with_damage" || s == "fence" || s == "entanglement") {
            // Frames count from 0 but stages from 1, so the four frames 0 to 3 become stages 1 to
            // 4.
            drawFortification(cr, s, index + 1, w, h);
        }
    };
}

// Gives the fixed trim rectangle for frames that need one, and no value for the others. The
// numbers are written out by hand to fit what the painters draw.
std::optional<Rect> effectFrameTrim(std::string_view sheet, int index, int width, int height) {
    if (sheet == "hero") return Rect{0, 6, width, 40};
    if (sheet == "lightning" && index == 0) return Rect{0, 14, width + 1, 96};
    // The three standing stages share the full frame, so they keep the same size and position
    // although their outlines differ.
    if ((sheet == "wall" || sheet == "wall_with_damage") && index < 3) return Rect{0, 0, width, height};
    if (sheet == "wall" && index == 3) return Rect{6, 4, 300, 46};
    return std::nullopt;
}

}  // namespace assetgen
