#pragma once
// A nearest-pixel scaled copy of a 32-bit picture onto a 32-bit surface, colour- and alpha-modulated,
// blended over or added, with the sums of SDL's generic software blitter (four pixels at a time,
// pixelRows). Pixels whose modulated
// alpha is zero are skipped, which SDL's blitter works through in full: the soft, large and faint
// particle pictures are mostly such pixels.

#include "engine/display/render/pixelRows.hpp"

#include <SDL.h>

#include <vector>

namespace engine {

// Where a picture is not clear, found once for a picture copied many times (a turned one): for each
// of its rows the first and last columns whose alpha is not zero (last < 0 for a clear row), and the
// box they all lie in. A copy given its picture's shape samples, prepares and blends only those.
struct PictureShape {
    std::vector<pixelRows::Span> rows; // one per row of the picture; none when it has no alpha
    SDL_Rect box{};                    // empty when every pixel is clear
};
PictureShape shapeOf(const SDL_Surface& picture);

// Copies `source` (pixels of `from`) into `target` (pixels of `to`, cut at its edges, placed the way
// SDL's software renderer places a float rectangle). False, with nothing drawn, unless `from` has 32
// bits per pixel and `to` is ARGB8888 (the software frame), or when `source` lies outside `from`.
bool blitModulated(const SDL_Surface& from, const SDL_Rect& source, const SDL_FRect& target, SDL_Color modulation,
                   bool additive, SDL_Surface& to);
// The same copy drawn only into the rows `top` to `bottom` (exclusive) of `to`: the bytes of those rows
// are those of the whole copy, so copies drawn in bands give the bytes of copies drawn whole. `shape`,
// when given, is shapeOf(from) (one of another size is not used): the bytes are those drawn without it.
bool blitModulatedRows(const SDL_Surface& from, const SDL_Rect& source, const SDL_FRect& target,
                       SDL_Color modulation, bool additive, int top, int bottom, SDL_Surface& to,
                       const PictureShape* shape = nullptr);
// An unscaled, unmodulated, blended copy of `source` with its top left at `target`'s (truncated, as
// SDL's software renderer places it), drawn only into the rows `top` to `bottom` (exclusive) of `to`,
// with the sums of SDL's own blitter for such a copy (pixelRows::blendUnscaled). False, with nothing
// drawn, unless unscaledAccepts.
bool blitUnscaledRows(const SDL_Surface& from, const SDL_Rect& source, SDL_FPoint target, int top, int bottom,
                      SDL_Surface& to);
// True when blitUnscaledRows can draw a copy of `source` from `from` onto `to`: `from` ARGB8888 or
// ABGR8888, `to` ARGB8888, `source` within `from`.
bool unscaledAccepts(const SDL_Surface& from, const SDL_Rect& source, const SDL_Surface& to);

// True when blitModulated can draw a copy of `source` from `from` onto `to` (the formats and rectangle).
bool blitAccepts(const SDL_Surface& from, const SDL_Rect& source, const SDL_Surface& to);

// True when blitModulated gives the bytes SDL's software renderer gives for the same copy onto `to`:
// a modulated or added copy always; a plain blended one only when it is scaled and lies wholly on the
// surface, for SDL blends the others with blitters of its own whose sums differ by a level.
bool blitsAsSdl(const SDL_Rect& source, const SDL_FRect& target, SDL_Color modulation, bool additive,
                const SDL_Surface& to);

} // namespace engine
