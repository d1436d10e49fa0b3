/*
 * Draws the frames of the walking and flying enemies and the dark boss, plus portrait busts, as
 * cairo vector art. For the two-legged figures, an animation name and frame index become a Pose,
 * solve() turns Pose and Build into Joints, and drawHumanoid() paints the parts back to front in a
 * space where the figure is one unit tall. The worm and the dragon skip that chain and compute
 * their shapes straight from the frame index. The painters keep no state between frames, so frames
 * can be drawn in any order. Positive y points down the screen throughout.
 */
#include "tools/assetgen/enemyArt.hpp"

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
// t is not clamped here, so a value outside 0..1 would run past the end points. The callers pass
// eased or already limited values. a may be larger than b, as when an elbow goes from 0.15 to
// -0.4.
double lerp(double a, double b, double t) { return a + (b - a) * t; }

// ---------------------------------------------------------------------------------------------------------
// Poses. Figures are drawn in figure units: feet on y = 0, the top of the head near y = -1, x across.

struct Pose {
    // In all the paired fields, index 0 is the limb on the left of the screen and index 1 the one
    // on the right. The values are pose amounts, not distances: solve() turns one unit of footFwd
    // into 0.06 of the figure's height.
    double footFwd[2] = {0, 0};   // left, right: + towards the viewer (down the screen)
    double footLift[2] = {0, 0};
    // In radians. About 1.57 is straight out to the side and values near 3 point up, so the raised
    // 2.75 of swingPose is almost overhead.
    double arm[2] = {0.25, 0.25}; // shoulder angle from hanging straight down, outwards positive
    // Added to the shoulder angle to get the forearm's direction. Zero is a straight arm, and a
    // negative value turns the forearm back towards hanging down: shoulder 2.75 with elbow -0.4
    // gives a forearm at 2.35.
    double elbow[2] = {0.15, 0.15};
    double bob = 0;               // + moves the body down
    double lean = 0;              // upper body rotation
    // Lowers the hips and shoulders and spreads the knees and feet, while the feet stay on the
    // ground.
    double crouch = 0;
    double reach = 0;             // lunge towards the viewer
    double fall = 0;              // death: 0 standing, 1 lying
    // 1 drops the head to the right of the screen, -1 to the left. It multiplies both the shift
    // and the rotation in enterFigure, so the two stay matched.
    double fallSide = 1;
    // Zero leaves each part in place; scatterPart returns early then.
    double scatter = 0;           // parts drifting apart (bones)
    double swing = 0;             // motion smear of the weapon at the strike
    double charge = 0;            // glow gathered in the weapon hand
    double jaw = 0;
    double wing = 0;              // wing beat -1..1
    double sway = 0;              // hips and upper body shifted over the planted foot
};

// Phase of a frame in a sequence, and the wind-up / strike / recovery split of an attack around its hit frame.
Pose walkPose(int i, int n, double stride, double swingArms) {
    // One full sine cycle spans the n frames, and frame n would equal frame 0, so the sequence
    // loops without a repeated frame. With n = 8, frame 0 has the feet level and the left one
    // lifted, and frame 2 has the left foot furthest forward.
    Pose ps;
    const double ph = 2 * M_PI * i / std::max(1, n);
    const double s = std::sin(ph), c = std::cos(ph);
    ps.footFwd[0] = s * stride;
    ps.footFwd[1] = -s * stride;
    // Slow walkers lift their feet higher and rock over the planted foot so that the cycle reads when small.
    const double lift = stride < 1.5 ? 1.6 : 1.0;
    // A foot is lifted for half of the cycle and clamped to the ground for the other half. Because
    // the two use opposite signs of c, one foot is planted whenever the other is up.
    ps.footLift[0] = std::max(0.0, c) * stride * lift;
    ps.footLift[1] = std::max(0.0, -c) * stride * lift;
    // While c is positive the left foot is in the air, so the body shifts right, over the planted
    // one. The lean has the opposite sign and tips the upper body back against that shift.
    ps.sway = (stride < 1.5 ? 0.035 : 0.015) * c;
    ps.lean = -0.05 * c * std::min(1.0, stride);
    ps.arm[0] = 0.25 - s * swingArms;
    ps.arm[1] = 0.25 + s * swingArms;
    // The body is highest when the feet pass each other and lowest when they are furthest apart.
    // At stride 1 it moves between -0.013 and +0.012.
    ps.bob = -std::fabs(c) * 0.025 * stride + 0.012;
    ps.wing = std::sin(ph);
    return ps;
}

// Shared timing for the attacks, so that weapon, body and effects all peak on the same frame.
// windup stays at 1 after the hit; code that wants something to fade out again multiplies it by (1
// - recover).
struct AttackPhase {
    double windup;  // 0..1 while raising
    double strike;  // 1 on the hit frame, fading after
    double recover; // 0..1 after the hit frame
    bool hit;
};

// hitFrame counts from 1 and is clamped into the sequence; n must be at least 1. With n = 8 and
// hitFrame = 5 the hit is index 4: frame 0 has windup 0.156, frame 3 has 1, frame 4 has strike 1,
// frame 5 has recover 0.26 and strike 0.35, and frame 7 has recover 1.
AttackPhase attackPhase(int i, int n, int hitFrame) {
    const int hit = std::clamp(hitFrame - 1, 0, n - 1);
    AttackPhase a{};
    if (i < hit) {
        // The i + 1 makes the first frame show some movement and lets the weapon be fully raised
        // on the frame just before the hit.
        a.windup = smooth((i + 1.0) / std::max(1, hit));
    } else if (i == hit) {
        a.windup = 1;
        a.strike = 1;
        a.hit = true;
    } else {
        a.windup = 1;
        // Above zero on each frame after the hit, so callers test "hit or recover > 0" to mean
        // from the hit onwards.
        a.recover = smooth(static_cast<double>(i - hit) / std::max(1, n - 1 - hit));
        // The smear fades faster than the arm returns: it is gone once recover reaches 0.4.
        a.strike = std::max(0.0, 1 - a.recover * 2.5);
    }
    return a;
}

// A swing: the weapon arm rises during the wind-up, comes down at the hit frame and returns.
Pose swingPose(int i, int n, int hitFrame, int weaponArm) {
    // weaponArm must be 0 or 1, since the other arm is found as 1 - weaponArm. The arm jumps from
    // 2.75 to 0.35 between two frames with nothing drawn in between; swing tells the caller to
    // paint a swoosh that bridges the jump.
    Pose ps;
    const AttackPhase a = attackPhase(i, n, hitFrame);
    const int w = weaponArm, o = 1 - weaponArm;
    double raise = a.hit || a.recover > 0 ? 0 : a.windup;
    double strikeArm = 0.35;
    if (a.hit || a.recover > 0) {
        ps.arm[w] = lerp(strikeArm, 0.3, a.recover);
        ps.elbow[w] = 0.0;
        ps.reach = (1 - a.recover) * 0.9;
        ps.swing = a.strike;
    } else {
        ps.arm[w] = lerp(0.3, 2.75, raise);
        ps.elbow[w] = lerp(0.15, -0.4, raise);
        ps.lean = -0.08 * raise;
    }
    ps.arm[o] = 0.45 + 0.2 * a.windup * (1 - a.recover);
    // The foot on the weapon side steps forward with the lunge and the body sinks. Both derive
    // from reach, so they return to zero with it at the end of the recovery.
    ps.footFwd[w] = 0.5 * ps.reach;
    ps.crouch = 0.3 * ps.reach;
    return ps;
}

// The last frame always has t = 1, fully lying, and the first already shows a slight fall: with n
// = 8 it is 0.043. n must be above zero.
Pose deathPose(int i, int n, double side) {
    Pose ps;
    const double t = smooth((i + 1.0) / n);
    ps.fall = t;
    ps.fallSide = side;
    // Arms go limp along the body rather than flung up.
    ps.arm[0] = 0.25 + 0.1 * t;
    ps.arm[1] = 0.25 - 0.1 * t;
    ps.elbow[0] = 0.15 + 0.1 * t;
    ps.elbow[1] = 0.15 - 0.1 * t;
    // The knees give way first: crouch reaches its full 0.6 when the fall is half done and stays
    // there.
    ps.crouch = std::min(1.0, t * 2) * 0.6;
    ps.footFwd[0] = 0.3 * t;
    return ps;
}

// Result of solve(), in figure units with the ground at y = 0 and up negative. The arrays are
// indexed [side][0 = x, 1 = y], with side 0 on the left of the screen. Shoulders, elbows, hands
// and hips already include the pose's sway, but not its lean, which drawHumanoid applies as a
// rotation.
struct Joints {
    double hipY, shoulderY, headY, headR;
    double hip[2][2], knee[2][2], foot[2][2], shoulder[2][2], elbow[2][2], hand[2][2];
    double handAngle[2];
};

// Body proportions as fractions of the figure's height. Both heights are measured up from the
// ground. With the defaults the head centre is at -0.78 - 0.115 = -0.895, which puts its top at
// about -1; changed proportions should keep that top near -1, because figureBox sizes the status
// overlay by H.
struct Build {
    double shoulderW = 0.16, hipW = 0.085, upperArm = 0.17, foreArm = 0.16, headR = 0.1;
    double hipHeight = 0.47, shoulderHeight = 0.78;
};

Joints solve(const Pose& ps, const Build& b) {
    Joints j{};
    // Bob and crouch move the hips and shoulders but not the feet, so the legs shorten instead of
    // the whole figure sliding down.
    const double bob = ps.bob + ps.crouch * 0.07;
    j.hipY = -b.hipHeight + bob;
    j.shoulderY = -b.shoulderHeight + bob;
    j.headR = b.headR;
    j.headY = j.shoulderY - b.headR * 1.15;
    for (int s = 0; s < 2; ++s) {
        const double side = s == 0 ? -1 : 1;
        // The hips take the full sway, the knees half of it and the feet none, so the planted foot
        // does not slide as the body rocks.
        j.hip[s][0] = side * b.hipW + ps.sway;
        j.hip[s][1] = j.hipY;
        j.foot[s][0] = side * (b.hipW + 0.02 + ps.crouch * 0.04);
        j.foot[s][1] = ps.footFwd[s] * 0.06 - ps.footLift[s] * 0.09;
        j.knee[s][0] = side * (b.hipW + 0.03 + ps.crouch * 0.08) + ps.sway * 0.5;
        j.knee[s][1] = (j.hip[s][1] + j.foot[s][1]) / 2 - ps.footLift[s] * 0.03 + ps.crouch * 0.02;
        j.shoulder[s][0] = side * b.shoulderW + ps.sway;
        j.shoulder[s][1] = j.shoulderY + 0.03;
        const double a = ps.arm[s];
        // Multiplying by side mirrors the angle, so the same positive value swings either arm
        // outwards. With a = 0 the elbow is straight below the shoulder; past 1.57 the cosine
        // turns negative and the elbow rises above it.
        j.elbow[s][0] = j.shoulder[s][0] + side * std::sin(a) * b.upperArm;
        j.elbow[s][1] = j.shoulder[s][1] + std::cos(a) * b.upperArm;
        const double a2 = a + ps.elbow[s];
        j.hand[s][0] = j.elbow[s][0] + side * std::sin(a2) * b.foreArm;
        j.hand[s][1] = j.elbow[s][1] + std::cos(a2) * b.foreArm;
        // Direction of the forearm in screen terms (0 = pointing down).
        j.handAngle[s] = side > 0 ? -a2 : a2;
    }
    return j;
}

