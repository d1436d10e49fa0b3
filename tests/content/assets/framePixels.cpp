/*
 * Turns sheet images into plain pixel arrays and measures them for the asset tests. A sheet is
 * loaded with straight, not premultiplied, colour; its JSON description gives the frame records,
 * and each record lets a trimmed rectangle be put back into its full frame. Such frames can then
 * be tested for drawn pixels on their border. Separately, pictures can be averaged into one colour
 * whose hue and chroma are compared as vectors, so that hue wraps correctly round the circle.
 */
#include "framePixels.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace assettest {

std::optional<Picture> loadPicture(const std::filesystem::path& path) {
    struct Free {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    std::unique_ptr<cairo_surface_t, Free> surface(cairo_image_surface_create_from_png(path.c_str()));
    // Cairo returns an error surface rather than null when the file cannot be read, so the status
    // has to be asked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    cairo_surface_flush(surface.get());
    Picture p;
    p.width = cairo_image_surface_get_width(surface.get());
    p.height = cairo_image_surface_get_height(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Without the ARGB32 format the top byte carries no alpha, so such pixels are taken as fully
    // opaque.
    const bool alpha = cairo_image_surface_get_format(surface.get()) == CAIRO_FORMAT_ARGB32;
    p.pixels.resize(static_cast<size_t>(p.width * p.height));
    for (int y = 0; y < p.height; ++y) {
        // The stride is in bytes and may include padding, so the row offset is applied before the
        // cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t v = row[x];
            const int a = alpha ? static_cast<int>(v >> 24) : 255;
            // Cairo stores colour multiplied by alpha; this divides it out with rounding. A stored
            // 100 at alpha 128 gives (25500 + 64) / 128 = 199. Alpha 0 yields 0 instead of
            // dividing by zero, and the cap keeps the result within a byte.
            auto straight = [a](std::uint32_t c) {
                return static_cast<std::uint8_t>(a ? std::min(255u, (c * 255u + a / 2) / static_cast<unsigned>(a)) : 0);
            };
            p.at(x, y) = {straight((v >> 16) & 255), straight((v >> 8) & 255), straight(v & 255),
                          static_cast<std::uint8_t>(a)};
        }
    }
    return p;
}

std::vector<FrameRecord> frameRecords(const nlohmann::json& description) {
    std::vector<FrameRecord> out;
    // Only the name may be absent, and then becomes empty; the numeric fields must be present.
    for (const auto& f : description["spriteInfo"]["frames"])
        out.push_back({f.value("name", std::string()), f["x"].get<int>(), f["y"].get<int>(), f["width"].get<int>(),
                       f["height"].get<int>(), f["sourceX"].get<int>(), f["sourceY"].get<int>(),
                       f["sourceWidth"].get<int>(), f["sourceHeight"].get<int>()});
    return out;
}

Picture untrimmedFrame(const Picture& sheet, const FrameRecord& f) {
    Picture p;
    p.width = f.sourceWidth;
    p.height = f.sourceHeight;
    p.pixels.resize(static_cast<size_t>(p.width * p.height));
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const int fx = f.sourceX + x, fy = f.sourceY + y, sx = f.x + x, sy = f.y + y;
            // Pixels that fall outside the frame or the sheet are skipped, so a record that does
            // not fit cannot read or write past either picture.
            if (fx < 0 || fy < 0 || fx >= p.width || fy >= p.height) continue;
            if (sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height) continue;
            p.at(fx, fy) = sheet.at(sx, sy);
        }
    return p;
}

// A corner pixel counts for both of its edges. Names come out in the fixed order left, right, top,
// bottom, which callers comparing whole lists depend on.
std::vector<std::string> touchedEdges(const Picture& frame, int minAlpha) {
    bool left = false, right = false, top = false, bottom = false;
    for (int y = 0; y < frame.height; ++y) {
        left = left || frame.at(0, y).a >= minAlpha;
        right = right || frame.at(frame.width - 1, y).a >= minAlpha;
    }
    for (int x = 0; x < frame.width; ++x) {
        top = top || frame.at(x, 0).a >= minAlpha;
        bottom = bottom || frame.at(x, frame.height - 1).a >= minAlpha;
    }
    std::vector<std::string> edges;
    if (left) edges.push_back("left");
    if (right) edges.push_back("right");
    if (top) edges.push_back("top");
    if (bottom) edges.push_back("bottom");
    return edges;
}

// Length of the averaged vector, so opposite hues cancel: equal parts of pure red (1, 0) and cyan
// (-1, 0) give 0.
double MeanColour::chroma() const { return std::hypot(chromaX, chromaY); }
// The angle runs from -180 to 180 with red at 0, green at 120 and blue at -120.
double MeanColour::hueDegrees() const { return std::atan2(chromaY, chromaX) * 180 / M_PI; }

MeanColour meanColour(const std::vector<Picture>& frames) {
    double weight = 0, lightness = 0, cx = 0, cy = 0;
    for (const auto& f : frames)
        for (const auto& px : f.pixels) {
            // Transparent pixels are left out and the others weigh by their alpha, so a
            // half-opaque pixel counts half as much as a solid one.
            if (px.a == 0) continue;
            const double a = px.a / 255.0, r = px.r / 255.0, g = px.g / 255.0, b = px.b / 255.0;
            const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
            // The hexagonal hue plane: the chroma vector of (r, g, b).
            const double x = r - (g + b) / 2, y = std::sqrt(3.0) / 2 * (g - b);
            weight += a;
            lightness += a * (hi + lo) / 2;
            cx += a * x;
            cy += a * y;
        }
    // With no visible pixel there is nothing to average, and the divisions below would be by zero.
    if (weight <= 0) return {};
    return {lightness / weight, cx / weight, cy / weight};
}

double hueDifference(const MeanColour& a, const MeanColour& b) {
    double d = std::fabs(a.hueDegrees() - b.hueDegrees());
    // Takes the shorter way round: hues of 170 and -120 lie 290 apart by subtraction but 70 on the
    // circle.
    return d > 180 ? 360 - d : d;
}

}  // namespace assettest
