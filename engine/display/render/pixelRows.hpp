#pragma once
// Rows of pixels for the CPU blit: source pixels modulated and multiplied by their alpha ("prepared",
// the sums of SDL's generic blitter), then blended over or added onto rows of an ARGB8888 surface.
// Four pixels at a time with SSE2 where the compiler targets it (eight with AVX2 where the CPU running
// has it), one at a time elsewhere; all give the bytes of the one-pixel forms.

#include <SDL.h>

#include <cstdint>

namespace engine::pixelRows {

// Where a 32-bit pixel format keeps its channels: bit shifts, alpha -1 when it has none.
struct Channels {
    int r, g, b, a;
};

// One source pixel modulated and multiplied by its modulated alpha (each step rounding down), packed
// alpha << 24 | red << 16 | green << 8 | blue; zero when its modulated alpha is.
std::uint32_t preparedPixel(std::uint32_t s, const Channels& in, SDL_Color m);
// d = s + (255 - sa) * d / 255 per channel, alpha included (the division rounds down).
std::uint32_t blendedPixel(std::uint32_t d, std::uint32_t s);
// Each colour summed and held at 255; d's alpha kept.
std::uint32_t addedPixel(std::uint32_t d, std::uint32_t s);

// One source pixel (not prepared, unmodulated) over `d` as SDL blends an unscaled copy from a picture
// of ARGB8888: each channel (s * sa >> 8) + (d * (255 - sa) >> 8), the source's own alpha counted as
// 255. From one of ABGR8888 (`s` given in that order), SDL blends in another way: red and blue
// d + (s - d) * sa >> 8 as a pair in one word, green alone, alpha sa + (da * (255 - sa) >> 8). Both:
// an alpha of 255 copies the pixel, one of 0 leaves `d`.
std::uint32_t unscaledArgbPixel(std::uint32_t d, std::uint32_t s);
std::uint32_t unscaledAbgrPixel(std::uint32_t d, std::uint32_t s);

// The first and last pixels of a row that are not zero (last < 0 when none is).
struct Span {
    int first, last;
};

// `count` source pixels prepared into `out`; returns the span of those that show.
Span prepare(const std::uint32_t* src, int count, const Channels& in, SDL_Color m, std::uint32_t* out);
// Pixel i of `pixels`, for i below `count`, written starts[i + 1] - starts[i] times from
// out[starts[i] - starts[0]]: a row scaled up. `out` needs room for three pixels more.
void spread(const std::uint32_t* pixels, const int* starts, int count, std::uint32_t* out);
// `count` prepared pixels of `src` over (or onto) as many of `dst`. A zero one leaves its target as it is.
void blendOver(std::uint32_t* dst, const std::uint32_t* src, int count);
void addOnto(std::uint32_t* dst, const std::uint32_t* src, int count);
// `count` source pixels (ARGB8888, or `abgr` ABGR8888) over as many of `dst`, as unscaledArgbPixel
// (or unscaledAbgrPixel).
void blendUnscaled(std::uint32_t* dst, const std::uint32_t* src, int count, bool abgr);

// Whether the eight-pixel kernels are used where the CPU has them (the default); returns whether they
// now are. Tests and measurements switch them off to reach the four-pixel ones.
bool useWideKernels(bool on);

} // namespace engine::pixelRows