// Sets up the figure space: ground point (gx, gy) in frame units, figure height H, death fall and lunge.
void enterFigure(cairo_t* cr, double gx, double gy, double H, const Pose& ps) {
    // The transform is left changed on return, so each caller wraps this in cairo_save and
    // cairo_restore. Lengths and line widths given afterwards are in figure units, which is why
    // callers pass an outline width divided by H. A lunge moves the figure down and enlarges it,
    // by 6.3% at reach 0.9, to bring it nearer to the viewer.
    cairo_translate(cr, gx, gy + ps.reach * 0.05 * H);
    const double grow = 1 + ps.reach * 0.07;
    cairo_scale(cr, H * grow, H * grow);
    if (ps.fall > 0) {
        // Fall about the feet, shifted so that the body comes to lie across the middle of the frame and
        // stays clear of its bottom edge.
        cairo_translate(cr, -ps.fallSide * ps.fall * 0.45, -ps.fall * 0.14);
        // At full fall this is 1.35 radians, about 77 degrees, so the body rests at a slight
        // slope. The later scale shortens the body along its own length to 0.8; with fallSide 1
        // the feet end near x = -0.45 and the head near 0.33.
        cairo_rotate(cr, ps.fallSide * ps.fall * 1.35);
        cairo_scale(cr, 1, 1 - ps.fall * 0.2);
    }
}

// Offset of a part when the figure falls apart.
void scatterPart(cairo_t* cr, const Pose& ps, int part) {
    if (ps.scatter <= 0) return;
    // Direction, distance and spin depend on the part number and not on the frame, so a part keeps
    // drifting the same way as scatter grows. Callers use separate numbers: legs 10 and 11, arms
    // 20 and 21, torso 30, head 40, weapon 50. Sharing one would make two parts move together.
    const double a = hash01(static_cast<std::uint32_t>(part), 17) * 2 * M_PI;
    const double d = ps.scatter * (0.1 + 0.25 * hash01(static_cast<std::uint32_t>(part), 29));
    cairo_translate(cr, std::cos(a) * d, std::sin(a) * d * 0.6 + ps.scatter * 0.05);
    // The turn is about the shifted figure origin at the feet, not the part's own centre, so high
    // parts such as the head swing further sideways.
    cairo_rotate(cr, ps.scatter * (hash01(static_cast<std::uint32_t>(part), 41) - 0.5) * 2);
}

void shadowUnder(cairo_t* cr, double gx, double gy, double rx, double ry) {
    ellipse(cr, gx, gy, rx, ry, hex(0x000000, 0.28));
}

// The figure's extent for the status overlays, lowered and widened as it falls.
Box figureBox(double gx, double gy, double H, double halfWidth, const Pose& ps) {
    // Worked for the skeleton, with H 46 and half width 16: standing gives a box of 32 by 46,
    // lying gives 59.6 by 12.9. The lower edge stays on the ground line in both cases.
    const double f = ps.fall;
    const double h = H * (1 - 0.72 * f), w = 2 * halfWidth + f * H * 0.6;
    return {gx - w / 2, gy - h, w, h};
}

// Two strokes over the same arc: a broad white one, then a thin warm core. Coordinates are in
// frame units, so callers draw it after leaving the figure's transform. Angle 0 is to the right
// and grows downwards on the screen.
void swoosh(cairo_t* cr, double cx, double cy, double r, double a0, double a1, double width, double strength) {
    if (strength <= 0) return;
    cairo_save(cr);
    cairo_new_path(cr);
    // cairo_arc always runs towards increasing angles and adds a full turn if the end is smaller
    // than the start, hence the min and max. The arc is built again for the second stroke because
    // cairo_stroke clears the path.
    cairo_arc(cr, cx, cy, r, std::min(a0, a1), std::max(a0, a1));
    setColor(cr, hex(0xffffff, 0.55 * strength));
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r, std::min(a0, a1), std::max(a0, a1));
    setColor(cr, hex(0xfff6d0, 0.8 * strength));
    cairo_set_line_width(cr, width * 0.35);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------------------
// Weapons, drawn in figure units at a hand.

void sword(cairo_t* cr, double hx, double hy, double angle, double len, const Rgba& blade, bool curved, double px) {
    // The hand is the origin and the blade runs along +y, so angle 0 points down, matching
    // Joints::handAngle. All widths scale with len, and px is the outline width in the caller's
    // units, so the same code serves figures and the portrait. Guard and grip come last to cover
    // the blade's base; the grip reaches a little behind the hand.
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_rotate(cr, angle);
    // Pointing along +y from the hand.
    const double w = len * 0.09;
    cairo_move_to(cr, -w, len * 0.1);
    if (curved) {
        cairo_curve_to(cr, -w * 1.8, len * 0.5, -w * 0.5, len * 0.85, w * 0.8, len);
        cairo_curve_to(cr, w * 0.6, len * 0.7, w * 1.2, len * 0.4, w, len * 0.1);
    } else {
        cairo_line_to(cr, -w, len * 0.88);
        cairo_line_to(cr, 0, len);
        cairo_line_to(cr, w, len * 0.88);
        cairo_line_to(cr, w, len * 0.1);
    }
    cairo_close_path(cr);
    fillStroke(cr, blade, p::INK, px);
    line(cr, 0, len * 0.14, 0, len * 0.8, px * 0.8, withAlpha(p::STEEL_LIGHT, 0.8));
    capsule(cr, -w * 2.4, len * 0.08, w * 2.4, len * 0.08, len * 0.05, p::GOLD, p::INK, px);
    capsule(cr, 0, -len * 0.1, 0, len * 0.06, len * 0.06, p::WOOD_DARK, p::INK, px);
    cairo_restore(cr);
}

void dagger(cairo_t* cr, double hx, double hy, double angle, double len, double px) {
    sword(cr, hx, hy, angle, len, p::STEEL_LIGHT, false, px);
}

// ---------------------------------------------------------------------------------------------------------
// Humanoid kinds.

enum class HeadKind { Skull, Helmet, Horned, Hood, Crystal, Brute };

// Colours and switches that turn the shared body into one kind. torsoW is the full shoulder-level
// width and is halved when drawn. robe takes precedence over ribs, and both bypass the plain torso
// with its belt and spikes.
struct HumanStyle {
    Rgba skin, limb, torso, torsoDark, accent;
    // Zero alpha is the marker for unset, tested in drawHead.
    Rgba hood{0, 0, 0, 0};  // the hood's cloth; the torso's when unset
    double limbW = 0.07, torsoW = 0.3;
    HeadKind head = HeadKind::Skull;
    bool ribs = false, shield = false, tail = false, wings = false, robe = false, spikes = false, plume = false;
    double outline = 1.0;  // in frame units
};

void drawLegs(cairo_t* cr, const HumanStyle& st, const Joints& j, const Pose& ps, double px) {
    for (int s = 0; s < 2; ++s) {
        cairo_save(cr);
        // One scatter number covers thigh, shin and foot, so a leg drifts away as a whole.
        scatterPart(cr, ps, 10 + s);
        capsule(cr, j.hip[s][0], j.hip[s][1], j.knee[s][0], j.knee[s][1], st.limbW * 1.1, st.limb, p::INK, px);
        capsule(cr, j.knee[s][0], j.knee[s][1], j.foot[s][0], j.foot[s][1], st.limbW, st.limb, p::INK, px);
        const double side = s == 0 ? -1 : 1;
        ellipse(cr, j.foot[s][0] + side * 0.015, j.foot[s][1] + 0.005, st.limbW * 0.9, st.limbW * 0.55,
                darker(st.limb, 0.25), p::INK, px);
        cairo_restore(cr);
    }
}

void drawArm(cairo_t* cr, const HumanStyle& st, const Joints& j, int s, const Pose& ps, double px) {
    cairo_save(cr);
    scatterPart(cr, ps, 20 + s);
    // No shift by sway is needed here, unlike in the torso and head, because the shoulder, elbow
    // and hand joints already contain it.
    capsule(cr, j.shoulder[s][0], j.shoulder[s][1], j.elbow[s][0], j.elbow[s][1], st.limbW, st.limb, p::INK, px);
    capsule(cr, j.elbow[s][0], j.elbow[s][1], j.hand[s][0], j.hand[s][1], st.limbW * 0.9, st.limb, p::INK, px);
    circle(cr, j.hand[s][0], j.hand[s][1], st.limbW * 0.62, st.skin, p::INK, px);
    cairo_restore(cr);
}

