// Drawing helpers over Cairo: owned surfaces, colours, shapes, deterministic noise and image writers.
#pragma once

#include "engine/support/handle.hpp"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

using Surface = engine::Handle<cairo_surface_t, cairo_surface_destroy>;
using Context = engine::Handle<cairo_t, cairo_destroy>;

Surface newSurface(int width, int height);
Context newContext(const Surface& surface);

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an optional alpha.
Rgba hex(std::uint32_t rgb, double alpha = 1.0);
Rgba mix(const Rgba& a, const Rgba& b, double t);
Rgba withAlpha(const Rgba& c, double alpha);
Rgba lighter(const Rgba& c, double amount);
Rgba darker(const Rgba& c, double amount);

void setColor(cairo_t* cr, const Rgba& c);

// Fill the current path, then stroke it with `outline` when its alpha is above 0; the path is consumed.
void fillStroke(cairo_t* cr, const Rgba& fill, const Rgba& outline, double lineWidth);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void polygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points);

void circle(cairo_t* cr, double cx, double cy, double r, const Rgba& fill, const Rgba& outline = {0, 0, 0, 0},
            double lineWidth = 1);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Rgba& fill,
             const Rgba& outline = {0, 0, 0, 0}, double lineWidth = 1);
// A thick limb with round ends: an outline stroke under a fill stroke.
void capsule(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Rgba& fill,
             const Rgba& outline, double outlineWidth = 1.2);
void line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Rgba& color);
// Radial glow: colour at the centre fading to transparent at radius r.
void glow(cairo_t* cr, double cx, double cy, double r, const Rgba& color);
void verticalGradientRect(cairo_t* cr, double x, double y, double w, double h, const Rgba& top, const Rgba& bottom);

// Deterministic hashing noise in [0, 1).
double hash01(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
// Smooth value noise in [0, 1) over a lattice of the given cell size.
double valueNoise(double x, double y, double cell, std::uint32_t seed);
double fractalNoise(double x, double y, double cell, std::uint32_t seed, int octaves = 4);

// Small deterministic random source for drawing.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {}
    double next();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }
    int integer(int lo, int hi) { return lo + static_cast<int>(next() * (hi - lo + 1)); }

private:
    std::uint64_t state_;
};

std::uint32_t nameSeed(const std::string& name);

// Paints a per-pixel texture over the surface: the function returns an RGB colour for (x, y) in surface pixels.
struct PixelColor {
    double r, g, b;
};
template <typename F>
void paintPixels(cairo_surface_t* surface, F&& colorAt) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            PixelColor c = colorAt(x, y);
            auto clamp = [](double v) {
                int i = static_cast<int>(v * 255.0 + 0.5);
                return static_cast<std::uint32_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
            };
            row[x] = 0xff000000u | (clamp(c.r) << 16) | (clamp(c.g) << 8) | clamp(c.b);
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Writers. A .jpg name writes a baseline JPEG (alpha composited over black); anything else a PNG.
// Both return false with a message on stderr when the file cannot be written.
bool writeImage(cairo_surface_t* surface, const std::filesystem::path& path);
bool writePng(cairo_surface_t* surface, const std::filesystem::path& path);
bool writeJpeg(cairo_surface_t* surface, const std::filesystem::path& path, int quality = 90);

// A text path in the given font file (FreeType face through cairo-ft), size in user units.
// Returns false when the font cannot be opened.
bool setFontFile(cairo_t* cr, const std::string& path, double size);
void centeredText(cairo_t* cr, const std::string& text, double cx, double cy, const Rgba& fill, const Rgba& outline,
                  double outlineWidth);

}  // namespace assetgen
