#include "engine/display/render/modulatedBlit.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

namespace {

struct Channels {
    int r, g, b, a;
};

bool channelsOf(const SDL_Surface& s, Channels& out) {
    const SDL_PixelFormat* f = s.format;
    if (!f || f->BytesPerPixel != 4 || !s.pixels) return false;
    out = {f->Rshift, f->Gshift, f->Bshift, f->Amask ? f->Ashift : -1};
    return true;
}

std::uint32_t pixelAt(const SDL_Surface& s, int x, int y) {
    std::uint32_t p = 0;
    std::memcpy(&p, static_cast<const std::uint8_t*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch + x * 4, 4);
    return p;
}

// One source pixel modulated and, for blending, multiplied by its alpha, as SDL's blitter prepares
// it; packed alpha << 24 | red << 16 | green << 8 | blue.
std::uint32_t prepared(std::uint32_t s, const Channels& in, SDL_Color m) {
    std::uint32_t sa = in.a >= 0 ? (s >> in.a) & 0xff : 255;
    sa = sa * m.a / 255;
    if (sa == 0) return 0;
    std::uint32_t sr = (s >> in.r) & 0xff, sg = (s >> in.g) & 0xff, sb = (s >> in.b) & 0xff;
    sr = sr * m.r / 255;
    sg = sg * m.g / 255;
    sb = sb * m.b / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    return sa << 24 | sr << 16 | sg << 8 | sb;
}

// The source column (or row) each target pixel from `first` to `last` samples, in 16.16 steps from
// half a step in as SDL's scaled blitter samples, numbered by distinct source pixel; returns how many.
int sampled(int sourceStart, int sourceSize, int targetStart, int targetSize, int first, int last,
            std::vector<int>& index, std::vector<int>& sources) {
    const std::uint32_t step = (static_cast<std::uint32_t>(sourceSize) << 16) / static_cast<std::uint32_t>(targetSize);
    index.resize(static_cast<std::size_t>(last - first));
    sources.clear();
    for (int t = first; t < last; ++t) {
        const std::uint32_t pos = step / 2 + step * static_cast<std::uint32_t>(t - targetStart);
        const int s = sourceStart + static_cast<int>(pos >> 16);
        if (sources.empty() || sources.back() != s) sources.push_back(s);
        index[static_cast<std::size_t>(t - first)] = static_cast<int>(sources.size()) - 1;
    }
    return static_cast<int>(sources.size());
}

// floor(v / 255) in each 16-bit lane, exact for v up to 255 * 255.
std::uint32_t lanesOver255(std::uint32_t v) { return ((v + 0x00010001u + ((v >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu; }

// A prepared pixel over an ARGB8888 one: d = s + (255 - sa) * d / 255 per channel, alpha included;
// the sums stay within a byte because the colours are multiplied by the alpha.
std::uint32_t blended(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t keep = 255 - (s >> 24);
    const std::uint32_t redBlue = lanesOver255((d & 0x00ff00ffu) * keep);
    const std::uint32_t alphaGreen = lanesOver255(((d >> 8) & 0x00ff00ffu) * keep);
    return s + redBlue + (alphaGreen << 8);
}

// A prepared pixel added onto an ARGB8888 one, each colour held at 255, the alpha kept.
std::uint32_t added(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t r = std::min<std::uint32_t>(((d >> 16) & 0xff) + ((s >> 16) & 0xff), 255);
    const std::uint32_t g = std::min<std::uint32_t>(((d >> 8) & 0xff) + ((s >> 8) & 0xff), 255);
    const std::uint32_t b = std::min<std::uint32_t>((d & 0xff) + (s & 0xff), 255);
    return (d & 0xff000000u) | r << 16 | g << 8 | b;
}

struct Scratch {
    std::vector<int> columnIndex, columns, rowIndex, rows;
    std::vector<std::uint32_t> pixels;
};

} // namespace

bool blitModulated(const SDL_Surface& from, const SDL_Rect& source, const SDL_FRect& target, SDL_Color modulation,
                   bool additive, SDL_Surface& to) {
    Channels in{};
    if (!channelsOf(from, in) || !to.format || to.format->format != SDL_PIXELFORMAT_ARGB8888 || !to.pixels) return false;
    const SDL_Rect& src = source;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > from.w || src.y + src.h > from.h) {
        return false; // a rectangle outside its picture: leave it to SDL
    }
    // SDL's software renderer truncates the float rectangle.
    const int dx = static_cast<int>(target.x), dy = static_cast<int>(target.y);
    const int dw = static_cast<int>(target.w), dh = static_cast<int>(target.h);
    if (dw <= 0 || dh <= 0 || modulation.a == 0) return true;
    int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
    int x1 = std::min(dx + dw, to.w), y1 = std::min(dy + dh, to.h);
    if (x0 >= x1 || y0 >= y1) return true;

    // Each sampled source pixel prepared once: a particle scaled up is sampled many times over.
    thread_local Scratch scratch;
    const int columns = sampled(src.x, src.w, dx, dw, x0, x1, scratch.columnIndex, scratch.columns);
    const int rows = sampled(src.y, src.h, dy, dh, y0, y1, scratch.rowIndex, scratch.rows);
    scratch.pixels.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    int left = columns, right = -1, top = rows, bottom = -1; // the sampled pixels that change anything
    for (int j = 0; j < rows; ++j) {
        std::uint32_t* row = scratch.pixels.data() + static_cast<std::ptrdiff_t>(j) * columns;
        for (int i = 0; i < columns; ++i) {
            row[i] = prepared(pixelAt(from, scratch.columns[static_cast<std::size_t>(i)],
                                      scratch.rows[static_cast<std::size_t>(j)]),
                              in, modulation);
            if (row[i] == 0) continue;
            left = std::min(left, i);
            right = std::max(right, i);
            top = std::min(top, j);
            bottom = std::max(bottom, j);
        }
    }
    if (right < 0) return true; // nothing shows
    // Narrowed to the target pixels that sample those (the indices grow with the target pixel).
    const auto& ci = scratch.columnIndex;
    const auto& ri = scratch.rowIndex;
    const int firstX = x0, firstY = y0;
    x0 = firstX + static_cast<int>(std::lower_bound(ci.begin(), ci.end(), left) - ci.begin());
    x1 = firstX + static_cast<int>(std::upper_bound(ci.begin(), ci.end(), right) - ci.begin());
    y0 = firstY + static_cast<int>(std::lower_bound(ri.begin(), ri.end(), top) - ri.begin());
    y1 = firstY + static_cast<int>(std::upper_bound(ri.begin(), ri.end(), bottom) - ri.begin());

    auto* outPixels = static_cast<std::uint8_t*>(to.pixels);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* srcRow =
            scratch.pixels.data() + static_cast<std::ptrdiff_t>(ri[static_cast<std::size_t>(y - firstY)]) * columns;
        auto* dstRow = reinterpret_cast<std::uint32_t*>(outPixels + static_cast<std::ptrdiff_t>(y) * to.pitch);
        const int* column = ci.data() + (x0 - firstX);
        if (additive) {
            for (int x = x0; x < x1; ++x, ++column) {
                const std::uint32_t s = srcRow[*column];
                if (s != 0) dstRow[x] = added(dstRow[x], s);
            }
        } else {
            for (int x = x0; x < x1; ++x, ++column) {
                const std::uint32_t s = srcRow[*column];
                if (s != 0) dstRow[x] = blended(dstRow[x], s);
            }
        }
    }
    return true;
}

} // namespace engine