void drawTorso(cairo_t* cr, const HumanStyle& st, const Joints& j, const Pose& ps, double px) {
    cairo_save(cr);
    scatterPart(cr, ps, 30);
    // The torso is drawn around x = 0, so the sway has to be added as a shift. The two early
    // returns below each need their own cairo_restore to keep the save stack balanced.
    cairo_translate(cr, ps.sway, 0);
    const double top = j.shoulderY - 0.01, bottom = j.hipY + 0.05;
    const double tw = st.torsoW / 2;
    if (st.robe) {
        // The hem swings with the left foot, the one sign of walking that a robed figure shows,
        // since its legs are not drawn. The hem is fixed at ground level whatever the hip height.
        const double sway = ps.footFwd[0] * 0.03;
        cairo_move_to(cr, -tw * 0.9, top);
        cairo_line_to(cr, tw * 0.9, top);
        cairo_curve_to(cr, tw * 1.2, -0.4, tw * 1.5 + sway, -0.15, tw * 1.75 + sway, 0.01);
        cairo_line_to(cr, -tw * 1.75 + sway, 0.01);
        cairo_curve_to(cr, -tw * 1.5 + sway, -0.15, -tw * 1.2, -0.4, -tw * 0.9, top);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(-tw * 1.7, 0, tw * 1.7, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, st.torsoDark.r, st.torsoDark.g, st.torsoDark.b);
        cairo_pattern_add_color_stop_rgb(g, 0.45, st.torso.r, st.torso.g, st.torso.b);
        cairo_pattern_add_color_stop_rgb(g, 1, st.torsoDark.r, st.torsoDark.g, st.torsoDark.b);
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        // The context holds its own reference after cairo_set_source, so the pattern can be
        // released here. The preserved path is then used again for the outline.
        cairo_pattern_destroy(g);
        setColor(cr, p::INK);
        cairo_set_line_width(cr, px);
        cairo_stroke(cr);
        // Folds and a trim.
        for (int k = -1; k <= 1; ++k) line(cr, k * tw * 0.6, top + 0.15, k * tw * 1.0, -0.02, px * 0.8, withAlpha(st.torsoDark, 0.9));
        line(cr, -tw * 1.7, -0.02, tw * 1.7, -0.02, px * 2, st.accent);
        cairo_restore(cr);
        return;
    }
    if (st.ribs) {
        // Spine, ribcage and pelvis.
        capsule(cr, 0, top, 0, bottom, st.limbW * 0.6, st.limb, p::INK, px);
        for (int r = 0; r < 3; ++r) {
            const double y = top + 0.04 + r * 0.065;
            // Each rib is narrower than the one above: full width, then 0.85 and 0.7 of it.
            const double rw = tw * (1 - r * 0.15);
            cairo_move_to(cr, -rw, y + 0.035);
            cairo_curve_to(cr, -rw, y - 0.01, rw, y - 0.01, rw, y + 0.035);
            setColor(cr, p::INK);
            // The ink line is two outline widths thicker than the bone stroke laid over it,
            // leaving one px of dark edge on both sides of an open curve.
            cairo_set_line_width(cr, st.limbW * 0.55 + px * 2);
            cairo_stroke_preserve(cr);
            setColor(cr, st.limb);
            cairo_set_line_width(cr, st.limbW * 0.55);
            cairo_stroke(cr);
        }
        ellipse(cr, 0, bottom - 0.01, tw * 0.75, 0.045, st.limb, p::INK, px);
        cairo_restore(cr);
        return;
    }
    cairo_move_to(cr, -tw, top);
    cairo_line_to(cr, tw, top);
    cairo_line_to(cr, tw * 0.75, bottom);
    cairo_line_to(cr, -tw * 0.75, bottom);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(-tw, 0, tw, 0);
    cairo_pattern_add_color_stop_rgb(g, 0, st.torsoDark.r, st.torsoDark.g, st.torsoDark.b);
    cairo_pattern_add_color_stop_rgb(g, 0.4, st.torso.r, st.torso.g, st.torso.b);
    cairo_pattern_add_color_stop_rgb(g, 1, st.torsoDark.r, st.torsoDark.g, st.torsoDark.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, p::INK);
    cairo_set_line_width(cr, px);
    cairo_stroke(cr);
    // Belt.
    line(cr, -tw * 0.8, bottom - 0.035, tw * 0.8, bottom - 0.035, 0.03, st.accent);
    if (st.spikes) {
        for (int s = -1; s <= 1; s += 2) {
            polygonPath(cr, {{s * tw * 0.7, top + 0.01}, {s * tw * 1.3, top - 0.14}, {s * tw * 0.2, top + 0.02}});
            fillStroke(cr, lighter(st.torso, 0.4), p::INK, px);
        }
    }
    cairo_restore(cr);
}

void drawHead(cairo_t* cr, const HumanStyle& st, const Joints& j, const Pose& ps, double px) {
    cairo_save(cr);
    scatterPart(cr, ps, 40);
    // The head is centred on x = 0 like the torso and needs the same shift to stay on its neck.
    cairo_translate(cr, ps.sway, 0);
    const double hx = 0, hy = j.headY, r = j.headR;
    switch (st.head) {
        case HeadKind::Skull:
            ellipse(cr, hx, hy, r * 0.95, r, st.limb, p::INK, px);
            // The jaw is a separate ellipse that grows downwards with ps.jaw. At jaw 0.5 its half
            // height goes from 0.35 to 0.5 of the head radius.
            ellipse(cr, hx, hy + r * 0.75, r * 0.55, r * 0.35 + ps.jaw * r * 0.3, st.limb, p::INK, px);
            circle(cr, hx - r * 0.38, hy + r * 0.05, r * 0.27, hex(0x1a0f0a));
            circle(cr, hx + r * 0.38, hy + r * 0.05, r * 0.27, hex(0x1a0f0a));
            circle(cr, hx - r * 0.38, hy + r * 0.08, r * 0.09, hex(0xff4020, 0.9));
            circle(cr, hx + r * 0.38, hy + r * 0.08, r * 0.09, hex(0xff4020, 0.9));
            for (int k = -2; k <= 2; ++k) line(cr, hx + k * r * 0.16, hy + r * 0.6, hx + k * r * 0.16, hy + r * 0.85, px * 0.7, p::INK);
            break;
        case HeadKind::Helmet:
            if (st.plume) {
                // Drawn before the helmet so that the helmet covers the root of the plume; the
                // horns further down use the same order with the head.
                cairo_move_to(cr, hx, hy - r * 0.9);
                cairo_curve_to(cr, hx + r * 0.4, hy - r * 2.0, hx + r * 1.4, hy - r * 1.6, hx + r * 1.5, hy - r * 0.9);
                cairo_curve_to(cr, hx + r * 0.9, hy - r * 1.2, hx + r * 0.4, hy - r * 1.1, hx, hy - r * 0.9);
                fillStroke(cr, hex(0xc8252a), p::INK, px);
            }
            roundedRect(cr, hx - r, hy - r * 1.05, r * 2, r * 2.1, r * 0.7);
            {
                // The braces give the pattern its own scope. Without them the later case labels
                // would jump past an initialised variable, which C++ does not allow.
                cairo_pattern_t* g = cairo_pattern_create_linear(hx - r, 0, hx + r, 0);
                cairo_pattern_add_color_stop_rgb(g, 0, p::STEEL_DARK.r, p::STEEL_DARK.g, p::STEEL_DARK.b);
                cairo_pattern_add_color_stop_rgb(g, 0.4, p::STEEL_LIGHT.r, p::STEEL_LIGHT.g, p::STEEL_LIGHT.b);
                cairo_pattern_add_color_stop_rgb(g, 1, p::STEEL_DARK.r, p::STEEL_DARK.g, p::STEEL_DARK.b);
                cairo_set_source(cr, g);
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(g);
                setColor(cr, p::INK);
                cairo_set_line_width(cr, px);
                cairo_stroke(cr);
            }
            line(cr, hx - r * 0.7, hy, hx + r * 0.7, hy, r * 0.22, hex(0x10141a));
            line(cr, hx, hy + r * 0.1, hx, hy + r * 0.85, r * 0.12, hex(0x10141a));
            break;
        case HeadKind::Horned:
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, hx + s * r * 0.5, hy - r * 0.6);
                cairo_curve_to(cr, hx + s * r * 1.0, hy - r * 1.3, hx + s * r * 1.4, hy - r * 1.4, hx + s * r * 1.6,
                               hy - r * 2.0);
                cairo_curve_to(cr, hx + s * r * 1.0, hy - r * 1.5, hx + s * r * 0.7, hy - r * 1.0, hx + s * r * 0.1,
                               hy - r * 0.7);
                fillStroke(cr, hex(0xf0e2c0), p::INK, px);
            }
            ellipse(cr, hx, hy, r * 0.95, r * 1.05, st.skin, p::INK, px);
            polygonPath(cr, {{hx - r * 0.6, hy - r * 0.1}, {hx - r * 0.15, hy + r * 0.1}, {hx - r * 0.55, hy + r * 0.2}});
            fillStroke(cr, hex(0xffe040), p::INK, px * 0.6);
            polygonPath(cr, {{hx + r * 0.6, hy - r * 0.1}, {hx + r * 0.15, hy + r * 0.1}, {hx + r * 0.55, hy + r * 0.2}});
            fillStroke(cr, hex(0xffe040), p::INK, px * 0.6);
            cairo_move_to(cr, hx - r * 0.45, hy + r * 0.5);
            cairo_curve_to(cr, hx - r * 0.2, hy + r * (0.75 + ps.jaw * 0.3), hx + r * 0.2, hy + r * (0.75 + ps.jaw * 0.3),
                           hx + r * 0.45, hy + r * 0.5);
            fillStroke(cr, hex(0x3a0505), p::INK, px * 0.8);
            break;
        case HeadKind::Hood: {
            cairo_move_to(cr, hx - r * 1.15, hy + r * 1.1);
            cairo_curve_to(cr, hx - r * 1.3, hy - r * 0.6, hx - r * 0.6, hy - r * 1.5, hx, hy - r * 1.6);
            cairo_curve_to(cr, hx + r * 0.6, hy - r * 1.5, hx + r * 1.3, hy - r * 0.6, hx + r * 1.15, hy + r * 1.1);
            cairo_close_path(cr);
            // Falls back to the torso colour when the style gives no hood cloth. The face inside
            // is painted in skin and the eyes in accent.
            fillStroke(cr, st.hood.a > 0 ? st.hood : st.torso, p::INK, px);
            ellipse(cr, hx, hy + r * 0.1, r * 0.7, r * 0.8, st.skin);
            circle(cr, hx - r * 0.28, hy, r * 0.13, st.accent);
            circle(cr, hx + r * 0.28, hy, r * 0.13, st.accent);
            break;
        }
        case HeadKind::Crystal:
            polygonPath(cr, {{hx - r, hy + r * 0.6}, {hx - r * 1.1, hy - r * 0.4}, {hx - r * 0.4, hy - r * 1.5},
                             {hx + r * 0.1, hy - r * 0.9}, {hx + r * 0.5, hy - r * 1.7}, {hx + r * 1.1, hy - r * 0.4},
                             {hx + r, hy + r * 0.6}});
            fillStroke(cr, st.skin, p::INK, px);
            polygonPath(cr, {{hx - r * 0.4, hy - r * 1.5}, {hx + r * 0.1, hy - r * 0.9}, {hx - r * 0.2, hy + r * 0.2}});
            fillStroke(cr, withAlpha(p::ICE_CORE, 0.7), {0, 0, 0, 0}, 0);
            glow(cr, hx - r * 0.4, hy, r * 0.5, hex(0x7ff0ff, 0.9));
            glow(cr, hx + r * 0.4, hy, r * 0.5, hex(0x7ff0ff, 0.9));
            circle(cr, hx - r * 0.4, hy, r * 0.16, hex(0xffffff));
            circle(cr, hx + r * 0.4, hy, r * 0.16, hex(0xffffff));
            break;
        case HeadKind::Brute:
            for (int s = -1; s <= 1; s += 2) {
                polygonPath(cr, {{hx + s * r * 0.5, hy - r * 0.5}, {hx + s * r * 1.5, hy - r * 1.6}, {hx + s * r * 0.9, hy - r * 0.2}});
                fillStroke(cr, hex(0x3a2a1c), p::INK, px);
            }
            ellipse(cr, hx, hy, r * 1.05, r * 0.95, st.skin, p::INK, px);
            line(cr, hx - r * 0.7, hy - r * 0.2, hx - r * 0.1, hy - r * 0.05, r * 0.22, darker(st.skin, 0.5));
            line(cr, hx + r * 0.7, hy - r * 0.2, hx + r * 0.1, hy - r * 0.05, r * 0.22, darker(st.skin, 0.5));
            circle(cr, hx - r * 0.35, hy + r * 0.08, r * 0.14, hex(0xffb020));
            circle(cr, hx + r * 0.35, hy + r * 0.08, r * 0.14, hex(0xffb020));
            ellipse(cr, hx, hy + r * 0.6, r * 0.5, r * (0.2 + ps.jaw * 0.25), hex(0x2a0a05), p::INK, px * 0.7);
            for (int s = -1; s <= 1; s += 2) {
                polygonPath(cr, {{hx + s * r * 0.35, hy + r * 0.55}, {hx + s * r * 0.45, hy + r * 0.1}, {hx + s * r * 0.2, hy + r * 0.5}});
                fillStroke(cr, hex(0xf4ecd0), p::INK, px * 0.5);
            }
            break;
    }
    cairo_restore(cr);
}

