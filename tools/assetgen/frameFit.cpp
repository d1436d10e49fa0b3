#include "tools/assetgen/frameFit.hpp"

#include "tools/assetgen/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace assetgen {

namespace {

struct Box {
    double x0, y0, x1, y1;
};

constexpr double INF = std::numeric_limits<double>::infinity();
// How far a fit may move the anchor, in frame units, before it scales the drawing down further.
constexpr double MAX_DRIFT = 6.0;

// Draws the frame unclipped on a canvas twice its size and returns the box of its visible pixels in frame
// units; nothing drawn gives an empty box. (A drawing reaching past the canvas is caught by the frame-edge
// test of the generated sheets.)
Box visibleBox(const FrameSpec& f) {
    const int padX = f.width / 2, padY = f.height / 2;
    Surface s = newSurface(f.width + 2 * padX, f.height + 2 * padY);
    {
        Context cr = newContext(s);
        cairo_translate(cr.get(), padX, padY);
        if (f.paint) f.paint(cr.get(), f.width, f.height);
    }
    cairo_surface_flush(s.get());
    const int w = cairo_image_surface_get_width(s.get()), h = cairo_image_surface_get_height(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    const unsigned char* data = cairo_image_surface_get_data(s.get());
    Box b{INF, INF, -INF, -INF};
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            if (row[x] >> 24) {
                b.x0 = std::min(b.x0, static_cast<double>(x - padX));
                b.x1 = std::max(b.x1, static_cast<double>(x + 1 - padX));
                b.y0 = std::min(b.y0, static_cast<double>(y - padY));
                b.y1 = std::max(b.y1, static_cast<double>(y + 1 - padY));
            }
    }
    return b;
}

// The shift along one axis that keeps `anchor` in place, moved just enough to bring [lo, hi] into [roomLo, roomHi].
double shiftFor(double anchor, double scale, double lo, double hi, double roomLo, double roomHi) {
    const double keep = anchor * (1 - scale);
    const double least = roomLo - scale * lo, most = roomHi - scale * hi;
    if (least > most) return (least + most) / 2;
    return std::clamp(keep, least, most);
}

}  // namespace

std::optional<FitAnchor> fitAnchorOf(std::string_view sheet) {
    static const char* const centred[] = {"fire",       "ice",        "missile",      "fireball",    "money",
                                          "hammer",     "up_arrow",   "left_arrow",   "gold_arrow",  "spawn_button",
                                          "pbar_circle"};
    for (const char* name : centred)
        if (sheet == name) return FitAnchor{0.5, 0.5};
    // The small flame stands on the bottom of its frame.
    if (sheet == "fire_drawing") return FitAnchor{0.5, 0.9};
    return std::nullopt;
}

Fit fitOf(const std::vector<FrameSpec>& frames, FitAnchor anchor, double margin) {
    if (frames.empty()) return {};
    Box drawn{INF, INF, -INF, -INF}, room{-INF, -INF, INF, INF};
    for (const auto& f : frames) {
        const Box b = visibleBox(f);
        drawn = {std::min(drawn.x0, b.x0), std::min(drawn.y0, b.y0), std::max(drawn.x1, b.x1), std::max(drawn.y1, b.y1)};
        Box r{0, 0, static_cast<double>(f.width), static_cast<double>(f.height)};
        if (f.trim) {
            r = {std::max(r.x0, 1.0 * f.trim->x), std::max(r.y0, 1.0 * f.trim->y),
                 std::min(r.x1, 1.0 * (f.trim->x + f.trim->width)), std::min(r.y1, 1.0 * (f.trim->y + f.trim->height))};
        }
        room = {std::max(room.x0, r.x0), std::max(room.y0, r.y0), std::min(room.x1, r.x1), std::min(room.y1, r.y1)};
    }
    if (drawn.x1 <= drawn.x0) return {};
    room = {room.x0 + margin, room.y0 + margin, room.x1 - margin, room.y1 - margin};
    if (drawn.x0 >= room.x0 && drawn.x1 <= room.x1 && drawn.y0 >= room.y0 && drawn.y1 <= room.y1) return {};
    // The largest scale at which the anchor needs to move at most MAX_DRIFT units; scaled drawings spread
    // their antialiasing a little differently, so the scale steps down in whole half-percents.
    const double ax = anchor.x * frames.front().width, ay = anchor.y * frames.front().height;
    const double largest = std::min({1.0, (room.x1 - room.x0) / (drawn.x1 - drawn.x0), (room.y1 - room.y0) / (drawn.y1 - drawn.y0)});
    for (int step = static_cast<int>(std::floor(largest * 200)); step > 0; --step) {
        const double scale = step / 200.0;
        const Fit fit{scale, shiftFor(ax, scale, drawn.x0, drawn.x1, room.x0, room.x1),
                      shiftFor(ay, scale, drawn.y0, drawn.y1, room.y0, room.y1)};
        const double driftX = fit.dx - ax * (1 - scale), driftY = fit.dy - ay * (1 - scale);
        if (std::fabs(driftX) <= MAX_DRIFT && std::fabs(driftY) <= MAX_DRIFT) return fit;
    }
    return {};
}

void applyFit(std::vector<FrameSpec>& frames, const Fit& fit) {
    if (fit.scale == 1 && fit.dx == 0 && fit.dy == 0) return;
    for (auto& f : frames) {
        Painter inner = std::move(f.paint);
        f.paint = [inner, fit](cairo_t* cr, double w, double h) {
            cairo_save(cr);
            cairo_translate(cr, fit.dx, fit.dy);
            cairo_scale(cr, fit.scale, fit.scale);
            if (inner) inner(cr, w, h);
            cairo_restore(cr);
        };
    }
}

}  // namespace assetgen
