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

} // namespace

bool blitModulated(const SDL_Surface& from, const SDL_Rect& source, const SDL_FRect& target, SDL_Color modulation,
                   bool additive, SDL_Surface& to) {
    Channels in{}, out{};
    if (!channelsOf(from, in) || !channelsOf(to, out)) return false;
    // SDL's software renderer truncates the float rectangle.
    const int dx = static_cast<int>(target.x), dy = static_cast<int>(target.y);
    const int dw = static_cast<int>(target.w), dh = static_cast<int>(target.h);
    const SDL_Rect src = source;
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > from.w || src.y + src.h > from.h) {
        return false; // a rectangle outside its picture: leave it to SDL
    }
    if (dw <= 0 || dh <= 0 || modulation.a == 0) return true;
    const int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
    const int x1 = std::min(dx + dw, to.w), y1 = std::min(dy + dh, to.h);
    if (x0 >= x1 || y0 >= y1) return true;

    // Source columns and rows in 16.16 steps from half a step in, as SDL's scaled blitter samples.
    const std::uint32_t stepX = (static_cast<std::uint32_t>(src.w) << 16) / static_cast<std::uint32_t>(dw);
    const std::uint32_t stepY = (static_cast<std::uint32_t>(src.h) << 16) / static_cast<std::uint32_t>(dh);
    thread_local std::vector<int> columns;
    columns.resize(static_cast<std::size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        const std::uint32_t pos = stepX / 2 + stepX * static_cast<std::uint32_t>(x - dx);
        columns[static_cast<std::size_t>(x - x0)] = src.x + static_cast<int>(pos >> 16);
    }
    const std::uint32_t mr = modulation.r, mg = modulation.g, mb = modulation.b, ma = modulation.a;
    const bool tinted = mr != 255 || mg != 255 || mb != 255;
    const auto* inPixels = static_cast<const std::uint8_t*>(from.pixels);
    auto* outPixels = static_cast<std::uint8_t*>(to.pixels);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t pos = stepY / 2 + stepY * static_cast<std::uint32_t>(y - dy);
        const auto* srcRow = inPixels + static_cast<std::ptrdiff_t>(src.y + static_cast<int>(pos >> 16)) * from.pitch;
        auto* dstRow = outPixels + static_cast<std::ptrdiff_t>(y) * to.pitch;
        for (int x = x0; x < x1; ++x) {
            std::uint32_t s = 0;
            std::memcpy(&s, srcRow + columns[static_cast<std::size_t>(x - x0)] * 4, 4);
            std::uint32_t sa = in.a >= 0 ? (s >> in.a) & 0xff : 255;
            sa = sa * ma / 255;
            if (sa == 0) continue; // changes nothing, blended or added
            std::uint32_t sr = (s >> in.r) & 0xff, sg = (s >> in.g) & 0xff, sb = (s >> in.b) & 0xff;
            if (tinted) {
                sr = sr * mr / 255;
                sg = sg * mg / 255;
                sb = sb * mb / 255;
            }
            if (sa < 255) {
                sr = sr * sa / 255;
                sg = sg * sa / 255;
                sb = sb * sa / 255;
            }
            std::uint32_t d = 0;
            std::memcpy(&d, dstRow + x * 4, 4);
            std::uint32_t dr = (d >> out.r) & 0xff, dg = (d >> out.g) & 0xff, db = (d >> out.b) & 0xff;
            std::uint32_t da = out.a >= 0 ? (d >> out.a) & 0xff : 255;
            if (additive) {
                dr = std::min<std::uint32_t>(dr + sr, 255);
                dg = std::min<std::uint32_t>(dg + sg, 255);
                db = std::min<std::uint32_t>(db + sb, 255);
            } else {
                dr = sr + (255 - sa) * dr / 255;
                dg = sg + (255 - sa) * dg / 255;
                db = sb + (255 - sa) * db / 255;
                da = sa + (255 - sa) * da / 255;
            }
            d = dr << out.r | dg << out.g | db << out.b;
            if (out.a >= 0) d |= da << out.a;
            std::memcpy(dstRow + x * 4, &d, 4);
        }
    }
    return true;
}

} // namespace engine