void drawShield(cairo_t* cr, const Joints& j, int s, double px) {
    const double hx = j.hand[s][0], hy = j.hand[s][1] - 0.05;
    const double sw = 0.17, sh = 0.3;
    cairo_move_to(cr, hx - sw, hy - sh * 0.45);
    cairo_line_to(cr, hx + sw, hy - sh * 0.45);
    cairo_curve_to(cr, hx + sw, hy + sh * 0.1, hx + sw * 0.5, hy + sh * 0.4, hx, hy + sh * 0.6);
    cairo_curve_to(cr, hx - sw * 0.5, hy + sh * 0.4, hx - sw, hy + sh * 0.1, hx - sw, hy - sh * 0.45);
    cairo_close_path(cr);
    // The outline serves three times: for the fill, as a clip for the gold cross and for the rim.
    // The copy is in user space, so it must be appended under the same transform, and it has to be
    // freed at the end.
    cairo_path_t* path = cairo_copy_path(cr);
    fillStroke(cr, p::ROYAL, p::INK, px * 1.2);
    cairo_save(cr);
    cairo_append_path(cr, path);
    cairo_clip(cr);
    line(cr, hx, hy - sh, hx, hy + sh, 0.05, p::GOLD);
    line(cr, hx - sw, hy - sh * 0.1, hx + sw, hy - sh * 0.1, 0.05, p::GOLD);
    // Removes the clip before the rim is stroked; otherwise the outer half of that line would be
    // cut off.
    cairo_restore(cr);
    cairo_append_path(cr, path);
    fillStroke(cr, {0, 0, 0, 0}, p::GOLD, px * 1.4);
    cairo_path_destroy(path);
}

void drawTail(cairo_t* cr, const Pose& ps, const HumanStyle& st, double px, double phase) {
    // phase runs from 0 towards 1 over the sequence and the sine makes one full wave, so the wag
    // joins up when the animation loops.
    const double wag = std::sin(phase * 2 * M_PI) * 0.06;
    cairo_move_to(cr, 0.04, -0.42 + ps.bob);
    cairo_curve_to(cr, 0.25, -0.35, 0.3 + wag, -0.6, 0.22 + wag, -0.75);
    setColor(cr, p::INK);
    cairo_set_line_width(cr, 0.045 + px * 2);
    cairo_stroke_preserve(cr);
    setColor(cr, st.skin);
    cairo_set_line_width(cr, 0.045);
    cairo_stroke(cr);
    polygonPath(cr, {{0.22 + wag, -0.85}, {0.28 + wag, -0.72}, {0.15 + wag, -0.73}});
    fillStroke(cr, st.skin, p::INK, px);
}

void drawBatWings(cairo_t* cr, const Pose& ps, const Rgba& membrane, double px, double spread) {
    for (int s = -1; s <= 1; s += 2) {
        // A positive wing value raises the tips. Of the pose functions walkPose is the one that
        // sets it, so in other animations the wings keep still.
        const double beat = 0.05 * ps.wing;
        const double sx = s * 0.08, sy = -0.72 + ps.bob;
        cairo_move_to(cr, sx, sy);
        cairo_line_to(cr, s * 0.45 * spread, sy - 0.22 - beat);
        cairo_curve_to(cr, s * 0.42 * spread, sy - 0.05, s * 0.36 * spread, sy + 0.05, s * 0.38 * spread, sy + 0.12);
        cairo_curve_to(cr, s * 0.3 * spread, sy + 0.05, s * 0.25 * spread, sy + 0.06, s * 0.22 * spread, sy + 0.14);
        cairo_curve_to(cr, s * 0.17 * spread, sy + 0.06, s * 0.12, sy + 0.08, sx, sy + 0.1);
        cairo_close_path(cr);
        fillStroke(cr, membrane, p::INK, px);
    }
}

