/*
 * Draws shapes, text and noise on Cairo image surfaces and writes them out as PNG or JPEG. A
 * caller makes a surface, then a context on it; the path helpers only add to the context's current
 * path, and fillStroke paints and clears it. Noise and random numbers come from integer arithmetic
 * on a seed, so equal input gives equal pictures. Font faces are the one piece of shared state,
 * kept for the whole run behind a lock.
 */
#include "tools/assetgen/canvas.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>

namespace assetgen {

// Sizes below 1 become 1, so a size that rounds down to 0 still gives a surface. A new one is
// fully transparent.
Surface newSurface(int width, int height) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height)));
}

// Cairo keeps its own reference to the surface, so the two handles may be released in either
// order.
Context newContext(const Surface& surface) {
    Context cr(cairo_create(surface.get()));
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
    return cr;
}

// 0xff8000 gives red 1, green 128 / 255, about 0.502, and blue 0.
Rgba hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Rgba mix(const Rgba& a, const Rgba& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba withAlpha(const Rgba& c, double alpha) { return {c.r, c.g, c.b, alpha}; }
// The white end takes the alpha of c, so the blend leaves the transparency as it was; darker does
// the same with black.
Rgba lighter(const Rgba& c, double amount) { return mix(c, {1, 1, 1, c.a}, amount); }
Rgba darker(const Rgba& c, double amount) { return mix(c, {0, 0, 0, c.a}, amount); }

void setColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void fillStroke(cairo_t* cr, const Rgba& fill, const Rgba& outline, double lineWidth) {
    if (fill.a > 0) {
        setColor(cr, fill);
        if (outline.a > 0)
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    }
    if (outline.a > 0) {
        setColor(cr, outline);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    }
    // When both alphas are 0 nothing has consumed the path, and it would otherwise join the next
    // shape.
    cairo_new_path(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Corners are held to half the shorter side, or the arcs would overlap: 40 x 20 with r = 15
    // gets 10.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path the first arc would be joined by a line to wherever the path last
    // ended. The later arcs rely on that same joining to draw the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A scale of zero cannot be inverted and would put the context in an error state.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring brings back the old scale but keeps the path, so a later stroke has an even width
    // and is not stretched with the ellipse.
    cairo_restore(cr);
}

void polygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points) {
    if (points.empty()) return;
    cairo_move_to(cr, points[0].first, points[0].second);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].first, points[i].second);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r, const Rgba& fill, const Rgba& outline, double lineWidth) {
    ellipse(cr, cx, cy, r, r, fill, outline, lineWidth);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, const Rgba& fill, const Rgba& outline,
             double lineWidth) {
    ellipsePath(cr, cx, cy, rx, ry);
    fillStroke(cr, fill, outline, lineWidth);
}

void capsule(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Rgba& fill,
             const Rgba& outline, double outlineWidth) {
    // Keeps the cap, colour and widths set below from reaching the caller's later drawing.
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (outline.a > 0) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        setColor(cr, outline);
        // The wider stroke lies beneath and shows outlineWidth on each side: 10 with 1.2 gives
        // 12.4.
        cairo_set_line_width(cr, width + 2 * outlineWidth);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    setColor(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, const Rgba& color) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
    if (r <= 0) return;
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, color.r, color.g, color.b, color.a);
    // A straight fade would have 55% of the alpha left at this point; 45% makes the glow drop
    // faster near the centre.
    cairo_pattern_add_color_stop_rgba(p, 0.45, color.r, color.g, color.b, color.a * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, color.r, color.g, color.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so only the local one is given up here.
    cairo_pattern_destroy(p);
}

void verticalGradientRect(cairo_t* cr, double x, double y, double w, double h, const Rgba& top, const Rgba& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

double hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // The unsigned products are meant to wrap. The constants shape each picture drawn from this
    // hash, so changing one changes them all.
    std::uint32_t h = a * 0x8da6b343u ^ b * 0xd8163841u ^ c * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    // The low 24 bits over 2^24 stay below 1: the largest value is 0xffffff / 0x1000000.
    return (h & 0xffffff) / static_cast<double>(0x1000000);
}