// The painting order sets what overlaps what: wings and tail behind, then legs, torso, head, the
// free arm with the shield, and last the weapon arm and weapon. The weapon callback gets the
// joints and the outline width and runs inside the lean and scatter transforms, so it can use the
// hand positions as they are. An empty callback is allowed.
void drawHumanoid(cairo_t* cr, const HumanStyle& st, const Pose& ps, const Build& b, int weaponArm,
                  const std::function<void(cairo_t*, const Joints&, double)>& weapon, double px, double phase) {
    const Joints j = solve(ps, b);
    if (st.wings) drawBatWings(cr, ps, darker(st.torso, 0.3), px, 1.0);
    if (st.tail) drawTail(cr, ps, st, px, phase);
    if (!st.robe) drawLegs(cr, st, j, ps, px);
    cairo_save(cr);
    // Moves the pivot to hip height so that the upper body leans about the hips. The legs were
    // drawn before this, so they stay planted.
    cairo_translate(cr, 0, j.hipY);
    cairo_rotate(cr, ps.lean);
    cairo_translate(cr, 0, -j.hipY);
    drawTorso(cr, st, j, ps, px);
    drawHead(cr, st, j, ps, px);
    drawArm(cr, st, j, 1 - weaponArm, ps, px);
    if (st.shield) drawShield(cr, j, 1 - weaponArm, px);
    drawArm(cr, st, j, weaponArm, ps, px);
    if (weapon) {
        cairo_save(cr);
        scatterPart(cr, ps, 50);
        weapon(cr, j, px);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// ---------------------------------------------------------------------------------------------------------

struct FrameCtx {
    const EnemyKind& kind;
    std::string variant, animation;
    int index, count;
};

// Common pose choice for kinds without special moves. The falling side comes from the length of
// the name: "skeleton" has 8 letters and "knight" 6, both even, so both fall to the left. An
// animation name that matches none of the three gives the standing pose.
Pose humanPoseFor(const FrameCtx& f, double stride, double armSwing, int weaponArm) {
    if (f.animation == "movement") return walkPose(f.index, f.count, stride, armSwing);
    if (f.animation == "attack") return swingPose(f.index, f.count, f.kind.hitFrame, weaponArm);
    if (f.animation == "death") return deathPose(f.index, f.count, (f.kind.name.size() % 2) ? 1 : -1);
    return Pose{};  // freeze: standing
}

void drawSkeleton(cairo_t* cr, const FrameCtx& f, double w, double h) {
    // sortPoint is the distance from the bottom edge of the frame up to the ground line, so gy is
    // where the feet stand.
    const double H = 46, gx = w / 2, gy = h - f.kind.sortPoint;
    Pose ps = humanPoseFor(f, 1.0, 0.4, 1);
    if (f.animation == "death") {
        // The bones hold together for the first 45% of the sequence and then drift apart. With 8
        // frames the fourth is the first to scatter, at 0.08, and the last reaches 0.88.
        ps.scatter = std::max(0.0, (f.index + 1.0) / f.count - 0.45) * 1.6;
        ps.fall = std::min(1.0, ps.fall * 1.1);
        ps.jaw = 0.5;
    }
    if (f.animation == "attack") ps.jaw = 0.6 * attackPhase(f.index, f.count, f.kind.hitFrame).windup;
    HumanStyle st;
    st.skin = hex(0xeee8d2);
    st.limb = hex(0xe8e2c8);
    st.torso = st.limb;
    st.torsoDark = hex(0xb9b196);
    st.accent = hex(0x6b4b2a);
    st.limbW = 0.06;
    st.torsoW = 0.28;
    st.ribs = true;
    st.head = HeadKind::Skull;
    Build b;
    b.headR = 0.115;
    // One frame unit expressed in figure units: after the scaling by H the outline comes out about
    // one unit wide.
    const double px = 1.0 / H;
    // Painted directly, outside drawWithStatus, so the ground shadow is not part of what the
    // status overlay receives to draw.
    shadowUnder(cr, gx, gy + 1, 12, 3);
    drawWithStatus(cr, f.variant, figureBox(gx, gy, H, 16, ps), f.index, [&](cairo_t* c) {
        cairo_save(c);
        enterFigure(c, gx, gy, H, ps);
        drawHumanoid(c, st, ps, b, 1, [&](cairo_t* c2, const Joints& j, double lw) {
            sword(c2, j.hand[1][0], j.hand[1][1], j.handAngle[1], 0.42, hex(0xb7a98e), true, lw);
        }, px, f.index / std::max(1.0, f.count * 1.0));
        cairo_restore(c);
        // Comes after cairo_restore because the swoosh is positioned in frame units around the
        // figure.
        if (ps.swing > 0) swoosh(c, gx, gy - H * 0.55, H * 0.45, 0.2, 1.6, 3, ps.swing);
    });
}

void drawKnight(cairo_t* cr, const FrameCtx& f, double w, double h) {
    const double H = 52, gx = w / 2, gy = h - f.kind.sortPoint;
    Pose ps = humanPoseFor(f, 0.8, 0.25, 1);
    HumanStyle st;
    st.skin = p::STEEL;
    st.limb = p::STEEL;
    st.torso = hex(0x3457b0);
    st.torsoDark = hex(0x1c2f66);
    st.accent = p::GOLD;
    st.limbW = 0.1;
    st.torsoW = 0.36;
    st.head = HeadKind::Helmet;
    st.plume = true;
    st.shield = true;
    Build b;
    b.shoulderW = 0.19;
    b.headR = 0.1;
    const double px = 1.1 / H;
    shadowUnder(cr, gx, gy + 1, 20, 4);
    drawWithStatus(cr, f.variant, figureBox(gx, gy, H, 24, ps), f.index, [&](cairo_t* c) {
        cairo_save(c);
        enterFigure(c, gx, gy, H, ps);
        drawHumanoid(c, st, ps, b, 1, [&](cairo_t* c2, const Joints& j, double lw) {
            sword(c2, j.hand[1][0], j.hand[1][1], j.handAngle[1], 0.55, p::STEEL_LIGHT, false, lw);
        }, px, 0);
        // Pauldrons over the shoulders.
        const Joints j = solve(ps, b);
        for (int s = 0; s < 2; ++s)
            ellipse(c, j.shoulder[s][0], j.shoulder[s][1], 0.075, 0.06, p::STEEL_LIGHT, p::INK, px);
        cairo_restore(c);
        if (ps.swing > 0) swoosh(c, gx, gy - H * 0.5, H * 0.55, 0.1, 1.7, 4, ps.swing);
    });
}

void drawDevil(cairo_t* cr, const FrameCtx& f, double w, double h) {
    const double H = 50, gx = w / 2, gy = h - f.kind.sortPoint;
    Pose ps;
    double fireball = 0, thrown = 0;
    if (f.animation == "attack") {
        // Conjure a fireball over the raised hand, hurl it at the hit frame.
        const AttackPhase a = attackPhase(f.index, f.count, f.kind.hitFrame);
        ps.arm[1] = a.hit || a.recover > 0 ? lerp(0.6, 0.3, a.recover) : lerp(0.3, 2.9, a.windup);
        ps.elbow[1] = a.hit ? 0 : -0.2;
        ps.arm[0] = 0.5 + 0.4 * a.windup * (1 - a.recover);
        ps.reach = a.hit ? 0.8 : (a.recover > 0 ? 0.8 * (1 - a.recover) : 0);
        ps.jaw = a.windup * (1 - a.recover);
        // The ball grows over the hand during the wind-up and vanishes from it on the hit frame,
        // when thrown takes over at 1. The two are never above zero on the same frame.
        fireball = a.hit || a.recover > 0 ? 0 : a.windup;
        thrown = a.strike;
    } else if (f.animation == "movement") {
        ps = walkPose(f.index, f.count, 0.9, 0.35);
    } else if (f.animation == "death") {
        ps = deathPose(f.index, f.count, -1);
    }
    HumanStyle st;
    st.skin = hex(0xd8342a);
    st.limb = hex(0xc92a22);
    st.torso = hex(0xc02820);
    st.torsoDark = hex(0x6e1010);
    st.accent = hex(0x2a0a0a);
    st.limbW = 0.085;
    st.torsoW = 0.3;
    st.head = HeadKind::Horned;
    st.tail = true;
    st.wings = true;
    Build b;
    b.headR = 0.105;
    const double px = 1.0 / H;
    shadowUnder(cr, gx, gy + 1, 14, 3);
    drawWithStatus(cr, f.variant, figureBox(gx, gy, H, 18, ps), f.index, [&](cairo_t* c) {
        cairo_save(c);
        enterFigure(c, gx, gy, H, ps);
        drawHumanoid(c, st, ps, b, 1, [&](cairo_t* c2, const Joints& j, double) {
            if (fireball > 0) {
                glow(c2, j.hand[1][0], j.hand[1][1] - 0.08, 0.08 + 0.12 * fireball, hex(0xffa030, 0.9));
                circle(c2, j.hand[1][0], j.hand[1][1] - 0.08, 0.03 + 0.05 * fireball, p::FIRE_CORE);
            }
        }, px, f.index / std::max(1.0, f.count * 1.0));
        cairo_restore(c);
        if (thrown > 0) {
            // The fireball leaves the hand towards the wall.
            const double bx = gx + 5, by = gy - H * (0.42 - 0.25 * (1 - thrown));
            glow(c, bx, by, 10 * thrown + 3, hex(0xffa030, 0.85));
            circle(c, bx, by, 3.2 + 1.5 * thrown, p::FIRE, p::FIRE_DARK, 0.8);
            circle(c, bx - 0.8, by - 0.8, 1.8, p::FIRE_CORE);
        }
    });
}

void drawRunner(cairo_t* cr, const FrameCtx& f, double w, double h) {
    // Lean and quick: a bright saffron tunic under a brown hood so that it reads on grass, long limbs, a red
    // scarf streaming wide and a dagger in each hand to widen the small silhouette.
    const double H = 30, gx = w / 2, gy = h - f.kind.sortPoint;
    Pose ps;
    if (f.animation == "movement") {
        ps = walkPose(f.index, f.count, 2.0, 1.1);
        ps.crouch = 0.3;
        ps.bob -= 0.02;
    } else if (f.animation == "attack") {
        // Daggers drawn back over the shoulder, then a lunge and slash at the hit frame.
        ps = swingPose(f.index, f.count, f.kind.hitFrame, 1);
        // Caps the 2.75 that swingPose reaches, so the dagger stays behind the shoulder instead of
        // overhead. The lower arm values after the hit pass unchanged.
        ps.arm[1] = std::min(ps.arm[1], 2.3);
        const AttackPhase a = attackPhase(f.index, f.count, f.kind.hitFrame);
        if (!a.hit && a.recover == 0) {
            ps.arm[0] = lerp(0.3, 1.5, a.windup);
            ps.crouch = 0.3 + 0.3 * a.windup;
        } else {
            ps.arm[0] = lerp(0.9, 0.35, a.recover);
            // Replaces the crouch from swingPose: 0.85 on the hit frame, easing to 0.25, the same
            // value as the standing pose below.
            ps.crouch = 0.6 * (1 - a.recover) + 0.25;
        }
    } else if (f.animation == "death") {
        ps = deathPose(f.index, f.count, 1);
    } else {
        ps.crouch = 0.25;
    }
    HumanStyle st;
    st.skin = hex(0xf0c896);
    st.limb = hex(0xb98650);
    st.torso = hex(0xf0b430);
    st.torsoDark = hex(0xa8701a);
    st.accent = hex(0x4a2a14);
    st.limbW = 0.08;
    st.torsoW = 0.28;
    st.head = HeadKind::Hood;
    st.hood = hex(0x7a4a2a);
    Build b;
    b.headR = 0.115;
    b.hipW = 0.075;
    b.upperArm = 0.2;
    b.foreArm = 0.19;
    b.shoulderW = 0.15;
    const double px = 1.0 / H;
    shadowUnder(cr, gx, gy + 1, 10, 2.6);
    drawWithStatus(cr, f.variant, figureBox(gx, gy, H, 13, ps), f.index, [&](cairo_t* c) {
        cairo_save(c);
        enterFigure(c, gx, gy, H, ps);
        const Joints j = solve(ps, b);
        // The scarf streams out behind while running and flies at the lunge.
        const double stream = f.animation == "movement" ? 1.0 : (ps.reach > 0 ? 0.8 : 0.35);
        // Two waves per sequence. A whole number is needed for the scarf to loop without a jump.
        const double flutter = 0.05 * std::sin(2 * M_PI * f.index / std::max(1, f.count) * 2);
        // Drawn before the body so that the tail of the scarf hangs behind it; the band around the
        // neck is added after the body and lies in front. At stream 1 the end reaches x = 0.46, at
        // 0.35 about 0.23.
        cairo_move_to(c, 0.08, j.shoulderY + 0.01);
        cairo_curve_to(c, 0.22, j.shoulderY - 0.06 * stream, 0.3, j.shoulderY - 0.16 * stream + flutter,
                       0.1 + 0.36 * stream, j.shoulderY - 0.22 * stream + 0.1 * (1 - stream) + flutter);
        setColor(c, p::INK);
        cairo_set_line_width(c, 0.075);
        cairo_stroke_preserve(c);
        setColor(c, hex(0xe8262c));
        cairo_set_line_width(c, 0.05);
        cairo_stroke(c);
        drawHumanoid(c, st, ps, b, 1, [&](cairo_t* c2, const Joints& jj, double lw) {
            // The callback runs after both arms are painted, so it can place a blade in each hand,
            // not just in the weapon arm's.
            dagger(c2, jj.hand[1][0], jj.hand[1][1], jj.handAngle[1], 0.36, lw);
            dagger(c2, jj.hand[0][0], jj.hand[0][1], jj.handAngle[0], 0.26, lw);
        }, px, 0);
        line(c, -0.11, j.shoulderY + 0.015, 0.11, j.shoulderY + 0.015, 0.065, hex(0xe8262c));
        cairo_restore(c);
        if (ps.swing > 0) swoosh(c, gx, gy - H * 0.5, H * 0.45, 0.2, 1.5, 2.4, ps.swing);
    });
}

void drawIceMonster(cairo_t* cr, const FrameCtx& f, double w, double h) {
    const double H = 33, gx = w / 2, gy = h - f.kind.sortPoint;
    Pose ps;
    if (f.animation == "movement") {
        ps = walkPose(f.index, f.count, 0.7, 0.2);
    } else if (f.animation == "attack") {
        // Both fists raised, slammed down on the hit frame.
        const AttackPhase a = attackPhase(f.index, f.count, f.kind.hitFrame);
        // Drops to zero from the hit frame on, and the block below then replaces the arm angles.
        // Both arms share one value, so the blow is symmetrical.
        const double up = a.hit || a.recover > 0 ? 0 : a.windup;
        ps.arm[0] = ps.arm[1] = lerp(0.4, 2.6, up);
        ps.elbow[0] = ps.elbow[1] = lerp(0.2, -0.5, up);
        if (a.hit || a.recover > 0) {
            ps.arm[0] = ps.arm[1] = lerp(0.1, 0.4, a.recover);
            ps.reach = 0.9 * (1 - a.recover);
            ps.crouch = 0.5 * (1 - a.recover);
            ps.swing = a.strike;
        }
    } else if (f.animation == "death") {
        ps = deathPose(f.index, f.count, 1);
        // Breaks up in the second half of the fall, more mildly than the skeleton: the last frame
        // reaches 0.6.
        ps.scatter = std::max(0.0, (f.index + 1.0) / f.count - 0.5) * 1.2;
    }
    HumanStyle st;
    st.skin = hex(0x7fcff2);
    st.limb = hex(0x5fb3e6);
    st.torso = hex(0x8ad8f8);
    st.torsoDark = hex(0x2f78b8);
    st.accent = hex(0x2f78b8);
    st.limbW = 0.14;
    st.torsoW = 0.46;
    st.head = HeadKind::Crystal;
    st.spikes = true;
    Build b;
    b.shoulderW = 0.23;
    b.headR = 0.12;
    b.hipHeight = 0.42;
    const double px = 1.1 / H;
    shadowUnder(cr, gx, gy + 1, 12, 3);
    drawWithStatus(cr, f.variant, figureBox(gx, gy, H, 14, ps), f.index, [&](cairo_t* c) {
        cairo_save(c);
        enterFigure(c, gx, gy, H, ps);
        drawHumanoid(c, st, ps, b, 1, [&](cairo_t* c2, const Joints& j, double lw) {
            // The weapon callback serves here to put an ice block on each fist. The comma joins
            // building the path and filling it into one statement, so both happen for each hand
            // although the loop has no braces.
            for (int s = 0; s < 2; ++s)
                polygonPath(c2, {{j.hand[s][0] - 0.07, j.hand[s][1]}, {j.hand[s][0], j.hand[s][1] - 0.09},
                                 {j.hand[s][0] + 0.07, j.hand[s][1]}, {j.hand[s][0], j.hand[s][1] + 0.08}}),
                    fillStroke(c2, hex(0xc8f2ff), p::INK, lw);
        }, px, 0);
        cairo_restore(c);
        if (ps.swing > 0) {
            glow(c, gx, gy - 4, 14 * ps.swing, hex(0xd8f8ff, 0.8));
            for (int k = 0; k < 5; ++k)
                snowflake(c, gx - 12 + k * 6, gy - 2 - (k % 2) * 4, 2.2, withAlpha(p::ICE_CORE, ps.swing), 0.6);
        }
    });
}

void drawCreature(cairo_t* cr, const FrameCtx& f, double w, double h) {
    const double H = 90, gx = w / 2, gy = h - f.kind.sortPoint;
    Pose ps;
    double runes = 0;
    if (f.animation == "movement") {
        ps = walkPose(f.index, f.count, 0.6, 0.15);
        // Adds to the 0.25 of walkPose so that the arms swing around 0.6, the angle used when
        // standing and at the start and end of the attack. The broad torso would otherwise cover
        // them.
        ps.arm[0] += 0.35;
        ps.arm[1] += 0.35;
    } else if (f.animation == "attack") {
        // Both fists rise over the head with a roar, slam down at the hit frame as a summoning circle flares,
        // then the arms come back to rest.
        const AttackPhase a = attackPhase(f.index, f.count, f.kind.hitFrame);
        if (a.hit || a.recover > 0) {
            ps.arm[0] = ps.arm[1] = lerp(0.3, 0.6, a.recover);
            ps.elbow[0] = ps.elbow[1] = lerp(-0.05, 0.2, a.recover);
            ps.reach = 1 - a.recover;
            ps.crouch = 0.6 * (1 - a.recover);
            ps.lean = 0.06 * (1 - a.recover);
            ps.jaw = 1 - a.recover;
            runes = 1 - a.recover;
        } else {
            const double up = a.windup;
            ps.arm[0] = ps.arm[1] = lerp(0.6, 2.6, up);
            // The elbows bend most halfway up, at 1.1, and are back at 0.2 when the fists are
            // overhead, so the arms fold while rising and then stretch.
            ps.elbow[0] = ps.elbow[1] = 0.2 + 0.9 * std::sin(M_PI * up);
            ps.jaw = up;
            ps.lean = -0.06 * up;
            // The circle glows faintly during the wind-up, up to 0.3, jumps to 1 on the hit and
            // fades with the recovery.
            runes = up * 0.3;
        }
        ps.swing = a.strike;
    } else if (f.animation == "death") {
        ps = deathPose(f.index, f.count, -1);
    } else {
        ps.arm[0] = ps.arm[1] = 0.6;
    }
    HumanStyle st;
    st.skin = hex(0x8a6a48);
    st.limb = hex(0x7a5a3c);
    st.torso = hex(0x86663f);
    st.torsoDark = hex(0x4a3420);
    st.accent = hex(0x3a2414);
    st.limbW = 0.15;
    st.torsoW = 0.5;
    st.head = HeadKind::Brute;
    Build b;
    b.shoulderW = 0.24;
    b.upperArm = 0.22;
    b.foreArm = 0.22;
    b.headR = 0.09;
    b.hipHeight = 0.4;
    b.shoulderHeight = 0.74;
    const double px = 1.4 / H;
    // Painted before the shadow and the body so that it lies beneath them. At full strength the
    // ring is 40 by 11; at 0.3 it is 28.8 by about 7.9.
    if (runes > 0) {
        ellipse(cr, gx, gy, 40 * (0.6 + 0.4 * runes), 11 * (0.6 + 0.4 * runes), {0, 0, 0, 0},
                withAlpha(p::ARCANE, 0.9 * runes), 2.2);
        // The glow lies flat on the ground with the circle.
        cairo_save(cr);
        cairo_translate(cr, gx, gy);
        cairo_scale(cr, 1, 0.3);
        glow(cr, 0, 0, 40 * runes, hex(0xb07aff, 0.35 * runes));
        cairo_restore(cr);
    }
    shadowUnder(cr, gx, gy + 2, 34, 8);
    drawWithStatus(cr, f.variant, figureBox(gx, gy, H, 40, ps), f.index, [&](cairo_t* c) {
        cairo_save(c);
        // The broad body lies across the frame: lift it clear of the bottom and left edges.
        enterFigure(c, gx + ps.fall * 6, gy - ps.fall * 16, H, ps);
        drawHumanoid(c, st, ps, b, 1, [&](cairo_t* c2, const Joints& j, double lw) {
            for (int s = 0; s < 2; ++s) {
                circle(c2, j.hand[s][0], j.hand[s][1], 0.085, st.skin, p::INK, lw);
                for (int k = -1; k <= 1; ++k)
                    line(c2, j.hand[s][0] + k * 0.035, j.hand[s][1] + 0.03, j.hand[s][0] + k * 0.045,
                         j.hand[s][1] + 0.09, 0.02, hex(0xf0e8d0));
                if (runes > 0) glow(c2, j.hand[s][0], j.hand[s][1], 0.12 * runes, hex(0xc090ff, 0.7 * runes));
            }
        }, px, 0);
        cairo_restore(c);
    });
}

// The worm is seen from above: a chain of segments with its head towards the viewer. Its attack rears the
// front up off the ground (the head grows towards the viewer, its belly plates show, its shadow stays behind
// on the ground), then it strikes down with the mandibles wide.
void drawWorm(cairo_t* cr, const FrameCtx& f, double w, double h) {
    const double gx = w / 2, gy = h - f.kind.sortPoint;
    const int segments = 7;
    double wiggle = 0, rear = 0, mouth = 0, flat = 0, spit = 0, lunge = 0;
    if (f.animation == "movement") {
        // A full turn over the sequence. The legs use twice this angle, so they take two steps per
        // cycle and still loop.
        wiggle = 2 * M_PI * f.index / f.count;
    } else if (f.animation == "attack") {
        const AttackPhase a = attackPhase(f.index, f.count, f.kind.hitFrame);
        if (a.hit) {
            lunge = 1;
            mouth = 1;
            spit = 1;
        } else if (a.recover > 0) {
            lunge = 1 - a.recover;
            mouth = 0.4 * (1 - a.recover);
        } else {
            rear = a.windup;
            mouth = 0.3 + 0.5 * rear;
        }
    } else if (f.animation == "death") {
        flat = smooth((f.index + 1.0) / f.count);
        wiggle = flat * 2;
    }
    // Raised: the front pulls back up the screen and swells; striking: it slams down, widest at the hit.
    const double lift = rear * 14;
    const double swell = 1 + rear * 0.35 + lunge * 0.25;
    shadowUnder(cr, gx, gy, 12 + lunge * 3, 3);
    // A second shadow marks the ground below the raised front and grows with the height.
    if (rear > 0) shadowUnder(cr, gx, gy - 6, 9 * rear, 3 * rear);
    drawWithStatus(cr, f.variant, {gx - 16, 4, 32, h - 8}, f.index, [&](cairo_t* c) {
        const double px = 1.0;
        // From the tail (top) to the head (bottom); the front third bunches up when raised.
        const double headY = gy - 7 - lift;
        // Drawn from tail to head so that each segment overlaps the one behind it and the head,
        // drawn after the loop, lies on top.
        for (int s = 0; s < segments; ++s) {
            const double t = static_cast<double>(s) / (segments - 1);
            // Zero up to t = 0.45, so the first three of the seven segments stay on the ground. It
            // then rises to about 0.02, 0.34, 0.78 and 1, which bends the body upwards gradually
            // instead of at one joint.
            const double front = smooth((t - 0.45) / 0.55);
            const double restY = 6 + t * (gy - 15);
            const double y = restY - front * lift - rear * (1 - t) * 2;
            const double coil = rear * std::sin(t * 6.0) * 3.5 * front;
            // A sideways wave travels along the body. Its width shrinks from 4.5 at the tail to
            // 1.8 at the front, and dying damps it.
            const double x = gx + std::sin(wiggle + t * 3.2) * 4.5 * (1 - 0.6 * t) * (1 - flat * 0.5) + coil;
            const double r = (4.2 + 3.6 * t) * (1 + (swell - 1) * front) * (1 - flat * 0.25);
            const Rgba body = mix(hex(0xb25f86), hex(0xd98aa6), s % 2 ? 0.2 : 0.6);
            ellipse(c, x, y, r * 1.2, r * (1 - flat * 0.35), darker(body, flat * 0.4), p::INK, px);
            if (front * rear > 0.2) {
                // The pale belly plates show on the raised part.
                ellipse(c, x, y + r * 0.15, r * 0.75, r * 0.55, withAlpha(hex(0xf2d6b8), std::min(1.0, front * rear * 1.5)));
                line(c, x - r * 0.6, y + r * 0.15, x + r * 0.6, y + r * 0.15, 0.6, withAlpha(hex(0x9a6a58), front * rear));
            } else {
                line(c, x - r * 0.8, y - r * 0.2, x + r * 0.8, y - r * 0.2, 0.6, withAlpha(hex(0x6a2a4a), 0.8));
            }
            // Little legs; the raised ones reach out.
            if (s > 0 && s < segments - 1) {
                const double leg = std::sin(wiggle * 2 + s) * 1.2;
                const double reachOut = 1 + front * rear * 0.8;
                line(c, x - r * 1.1, y, x - r * 1.6 * reachOut, y + 1.5 + leg - front * rear * 2, 0.9, p::INK);
                line(c, x + r * 1.1, y, x + r * 1.6 * reachOut, y + 1.5 - leg - front * rear * 2, 0.9, p::INK);
            }
        }
        // Head with mandibles.
        const double hx = gx + std::sin(wiggle + 3.2) * 1.8, hy = headY + 2 * rear;
        const double hr = 7.6 * swell;
        ellipse(c, hx, hy, hr, hr * 0.85, hex(0x9a4470), p::INK, px);
        const double eye = hr * (0.2 + 0.05 * rear);
        circle(c, hx - hr * 0.4, hy - hr * 0.2, eye, hex(0xffe040), p::INK, 0.5);
        circle(c, hx + hr * 0.4, hy - hr * 0.2, eye, hex(0xffe040), p::INK, 0.5);
        if (rear + lunge > 0) {
            circle(c, hx - hr * 0.4, hy - hr * 0.18, eye * 0.45, hex(0xc01010));
            circle(c, hx + hr * 0.4, hy - hr * 0.18, eye * 0.45, hex(0xc01010));
        }
        // Sets how far the mandibles spread: 0.25 at rest and 1.15 with the mouth fully open on
        // the hit frame.
        const double open = 0.25 + mouth * 0.9;
        if (mouth > 0) ellipse(c, hx, hy + hr * 0.6, hr * 0.38 * mouth, hr * 0.3 * mouth, hex(0x400818), p::INK, 0.5);
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(c, hx + s * hr * 0.25, hy + hr * 0.4);
            cairo_curve_to(c, hx + s * hr * (0.6 + open * 0.4), hy + hr * 0.7, hx + s * hr * (0.5 + open * 0.35),
                           hy + hr * 1.2, hx + s * hr * (0.1 + open * 0.2), hy + hr * 1.25);
            setColor(c, p::INK);
            cairo_set_line_width(c, 2.4);
            cairo_stroke_preserve(c);
            setColor(c, hex(0xf4e6c0));
            cairo_set_line_width(c, 1.3);
            cairo_stroke(c);
        }
        if (spit > 0) {
            const double sy = hy + hr * 0.8;
            glow(c, hx, sy, 9, hex(0xc070ff, 0.9));
            circle(c, hx, sy, 2.8, hex(0xf0d8ff));
            for (int k = 0; k < 5; ++k) {
                // Five rays from 27 to 153 degrees, a fan that opens downwards, towards the
                // viewer. The smaller vertical radius flattens it.
                const double ang = M_PI * (0.15 + 0.175 * k);
                line(c, hx + std::cos(ang) * 5, sy + std::sin(ang) * 2, hx + std::cos(ang) * 12,
                     sy + std::sin(ang) * 4, 0.9, hex(0xe8c0ff, 0.9));
            }
        }
    });
}

// The dragon flies: seen from above, wings spread, head towards the viewer.
void drawDragon(cairo_t* cr, const FrameCtx& f, double w, double h) {
    const double cx = w / 2, cy = h - f.kind.sortPoint - 4;
    double flap = 0, breath = 0, fallT = 0;
    if (f.animation == "movement") {
        flap = std::sin(2 * M_PI * f.index / f.count);
    } else if (f.animation == "attack") {
        const AttackPhase a = attackPhase(f.index, f.count, f.kind.hitFrame);
        breath = a.hit ? 1 : 1 - a.recover;
        flap = -0.6;
    } else if (f.animation == "death") {
        fallT = smooth((f.index + 1.0) / f.count);
        // A ragged flutter that dies out as the fall completes. The factor 1.7 does not fit a
        // whole cycle, which is fine as this sequence need not loop.
        flap = 0.8 * std::sin(f.index * 1.7) * (1 - fallT);
    }
    const Rgba scale = hex(0x2f8a78), belly = hex(0xe3c27a), membrane = hex(0xd98a2c);
    // Lies below the body because the dragon is in the air. During the fall it moves up and
    // narrows along with the shrinking body.
    shadowUnder(cr, cx, h - f.kind.sortPoint + 12 - fallT * 6, 18 - fallT * 4, 4);
    // The status overlay shrinks with the body as it spins down.
    const double boxScale = 1 - fallT * 0.45, boxH = (h - 20) * boxScale, boxCy = 8 + (h - 20) / 2;
    drawWithStatus(cr, f.variant, {cx - 30 * boxScale, boxCy - boxH / 2, 60 * boxScale, boxH}, f.index,
                   [&](cairo_t* c) {
        cairo_save(c);
        cairo_translate(c, cx, cy);
        if (fallT > 0) {
            // Ends at 2.4 radians, about 138 degrees, with the body at 0.65 of its size, which
            // reads as spinning away downwards.
            cairo_rotate(c, fallT * 2.4);
            cairo_scale(c, 1 - fallT * 0.35, 1 - fallT * 0.35);
        }
        const double px = 1.0;
        // Wings: their span follows the beat (a beat down folds them).
        const double span = 34 * (0.75 + 0.25 * flap) * (1 - fallT * 0.5);
        const double lift = -8 * flap;
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(c, s * 4, -18);
            cairo_line_to(c, s * span, -30 + lift);
            cairo_curve_to(c, s * span * 0.9, -18 + lift, s * span * 0.95, -10 + lift * 0.5, s * span * 0.85, -2);
            cairo_curve_to(c, s * span * 0.6, -8, s * span * 0.5, -4, s * span * 0.4, 2);
            cairo_curve_to(c, s * span * 0.3, -6, s * 10, -4, s * 5, -6);
            cairo_close_path(c);
            fillStroke(c, membrane, p::INK, px);
            line(c, s * 4, -18, s * span, -30 + lift, 2.2, scale);
            line(c, s * span * 0.55, -24 + lift * 0.6, s * span * 0.6, -6, 0.8, darker(membrane, 0.4));
        }
        // Tail up the screen.
        cairo_move_to(c, 0, -20);
        cairo_curve_to(c, 6 * std::sin(flap + 1), -32, -6, -40, 2, -48);
        setColor(c, p::INK);
        cairo_set_line_width(c, 6.5);
        cairo_stroke_preserve(c);
        setColor(c, scale);
        cairo_set_line_width(c, 4.5);
        cairo_stroke(c);
        polygonPath(c, {{2, -52}, {6, -45}, {-2, -45}});
        fillStroke(c, scale, p::INK, px);
        // Body, neck and head.
        ellipse(c, 0, -12, 9, 14, scale, p::INK, px);
        ellipse(c, 0, -9, 5, 10, belly, {0, 0, 0, 0});
        for (int k = 0; k < 4; ++k) line(c, -4, -16 + k * 4, 4, -16 + k * 4, 0.6, darker(belly, 0.3));
        ellipse(c, 0, 5, 6, 8, scale, p::INK, px);
        ellipse(c, 0, 13, 7, 6, scale, p::INK, px);
        polygonPath(c, {{-6, 9}, {-10, 2}, {-3, 8}});
        fillStroke(c, belly, p::INK, 0.6);
        polygonPath(c, {{6, 9}, {10, 2}, {3, 8}});
        fillStroke(c, belly, p::INK, 0.6);
        circle(c, -3, 12, 1.5, hex(0xffe040));
        circle(c, 3, 12, 1.5, hex(0xffe040));
        ellipse(c, 0, 18, 3.5, 1.5 + breath * 2, hex(0x3a0808));
        if (breath > 0) {
            for (int k = 0; k < 3; ++k) glow(c, (k - 1) * 3, 22 + k * 3 * breath, 5 + 4 * breath, hex(0xffa030, 0.7 * breath));
            circle(c, 0, 24, 3 * breath, withAlpha(p::FIRE_CORE, breath));
        }
        cairo_restore(c);
    });
}

}  // namespace

// Returns a painter to be run later, so variant and animation are copied into strings: the viewed
// text may be gone by then. The kind is captured by reference and must stay alive as long as the
// painter. The variant "zz" is drawn like "freeze". A kind name without a branch here draws
// nothing, so a new kind needs one.
Painter enemyFramePainter(const EnemyKind& kind, std::string_view variant, std::string_view animation, int index,
                          int count) {
    const std::string v(variant == "zz" ? "freeze" : variant);
    const std::string a(animation);
    return [&kind, v, a, index, count](cairo_t* cr, double w, double h) {
        const FrameCtx f{kind, v, a, index, count};
        const std::string_view k = kind.name;
        if (k == "skeleton") drawSkeleton(cr, f, w, h);
        else if (k == "knight") drawKnight(cr, f, w, h);
        else if (k == "worm") drawWorm(cr, f, w, h);
        else if (k == "devil") drawDevil(cr, f, w, h);
        else if (k == "ice_monster") drawIceMonster(cr, f, w, h);
        else if (k == "runner") drawRunner(cr, f, w, h);
        else if (k == "creature") drawCreature(cr, f, w, h);
        else if (k == "dragon") drawDragon(cr, f, w, h);
    };
}

namespace {

void drawDarkBoss(cairo_t* cr, std::string_view seq, int i, int n, double w, double h) {
    const double H = 66, gx = w / 2, gy = h - 21;
    Pose ps;
    double charge = 0, portal = 0, sink = 0, fade = 0, beam = 0;
    // Runs from 0 on the first frame to exactly 1 on the last; a single frame gets 0 and avoids a
    // division by zero.
    const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
    const std::string s(seq);
    if (s == "movement" || s == "movementEnd") {
        // Both sequences share one four-frame walk. The end part starts at step 2, half a cycle
        // later, where the pose is mirrored.
        ps = walkPose(i + (s == "movementEnd" ? 2 : 0), 4, 0.5, 0.15);
        ps.arm[1] = 0.35;
        if (s == "movementEnd") ps.bob += 0.01 * std::sin(t * M_PI);
    } else if (s == "attack") {
        // The attack sequences hand over to each other: this one ends with the arms at 2.6 and
        // 1.2, the charge levels hold about that, attackFinish starts there and lowers them to
        // 1.55 and 0.6, close to where attackRelease holds them. Changing an end value means
        // changing its neighbour too, or the boss jerks.
        ps.arm[1] = lerp(0.35, 2.6, smooth(t));
        ps.arm[0] = lerp(0.3, 1.2, smooth(t));
        charge = 0.3 * t;
    } else if (s.rfind("charge", 0) == 0) {
        // The level is the last character of the name, so a charge sequence must end in its digit.
        // "charge3" gives a charge of 0.35 + 0.39 = 0.74, flickering by 0.05.
        const int level = s.back() - '0';
        ps.arm[1] = 2.6;
        ps.arm[0] = 1.2 + 0.1 * std::sin(i * 2.1);
        charge = 0.35 + 0.13 * level + 0.05 * std::sin(i * 2.5);
    } else if (s == "attackFinish") {
        ps.arm[1] = lerp(2.6, 1.55, smooth(t));
        ps.arm[0] = lerp(1.2, 0.6, t);
        charge = 1.0 - 0.3 * t;
        ps.reach = 0.3 * t;
    } else if (s == "attackRelease") {
        ps.arm[1] = 1.45 + 0.05 * std::sin(i * 1.6);
        ps.arm[0] = 0.6;
        ps.reach = 0.3;
        beam = 1;
        charge = 0.8;
    } else if (s == "death") {
        fade = smooth(t);
        ps.arm[0] = 0.3 + 1.5 * t;
        ps.arm[1] = 0.35 + 1.2 * t;
        sink = 0.5 * smooth(t);
    } else if (s == "portal") {
        portal = 0.5 + 0.5 * t;
        // Sinks while the ring opens. The last frame has sink 0.85, which lowers the figure by
        // about 50 of its 66 units.
        sink = 0.25 + 0.6 * t;
    }
    HumanStyle st;
    st.skin = hex(0x0c0714);
    st.limb = hex(0x3e2658);
    st.torso = hex(0x2e1a42);
    st.torsoDark = hex(0x0e0618);
    st.accent = hex(0xc78cff);
    st.limbW = 0.075;
    st.torsoW = 0.3;
    st.head = HeadKind::Hood;
    st.robe = true;
    Build b;
    b.headR = 0.11;
    const double px = 1.1 / H;
    if (portal > 0) {
        // Three nested rings. At the smallest portal value of 0.5 the innermost is still 3 by 0.5,
        // so no radius drops to zero or below.
        for (int k = 0; k < 3; ++k)
            ellipse(cr, gx, gy, 30 * portal - k * 6, 9 * portal - k * 2, {0, 0, 0, 0},
                    withAlpha(mix(p::ARCANE, p::LIGHTNING_VIOLET, k * 0.4), 0.9), 2.2);
        ellipse(cr, gx, gy, 26 * portal, 7 * portal, hex(0x12061e, 0.9));
    } else {
        shadowUnder(cr, gx, gy + 1, 18, 4);
    }
    auto figure = [&](cairo_t* c) {
        cairo_save(c);
        if (sink > 0) {
            // The clip is set before the shift and therefore stays at the ground line while the
            // figure slides down past it. In the other order the clip would move along and the
            // boss would show below the ground.
            cairo_rectangle(c, 0, 0, w, gy + 1);
            cairo_clip(c);
            cairo_translate(c, 0, sink * H * 0.9);
        }
        enterFigure(c, gx, gy, H, ps);
        drawHumanoid(c, st, ps, b, 1, [&](cairo_t* c2, const Joints& j, double lw) {
            // The staff and its crystal.
            const double ax = j.hand[1][0], ay = j.hand[1][1];
            // Half a turn away from the forearm, so that the crystal is at the far end from where
            // the arm points: with the arm hanging down, it sits 0.385 above the hand.
            const double ang = j.handAngle[1] + M_PI;
            const double len = 0.55;
            const double tx = ax - std::sin(ang) * len * 0.7, ty = ay + std::cos(ang) * len * 0.7;
            const double bx = ax + std::sin(ang) * len * 0.3, by = ay - std::cos(ang) * len * 0.3;
            capsule(c2, bx, by, tx, ty, 0.04, hex(0x6a4424), p::INK, lw);
            // Keeps a faint glow in the crystal when nothing is being charged.
            const double cg = std::max(charge, 0.25);
            glow(c2, tx, ty, 0.08 + 0.22 * cg, hex(0xb070ff, 0.5 + 0.5 * cg));
            polygonPath(c2, {{tx, ty - 0.07}, {tx + 0.04, ty}, {tx, ty + 0.07}, {tx - 0.04, ty}});
            fillStroke(c2, hex(0xe6c8ff), hex(0x5a2a9a), lw);
            if (beam > 0) glow(c2, tx, ty, 0.3, hex(0xffffff, 0.6));
        }, px, 0);
        cairo_restore(c);
    };
    if (fade > 0) {
        // The figure is painted into a group and faded once as a whole. Fading part by part would
        // let overlapping limbs and cloth show through each other. The last frame keeps 15%
        // opacity.
        cairo_push_group(cr);
        figure(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 1 - fade * 0.85);
        // Seeded from the frame index, so a frame comes out the same each time it is generated
        // while the motes still differ from frame to frame.
        Random r(static_cast<std::uint32_t>(i) + 900);
        for (int k = 0; k < 10; ++k)
            circle(cr, gx + r.range(-18, 18), gy - r.range(0, H) * (1 - fade * 0.4) - fade * 10, r.range(0.6, 1.8),
                   withAlpha(p::LIGHTNING_VIOLET, 0.9 * (1 - fade * 0.5)));
    } else if (s == "freeze") {
        drawWithStatus(cr, "freeze", {gx - 20, gy - H, 40, H}, i, figure);
    } else {
        figure(cr);
    }
}

}  // namespace