double valueNoise(double x, double y, double cell, std::uint32_t seed) {
    const double fx = x / cell, fy = y / cell;
    // Unlike a cast, floor rounds down below zero too, so tx and ty stay between 0 and 1 for
    // negative coordinates.
    const double ix = std::floor(fx), iy = std::floor(fy);
    const double tx = fx - ix, ty = fy - iy;
    // Smoothstep has no slope at either end, which hides the lattice lines: 0.25 becomes 0.15625.
    const auto sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto at = [&](double dx, double dy) {
        // Converting a negative double straight to an unsigned type is undefined, so the index
        // goes through int64: -1 becomes 0xffffffff.
        return hash01(static_cast<std::uint32_t>(static_cast<std::int64_t>(ix + dx) & 0xffffffff),
                      static_cast<std::uint32_t>(static_cast<std::int64_t>(iy + dy) & 0xffffffff), seed);
    };
    const double a = at(0, 0), b = at(1, 0), c = at(0, 1), d = at(1, 1);
    // Blends along x on both edges of the cell, then between the two results along y.
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Each octave halves the cell and the weight and takes another seed, so that fine detail does not
// repeat the coarse pattern. Four octaves weigh 1 + 0.5 + 0.25 + 0.125 = 1.875, and dividing by
// that brings the sum back to the range of one octave. octaves must be at least 1.
double fractalNoise(double x, double y, double cell, std::uint32_t seed, int octaves) {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, cell, seed + static_cast<std::uint32_t>(i) * 7919u);
        norm += amp;
        amp *= 0.5;
        cell *= 0.5;
    }
    return sum / norm;
}

double Random::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The shift keeps the top 24 bits of the product, so the result is below 1. The product is not
    // stored back in state_.
    return ((state_ * 2685821657736338717ull) >> 40) / static_cast<double>(1ull << 24);
}

std::uint32_t nameSeed(const std::string& name) {
    std::uint32_t h = 2166136261u;
    // Reading the bytes as unsigned gives the same seed whether or not char is signed on the
    // platform.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

bool writePng(cairo_surface_t* surface, const std::filesystem::path& path) {
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::cerr << "assetgen: cannot write " << path << ": " << cairo_status_to_string(status) << "\n";
        return false;
    }
    return true;
}

bool writeJpeg(cairo_surface_t* surface, const std::filesystem::path& path, int quality) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    engine::Handle<std::FILE, std::fclose> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        std::cerr << "assetgen: cannot write " << path << "\n";
        return false;
    }
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the fields above come first and the quality after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are stride bytes apart. A pixel is read as a whole 32-bit number, so the shifts
        // hold for either byte order.
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + cinfo.next_scanline * stride);
        for (int x = 0; x < w; ++x) {
            // Premultiplied ARGB over black is the colour channels themselves.
            row[x * 3 + 0] = static_cast<unsigned char>((src[x] >> 16) & 0xff);
            row[x * 3 + 1] = static_cast<unsigned char>((src[x] >> 8) & 0xff);
            row[x * 3 + 2] = static_cast<unsigned char>(src[x] & 0xff);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Writes out what is still buffered, so it must come before the handle closes the file at
    // return.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool writeImage(cairo_surface_t* surface, const std::filesystem::path& path) {
    const auto ext = path.extension().string();
    // The test is case-sensitive: a name ending in .JPG is written as a PNG.
    if (ext == ".jpg" || ext == ".jpeg") return writeJpeg(surface, path);
    return writePng(surface, path);
}

namespace {

// Font faces opened once per run and shared by all workers; cairo locks a face while it uses it.
class FontFaces {
public:
    // Cairo faces refer to FreeType faces, and those to the library, so they are released in that
    // order.
    ~FontFaces() {
        for (auto& [path, face] : faces_) {
            cairo_font_face_destroy(face.cairoFace);
            FT_Done_Face(face.ftFace);
        }
        if (library_) FT_Done_FreeType(library_);
    }

    // The lock covers both lookup and opening, so two workers cannot open one path twice. A
    // failure gives null and is not stored, so the next call tries again. The returned face stays
    // owned by this class; callers must not destroy it.
    cairo_font_face_t* get(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = faces_.find(path); it != faces_.end()) return it->second.cairoFace;
        if (!library_ && FT_Init_FreeType(&library_) != 0) return nullptr;
        FT_Face ftFace = nullptr;
        if (FT_New_Face(library_, path.c_str(), 0, &ftFace) != 0) return nullptr;
        cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
        faces_[path] = {ftFace, cairoFace};
        return cairoFace;
    }

private:
    struct Face {
        FT_Face ftFace;
        cairo_font_face_t* cairoFace;
    };
    std::mutex mutex_;
    FT_Library library_ = nullptr;
    std::map<std::string, Face> faces_;
};

FontFaces& fontFaces() {
    static FontFaces faces;
    return faces;
}

}  // namespace

bool setFontFile(cairo_t* cr, const std::string& path, double size) {
    cairo_font_face_t* face = fontFaces().get(path);
    if (!face) {
        // The fallback has the requested size, so a caller that goes on after false still gets
        // text, in another face.
        cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, size);
        return false;
    }
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting, outlines and advances scale evenly instead of snapping to whole pixels.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    return true;
}

void centeredText(cairo_t* cr, const std::string& text, double cx, double cy, const Rgba& fill, const Rgba& outline,
                  double outlineWidth) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked box and not the advance, so the bearings are subtracted: width 40,
    // x_bearing 2 and cx 100 start the text at 78.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
    // The outline goes first so that an opaque fill covers its inner half; half of outlineWidth
    // then shows outside the letters.
    if (outline.a > 0) {
        setColor(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
}

}  // namespace assetgen