// Copies the sequence name so that the painter can outlive the caller's text.
Painter darkBossPainter(std::string_view sequence, int index, int count) {
    const std::string s(sequence);
    return [s, index, count](cairo_t* cr, double w, double h) { drawDarkBoss(cr, s, index, count, w, h); };
}

void drawPortrait(cairo_t* cr, std::string_view who, double w, double h) {
    // A framed bust: the kind's frame drawn large and cropped, over a dusky backdrop.
    cairo_save(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h * 0.4, 2, w / 2, h / 2, w * 0.75);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.45, 0.4, 0.34);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.1, 0.09);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, 0, 0, w, h);
    // Crops everything below to the portrait; the shoulders and the zoomed figures reach past its
    // edges. The final cairo_restore lifts the clip again.
    cairo_clip(cr);
    const std::string k(who);
    // These three are painted directly. Other names are looked up as an enemy kind, then as the
    // dark boss, and an unknown name leaves just the backdrop.
    if (k == "hero" || k == "armory" || k == "magic_shop") {
        // People: a face under a hood, a helmet or a wizard's hat.
        const Rgba skin = hex(0xe8b890);
        const Rgba cloth = k == "hero" ? p::ROYAL : (k == "armory" ? hex(0x6a4a2a) : p::ARCANE);
        ellipse(cr, w / 2, h * 1.02, w * 0.45, h * 0.35, cloth, p::INK, 1);
        ellipse(cr, w / 2, h * 0.52, w * 0.2, h * 0.24, skin, p::INK, 1);
        circle(cr, w * 0.43, h * 0.5, w * 0.025, p::INK);
        circle(cr, w * 0.57, h * 0.5, w * 0.025, p::INK);
        if (k == "hero") {
            cairo_move_to(cr, w * 0.26, h * 0.62);
            cairo_curve_to(cr, w * 0.22, h * 0.2, w * 0.78, h * 0.2, w * 0.74, h * 0.62);
            cairo_curve_to(cr, w * 0.7, h * 0.35, w * 0.3, h * 0.35, w * 0.26, h * 0.62);
            fillStroke(cr, hex(0x2f6b3a), p::INK, 1);
            line(cr, w * 0.44, h * 0.64, w * 0.56, h * 0.64, 1, hex(0x8a4a3a));
        } else if (k == "armory") {
            ellipse(cr, w / 2, h * 0.72, w * 0.18, h * 0.12, hex(0x8a6a4a), p::INK, 0.8);  // beard
            roundedRect(cr, w * 0.3, h * 0.22, w * 0.4, h * 0.16, 3);
            fillStroke(cr, p::STEEL, p::INK, 1);
            // Angle 0 hangs the blade point down beside the face. It is drawn in portrait units,
            // so the outline width is not divided by a figure height.
            sword(cr, w * 0.85, h * 0.2, 0, h * 0.7, p::STEEL_LIGHT, false, 0.8);
        } else {
            polygonPath(cr, {{w * 0.22, h * 0.36}, {w * 0.52, h * 0.02}, {w * 0.8, h * 0.36}});
            fillStroke(cr, p::ARCANE, p::INK, 1);
            star(cr, w * 0.52, h * 0.2, w * 0.06, w * 0.025, 5, p::GOLD, {0, 0, 0, 0}, 0);
            polygonPath(cr, {{w * 0.36, h * 0.7}, {w * 0.64, h * 0.7}, {w * 0.5, h * 1.0}});
            fillStroke(cr, hex(0xe8e8e8), p::INK, 0.8);  // beard
        }
    } else {
        const EnemyKind* kind = findEnemyKind(k);
        cairo_save(cr);
        if (kind) {
            // Zooms so that 70% of the kind's frame height fills the portrait: a frame 80 high in
            // a portrait 40 high gives 40 / 56 = 0.71.
            const double s = h / (kind->frameHeight * 0.7);
            cairo_translate(cr, w / 2, h * 0.55);
            cairo_scale(cr, s, s);
            // Transforms apply to the drawing in reverse order, so the frame is first shifted,
            // then scaled, then placed. The point 62% of the way from the frame's top to its
            // ground line lands at 55% of the portrait's height, which brings the upper body into
            // view.
            cairo_translate(cr, -kind->frameWidth / 2.0, -(kind->frameHeight - kind->sortPoint) * 0.62);
            enemyFramePainter(*kind, "bare", "movement", 0, kind->movementFrames)(cr, kind->frameWidth,
                                                                                   kind->frameHeight);
        } else if (k == "dark_boss") {
            const double s = h / 60.0;
            cairo_translate(cr, w / 2, h * 0.5);
            cairo_scale(cr, s, s);
            cairo_translate(cr, -50, -45);
            // Drawn as a 100 by 100 frame whose point (50, 45) was moved to the portrait's centre.
            // Frame 3 of 6 gives t = 0.6, with the staff arm partly raised.
            darkBossPainter("attack", 3, 6)(cr, 100, 100);
        }
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

}  // namespace assetgen
