// Copies blitted straight onto the software surface against SDL's own copies of the same: scaled up
// and down, tinted, faint, added, cut at the surface's edges, unmodulated; copies given their
// picture's shape against the same copies without it; unscaled copies drawn as SDL draws them.

#include "engine/display/drawContext.hpp"
#include "engine/display/render/bandedBlit.hpp"
#include "engine/display/render/modulatedBlit.hpp"
#include "engine/display/render/softwareRenderer.hpp"
#include "engine/display/render/turnedPictures.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
namespace {

// A picture whose colour and alpha change across it, soft at the edges like a particle.
std::shared_ptr<Bitmap> softPicture(int w, int h) {
    UniqueSurface s = makeRgbaSurface(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distance to the nearest border. Alpha is 40 for each pixel of it, up to 255: 0 on
            // the border, 40 one in, 240 at six and 255 from seven.
            const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            const Uint32 p = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 255 / w), static_cast<Uint8>(y * 255 / h),
                                         200, static_cast<Uint8>(std::min(255, edge * 40)));
            SDL_memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, &p, 4);
        }
    return Bitmap::fromSurface(std::move(s));
}

// A background with something to blend over.
void paintBackground(SDL_Renderer* r) {
    // The band covers rows 30 to 49. ModulatedBlit's check repeats these two colours and rows to
    // tell drawn pixels from background, so they have to change together.
    SDL_SetRenderDrawColor(r, 30, 60, 90, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, 200, 40, 10, 255);
    const SDL_Rect band{0, 30, 80, 20};
    SDL_RenderFillRect(r, &band);
}

// One copy drawn both ways. The name becomes the end of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct Case {
    const char* name;
    TextureCopy copy;
    bool additive;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Reads the pixel through the surface's own format, so the two surfaces need not share a channel
// order.
Color at(const SDL_Surface& s, int x, int y) {
    Uint32 p = 0;
    SDL_memcpy(&p, static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch + x * 4, 4);
    Color c;
    SDL_GetRGBA(p, s.format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

class ModulatedBlit : public ::testing::TestWithParam<Case> {};

TEST_P(ModulatedBlit, GivesTheBytesOfSdlsCopy) {
    const Case& c = GetParam();
    auto bitmap = softPicture(20, 16);
    const RenderSettings settings{.kind = RendererKind::Software, .outputWidth = 80, .outputHeight = 80};

    SoftwareRenderer ours{settings};
    DrawContext context(ours.sdlRenderer(), *ours.textures());
    // Hands the context the pixels behind the renderer, so that its copies can be written there
    // directly. The background is given to SDL, which may still have it queued, and it has to be
    // on the surface before a copy is blended over it.
    context.setSoftwareSurface(ours.surface());
    paintBackground(ours.sdlRenderer());
    context.drawCopies(*bitmap, std::span<const TextureCopy>(&c.copy, 1), c.additive);
    SDL_RenderPresent(ours.sdlRenderer());

    SoftwareRenderer sdl{settings};
    SDL_Renderer* r = sdl.sdlRenderer();
    paintBackground(r);
    // The same copy asked of SDL itself. Blend mode and modulation are state of the texture and
    // must be set before the copy.
    SDL_Texture* t = sdl.textures()->get(*bitmap);
    SDL_SetTextureBlendMode(t, c.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, c.copy.color.r, c.copy.color.g, c.copy.color.b);
    SDL_SetTextureAlphaMod(t, c.copy.color.a);
    SDL_RenderCopyF(r, t, &c.copy.source, &c.copy.target);
    SDL_RenderPresent(r);

    int changed = 0, off = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const Color a = at(*ours.surface(), x, y), b = at(*sdl.surface(), x, y);
            // The largest difference over the three colour channels; alpha is not compared. One
            // step in one channel is enough to fail.
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            off += d > 0 ? 1 : 0;
            // What the pixel was before the copy, as paintBackground drew it. Counting changes
            // keeps the test from passing when neither side draws.
            Color bg = (y >= 30 && y < 50) ? Color{200, 40, 10, 255} : Color{30, 60, 90, 255};
            changed += (a.r != bg.r || a.g != bg.g || a.b != bg.b) ? 1 : 0;
        }
    EXPECT_GT(changed, 0) << "the copy is drawn";
    EXPECT_EQ(off, 0) << "every pixel as SDL draws it";
}

// Two cases cover all four edges of the 80 by 80 surface between them: cutAtTheEdges spans x from
// -13.7 to 27.3 and y from 60.2 to 93.2, past the left and the bottom, and cutAndAdded reaches x
// 101.2 and begins at y -9.9, past the right and the top. Fractional targets check the rounding
// against SDL's.
INSTANTIATE_TEST_SUITE_P(
    Copies, ModulatedBlit,
    ::testing::Values(Case{"plain", {{0, 0, 20, 16}, {10, 10, 20, 16}, {}, 0.0f, {255, 255, 255, 255}}, false},
                      Case{"scaledUpTinted", {{0, 0, 20, 16}, {5.5f, 8.3f, 57.0f, 41.0f}, {}, 0.0f, {90, 90, 110, 119}}, false},
                      Case{"scaledDown", {{2, 1, 16, 14}, {40, 40, 7.6f, 6.2f}, {}, 0.0f, {255, 200, 255, 200}}, false},
                      Case{"faint", {{0, 0, 20, 16}, {0, 0, 80, 64}, {}, 0.0f, {255, 255, 255, 3}}, false},
                      Case{"additive", {{0, 0, 20, 16}, {12, 20, 33, 30}, {}, 0.0f, {255, 160, 90, 180}}, true},
                      Case{"cutAtTheEdges", {{0, 0, 20, 16}, {-13.7f, 60.2f, 41, 33}, {}, 0.0f, {255, 255, 255, 200}}, false},
                      Case{"cutAndAdded", {{0, 0, 20, 16}, {71.2f, -9.9f, 30, 25}, {}, 0.0f, {120, 255, 255, 255}}, true},
                      Case{"tintedUnscaled", {{0, 0, 20, 16}, {31, 3, 20, 16}, {}, 0.0f, {200, 100, 255, 255}}, false},
                      Case{"fadedUnscaled", {{3, 2, 17, 13}, {1.9f, 40.5f, 17, 13}, {}, 0.0f, {255, 255, 255, 77}}, false},
                      Case{"squeezedOneWay", {{0, 0, 20, 16}, {4, 12, 9, 70}, {}, 0.0f, {255, 90, 255, 230}}, false},
                      Case{"wideAndAdded", {{1, 3, 18, 5}, {0, 44, 80, 11}, {}, 0.0f, {255, 255, 255, 99}}, true},
                      Case{"unmodulatedScaledUp", {{0, 0, 20, 16}, {10, 10, 27, 22}, {}, 0.0f, {255, 255, 255, 255}}, false},
                      Case{"unmodulatedScaledDown", {{2, 0, 18, 16}, {60.7f, 2.2f, 9.9f, 8}, {}, 0.0f, {255, 255, 255, 255}}, false},
                      Case{"unmodulatedAdded", {{0, 0, 20, 16}, {3, 9, 50, 33.5f}, {}, 0.0f, {255, 255, 255, 255}}, true},
                      Case{"unmodulatedAddedUnscaled", {{0, 0, 20, 16}, {22, 27, 20, 16}, {}, 0.0f, {255, 255, 255, 255}}, true},
                      Case{"unmodulatedAddedAndCut", {{0, 0, 20, 16}, {-7, 70, 30, 25}, {}, 0.0f, {255, 255, 255, 255}}, true},
                      Case{"unmodulatedUnscaledStaysWithSdl", {{0, 0, 20, 16}, {10.6f, 10, 20, 16.9f}, {}, 0.0f, {255, 255, 255, 255}}, false},
                      Case{"unmodulatedCutStaysWithSdl", {{0, 0, 20, 16}, {66, -5, 27, 22}, {}, 0.0f, {255, 255, 255, 255}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A batch drawn in bands by several threads against the same copies drawn one by one.
struct BatchCase {
    const char* name;
    int width, height; // the surface
    int threads;
    std::vector<TextureCopy> copies;
};

void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.name; }

UniqueSurface backgroundSurface(int w, int h) {
    // Four bytes a pixel, as sameBytes needs. Red steps by 3 along x and green by 5 along y,
    // wrapping at 256 (row 52 gives 260, stored as 4), so a copy shifted by a pixel blends over
    // other values.
    UniqueSurface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Uint32 p = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 3), static_cast<Uint8>(y * 5), 90, 255);
            SDL_memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, &p, 4);
        }
    return s;
}

// Compares row by row and leaves out the padding behind width * 4. Both surfaces must have 4 bytes
// a pixel and b must be at least as large as a, as the size is taken from a alone.
bool sameBytes(const SDL_Surface& a, const SDL_Surface& b) {
    for (int y = 0; y < a.h; ++y) {
        if (SDL_memcmp(static_cast<const std::uint8_t*>(a.pixels) + y * a.pitch,
                       static_cast<const std::uint8_t*>(b.pixels) + y * b.pitch, static_cast<std::size_t>(a.w) * 4) != 0) {
            return false;
        }
    }
    return true;
}

// Unscaled, unmodulated, blended copies drawn as SDL's own blitter draws them: every colour over every
// colour at alphas from faint to opaque, from a picture of either channel order.
TEST(UnscaledCopy, GivesTheBytesOfSdlsCopyForEverySum) {
    const auto fill = [](SDL_Surface& s, auto pixel) {
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const Uint32 p = pixel(x, y);
                SDL_memcpy(static_cast<std::uint8_t*>(s.pixels) + y * s.pitch + x * 4, &p, 4);
            }
    };
    // A row has one colour here and a column has one in the picture, so the 256 by 256 pixels meet
    // each source value with each value below it. That holds in all the colour channels: x * 7 and
    // y * 3 modulo 256 run through all 256 values because the factors are odd, and x ^ 0x5a and
    // 255 - y do too.
    const auto background = [](int x, int y) {
        (void)x;
        return static_cast<Uint32>((y * 5) & 255) << 24 | static_cast<Uint32>(y) << 16 |
               static_cast<Uint32>((y * 3) & 255) << 8 | static_cast<Uint32>(255 - y);
    };
    const RenderSettings settings{.kind = RendererKind::Software, .outputWidth = 256, .outputHeight = 256};
    // Both channel orders, since an ABGR picture has to be reordered for an ARGB surface. The
    // alphas take in both ends and the values around the half, where rounding and shortcuts for
    // clear or opaque pixels would show.
    for (const SDL_PixelFormatEnum format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888})
        for (const int alpha : {0, 1, 2, 64, 127, 128, 129, 200, 254, 255}) {
            UniqueSurface picture(SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format));
            fill(*picture, [&](int x, int) {
                return SDL_MapRGBA(picture->format, static_cast<Uint8>(x), static_cast<Uint8>(x * 7), static_cast<Uint8>(x ^ 0x5a),
                                   static_cast<Uint8>(alpha));
            });
            SoftwareRenderer sdl{settings};
            fill(*sdl.surface(), background);
            UniqueTexture texture(SDL_CreateTextureFromSurface(sdl.sdlRenderer(), picture.get()));
            SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
            const SDL_FRect whole{0, 0, 256, 256};
            SDL_RenderCopyF(sdl.sdlRenderer(), texture.get(), nullptr, &whole);
            // Runs the queued copy now; before this the surface may still hold the background
            // alone.
            SDL_RenderFlush(sdl.sdlRenderer());

            UniqueSurface ours(SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888));
            fill(*ours, background);
            ASSERT_TRUE(unscaledAccepts(*picture, {0, 0, 256, 256}, *ours));
            ASSERT_TRUE(blitUnscaledRows(*picture, {0, 0, 256, 256}, {0, 0}, 0, 256, *ours));
            EXPECT_TRUE(sameBytes(*ours, *sdl.surface())) << SDL_GetPixelFormatName(format) << " at alpha " << alpha;
        }
}

struct UnscaledCase {
    const char* name;
    SDL_FRect source;
    Rect target;
};

void PrintTo(const UnscaledCase& c, std::ostream* os) { *os << c.name; }

class UnscaledCopy : public ::testing::TestWithParam<UnscaledCase> {};

// Through the draw context, queued between copies SDL draws and copies of its own, on three threads.
TEST_P(UnscaledCopy, DrawnBitmapsGiveTheBytesOfSdlsCopies) {
    const UnscaledCase& c = GetParam();
    auto bitmap = softPicture(20, 16);
    const RenderSettings settings{.kind = RendererKind::Software, .outputWidth = 80, .outputHeight = 80};
    const Rect over{0, 0, 80, 80}; // a faint copy over everything, drawn by SDL (unscaled, modulated: ours)
    // Draws one scene either through the context or with bare SDL calls. Both halves must list the
    // same steps in the same order: the copy, a translucent fill, the copy moved by 3 and 2, and a
    // faint copy of the whole picture over everything, at alpha 90 of 255.
    const auto drawAll = [&](SoftwareRenderer& renderer, bool sdlOnly) {
        paintBackground(renderer.sdlRenderer());
        if (sdlOnly) {
            SDL_Renderer* r = renderer.sdlRenderer();
            SDL_Texture* t = renderer.textures()->get(*bitmap);
            // SDL takes a source in whole pixels; using the context's own conversion makes both
            // sides cut the same part.
            const SDL_Rect src = DrawContext::wholePixels(c.source);
            const SDL_FRect dst{c.target.x, c.target.y, c.target.w, c.target.h};
            SDL_SetTextureColorMod(t, 255, 255, 255);
            SDL_SetTextureAlphaMod(t, 255);
            SDL_RenderCopyF(r, t, &src, &dst);
            SDL_SetRenderDrawColor(r, 10, 200, 30, 100);
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            const SDL_FRect bar{0, 0, 80, 80};
            SDL_RenderFillRectF(r, &bar);
            const SDL_FRect shifted{dst.x + 3, dst.y + 2, dst.w, dst.h};
            SDL_RenderCopyF(r, t, &src, &shifted);
            SDL_SetTextureAlphaMod(t, 90);
            const SDL_FRect all{0, 0, 80, 80};
            SDL_RenderCopyF(r, t, nullptr, &all);
            SDL_RenderPresent(r);
            return;
        }
        DrawContext context(renderer.sdlRenderer(), *renderer.textures());
        context.setSoftwareSurface(renderer.surface(), 3);
        context.beginFrame(Affine{}, 80, 80);
        const Affine none{};
        context.drawBitmap(*bitmap, c.source, c.target, none, 1.0f, Color{});
        const Vec2 bar[4] = {{0, 0}, {80, 0}, {80, 80}, {0, 80}}; // a faint fill over the first copy
        // The fill has to land above the first copy and below the next; a queue not emptied in
        // time would show here as a wrong blend.
        context.fillConvex(bar, none, Color{10, 200, 30, 100}, 1.0f);
        context.drawBitmap(*bitmap, c.source, c.target, Affine::translation(3, 2), 1.0f, Color{});
        context.drawBitmap(*bitmap, {0, 0, 20, 16}, over, none, 90.0f / 255.0f, Color{});
        // Writes out copies still queued in the context; SDL's present knows nothing of them.
        context.flush();
        SDL_RenderPresent(renderer.sdlRenderer());
    };
    SoftwareRenderer ours{settings}, sdl{settings};
    drawAll(ours, false);
    drawAll(sdl, true);
    EXPECT_TRUE(sameBytes(*ours.surface(), *sdl.surface()));
    SoftwareRenderer untouched{settings};
    paintBackground(untouched.sdlRenderer());
    SDL_RenderPresent(untouched.sdlRenderer());
    EXPECT_FALSE(sameBytes(*ours.surface(), *untouched.surface())) << "the copies are drawn";
}

// Dropping the fractions of atFractions leaves 20 by 16, the size of its source, so it still
// counts as unscaled. The last two run over the surface: from -7.6 and -5.2 at one corner, and to
// 89 and 87.5 at the other.
INSTANTIATE_TEST_SUITE_P(Copies, UnscaledCopy,
                         ::testing::Values(UnscaledCase{"inside", {0, 0, 20, 16}, {10, 12, 20, 16}},
                                           UnscaledCase{"atFractions", {0, 0, 20, 16}, {10.7f, 12.2f, 20.4f, 16.9f}},
                                           UnscaledCase{"partOfThePicture", {3, 2, 11, 9}, {40, 50, 11, 9}},
                                           UnscaledCase{"cutAtTheTopLeft", {0, 0, 20, 16}, {-7.6f, -5.2f, 20, 16}},
                                           UnscaledCase{"cutAtTheBottomRight", {0, 0, 20, 16}, {69, 71.5f, 20, 16}}),
                         [](const auto& info) { return std::string(info.param.name); });

class BandedBlitBatch : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BandedBlitBatch, GivesTheBytesOfTheCopiesDrawnOneByOne) {
    const BatchCase& c = GetParam();
    auto bitmap = softPicture(20, 16);
    UniqueSurface banded = backgroundSurface(c.width, c.height), single = backgroundSurface(c.width, c.height);
    ASSERT_TRUE(sameBytes(*banded, *single));

    BandedBlit blits(c.threads);
    ASSERT_EQ(blits.threads(), c.threads);
    blits.setBandedFrom(0); // band even the smallest batch
    for (int round = 0; round < 2; ++round) { // the threads serve batch after batch
        for (std::size_t i = 0; i < c.copies.size(); ++i) {
            const TextureCopy& copy = c.copies[i];
            // In a batch of ten, copies 2, 5 and 8 are added and the others blended, so both modes
            // meet in one flush.
            const bool additive = i % 3 == 2;
            ASSERT_TRUE(blitAccepts(*bitmap->surface(), copy.source, *banded));
            // This call just queues; nothing reaches banded before flush, while the next one draws
            // on single at once.
            blits.add(*bitmap->surface(), copy.source, copy.target, copy.color, additive);
            blitModulated(*bitmap->surface(), copy.source, copy.target, copy.color, additive, *single);
        }
        blits.flush(*banded);
        EXPECT_TRUE(blits.empty());
        EXPECT_TRUE(sameBytes(*banded, *single)) << "round " << round;
    }
    UniqueSurface untouched = backgroundSurface(c.width, c.height);
    EXPECT_FALSE(sameBytes(*banded, *untouched)) << "the copies are drawn";
}

// Overlapping copies, so that their order shows, crossing the band edges of every thread count.
std::vector<TextureCopy> overlapping(int w, int h) {
    std::vector<TextureCopy> copies;
    for (int i = 0; i < 9; ++i) {
        // Starts above and left of the surface for i = 0, at (-10.5, -7.3), then jumps by 37 and
        // 53, wrapped to its size; on 80 by 80 the second copy is at (26.5, 45.7).
        const float x = static_cast<float>((i * 37) % w) - 10.5f, y = static_cast<float>((i * 53) % h) - 7.3f;
        const auto shade = static_cast<std::uint8_t>(100 + i * 17);
        // The source's corner reaches at most (3, 2), so its 16 by 13 pixels stay within the 20 by
        // 16 picture. Targets grow from 13 by 11 to 85 by 115, and alpha from 90 to 250, which
        // still fits a byte.
        copies.push_back({{i % 4, i % 3, 16, 13}, {x, y, 13.0f + static_cast<float>(i * 9), 11.0f + static_cast<float>(i * 13)},
                          {}, 0.0f, {255, shade, static_cast<std::uint8_t>(255 - shade), static_cast<std::uint8_t>(90 + i * 20)}});
    }
    // One translucent copy over the whole surface comes last and crosses all bands; drawn before
    // the others in some band, it would change the bytes there.
    copies.push_back({{0, 0, 20, 16}, {0, 0, static_cast<float>(w), static_cast<float>(h)}, {}, 0.0f, {255, 255, 255, 120}});
    return copies;
}

// Several heights do not divide by the threads: 97 by 3, 33 by 4 and 7 by 5 leave uneven shares.
// In copiesOnOneBandOnly the copies lie in rows 70 to 89, inside the last of three bands of 30, so
// the other bands have nothing to draw.
INSTANTIATE_TEST_SUITE_P(
    Copies, BandedBlitBatch,
    ::testing::Values(BatchCase{"twoThreads", 80, 80, 2, overlapping(80, 80)},
                      BatchCase{"threeThreadsOddHeight", 71, 97, 3, overlapping(71, 97)},
                      BatchCase{"fourThreadsOddHeight", 64, 33, 4, overlapping(64, 33)},
                      BatchCase{"moreThreadsThanSomeBands", 40, 7, 5, overlapping(40, 7)},
                      BatchCase{"oneThread", 50, 61, 1, overlapping(50, 61)},
                      BatchCase{"oneCopyAcrossEveryBand", 45, 101, 3,
                                {TextureCopy{{0, 0, 20, 16}, {-3.5f, 2.2f, 50, 97.6f}, {}, 0.0f, {200, 255, 120, 210}}}},
                      BatchCase{"copiesOnOneBandOnly", 60, 90, 3,
                                {TextureCopy{{0, 0, 20, 16}, {5, 70, 30, 20}, {}, 0.0f, {255, 255, 255, 200}},
                                 TextureCopy{{2, 2, 10, 10}, {9, 75, 21, 13}, {}, 0.0f, {90, 255, 255, 255}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// drawCopies with a mix of copies: ours queued, SDL's (unscaled, unmodulated) and turned ones between
// them, drawn over each other; the threads give the bytes of the single-thread path.
TEST(BandedBlitContext, CopiesGoingToSdlBetweenQueuedOnesKeepTheirOrder) {
    auto bitmap = softPicture(20, 16);
    // A queued copy over the whole surface first, so that one drawn by SDL early shows the order.
    std::vector<TextureCopy> copies = overlapping(160, 151);
    // Puts a copy of the last element, the whole-surface one, first. The argument refers into the
    // vector being changed, which insert is required to handle.
    copies.insert(copies.begin(), copies.back());
    copies.insert(copies.begin() + 1, TextureCopy{{0, 0, 20, 16}, {20, 20, 20, 16}, {}, 0.0f, {255, 255, 255, 255}});
    copies.insert(copies.begin() + 4, TextureCopy{{0, 0, 20, 16}, {15, 30, 40, 32}, {20, 16}, 33.0f, {255, 180, 255, 230}});
    copies.push_back(TextureCopy{{0, 0, 20, 16}, {25, 22, 20, 16}, {}, 0.0f, {255, 255, 255, 255}});
    // Scaled, unmodulated and cut at the edge: SDL's.
    copies.insert(copies.begin() + 6, TextureCopy{{0, 0, 20, 16}, {-6.5f, 25, 31, 24}, {}, 0.0f, {255, 255, 255, 255}});
    copies.push_back(TextureCopy{{0, 0, 20, 16}, {10, 18, 60, 48}, {}, 0.0f, {255, 255, 255, 140}});

    // Draws the list blended and then a part of it added, either as whole batches or split into
    // calls of one copy.
    const auto draw = [&](int threads, bool oneByOne, SoftwareRenderer& renderer) {
        DrawContext context(renderer.sdlRenderer(), *renderer.textures());
        context.setSoftwareSurface(renderer.surface(), threads);
        EXPECT_EQ(context.blitThreads(), threads);
        paintBackground(renderer.sdlRenderer());
        const std::span<const TextureCopy> all(copies);
        for (const bool additive : {false, true}) {
            // Elements 2 to 6 are two scaled copies, the turned one, another scaled one and the
            // one cut at the edge, so the added batch mixes kinds too.
            const std::span<const TextureCopy> batch = additive ? all.subspan(2, 5) : all;
            if (!oneByOne) {
                context.drawCopies(*bitmap, batch, additive);
                continue;
            }
            for (std::size_t i = 0; i < batch.size(); ++i) context.drawCopies(*bitmap, batch.subspan(i, 1), additive);
        }
        SDL_RenderPresent(renderer.sdlRenderer());
    };
    const RenderSettings settings{.kind = RendererKind::Software, .outputWidth = 160, .outputHeight = 151};
    SoftwareRenderer single{settings}, banded{settings};
    // The reference: one thread and one copy a call, which fixes the order. The banded drawing
    // must give the same bytes at 151 rows, which three threads cannot share evenly.
    draw(1, true, single);
    draw(3, false, banded);
    EXPECT_TRUE(sameBytes(*single.surface(), *banded.surface()));
}

// The thread count from the environment: a count is taken, anything else is reported and the
// machine's own choice used.
TEST(BandedBlitThreads, TheEnvironmentsCountIsTakenAndABadOneReported) {
    // Sets the variable for one call and removes it again, because the environment belongs to the
    // whole process and later tests would see it.
    const auto threadsWith = [](const char* value, std::string& log) {
        setenv("VELMAR_BLIT_THREADS", value, 1);
        ::testing::internal::CaptureStdout();
        const int n = BandedBlit::automaticThreads();
        log = ::testing::internal::GetCapturedStdout();
        unsetenv("VELMAR_BLIT_THREADS");
        return n;
    };
    unsetenv("VELMAR_BLIT_THREADS");
    const int automatic = BandedBlit::automaticThreads();
    EXPECT_GE(automatic, 1);
    EXPECT_LE(automatic, BandedBlit::kMaxAutomaticThreads);
    std::string log;
    EXPECT_EQ(threadsWith("3", log), 3);
    EXPECT_EQ(log.find("ERROR"), std::string::npos);
    // A value that is no whole count, is below one or lies beyond the limit gives way to the
    // machine's choice instead of being cut to fit.
    for (const char* bad : {"0", "-2", "many", "4x", "", "99"}) {
        EXPECT_EQ(threadsWith(bad, log), automatic) << bad;
        EXPECT_NE(log.find("ERROR"), std::string::npos) << bad;
    }
    EXPECT_EQ(BandedBlit(1).threads(), 1);
    // A count given in code is cut to the limit, unlike one from the environment.
    EXPECT_EQ(BandedBlit(BandedBlit::kMaxThreads + 5).threads(), BandedBlit::kMaxThreads);
}

// A picture's shape: each row's first and last pixels that are not clear, and their box.
TEST(PictureShape, KeepsEachRowsPixelsThatAreNotClear) {
    UniqueSurface s = makeRgbaSurface(7, 5); // clear
    const auto put = [&](int x, int y, Uint8 alpha) {
        const Uint32 p = SDL_MapRGBA(s->format, 10, 20, 30, alpha);
        SDL_memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, &p, 4);
    };
    EXPECT_EQ(shapeOf(*s).box.w, 0) << "all clear";
    // Alpha 1 is enough to count. Row 1 then runs from 2 to 5 although 3 and 4 are clear: a row
    // keeps its ends, not its holes.
    put(2, 1, 1);
    put(5, 1, 255);
    put(1, 3, 40);
    // A colour without alpha is clear too.
    const Uint32 dark = SDL_MapRGBA(s->format, 255, 255, 255, 0);
    SDL_memcpy(static_cast<std::uint8_t*>(s->pixels) + 3 * s->pitch + 6 * 4, &dark, 4);
    const PictureShape shape = shapeOf(*s);
    ASSERT_EQ(shape.rows.size(), 5u);
    // A last of -1 marks a clear row, and its first is then not looked at.
    const int expected[5][2] = {{0, -1}, {2, 5}, {0, -1}, {1, 1}, {0, -1}};
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(shape.rows[static_cast<std::size_t>(y)].last, expected[y][1]) << "row " << y;
        if (expected[y][1] >= 0) {
            EXPECT_EQ(shape.rows[static_cast<std::size_t>(y)].first, expected[y][0]) << "row " << y;
        }
    }
    // The box joins the rows: x from 1 in row 3 to 5 in row 1 is 5 wide, and rows 1 to 3 are 3
    // high.
    EXPECT_EQ(shape.box.x, 1);
    EXPECT_EQ(shape.box.y, 1);
    EXPECT_EQ(shape.box.w, 5);
    EXPECT_EQ(shape.box.h, 3);

    // A format without alpha yields no rows at all, which stands for no shape rather than for a
    // clear picture.
    UniqueSurface opaque(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888));
    EXPECT_TRUE(shapeOf(*opaque).rows.empty()) << "no alpha: no shape";
}

// A ring with clear rows and columns around it and a clear hole, so that rows are cut on both sides
// and some are clear throughout.
UniqueSurface ringPicture(int w, int h) {
    UniqueSurface s = makeRgbaSurface(w, h);
    // The centre lies above the middle, so there are more clear rows below the ring than above.
    // For 23 by 19 it is (11.5, 8.55), with an outer radius of 19 * 0.38 = 7.22 around a hole of
    // radius 3.
    const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.45f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < 3.0f || d > static_cast<float>(std::min(w, h)) * 0.38f) continue;
            const Uint32 p = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 11), static_cast<Uint8>(y * 7), 180,
                                         static_cast<Uint8>(60 + (x * 13 + y * 5) % 196));
            SDL_memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, &p, 4);
        }
    return s;
}

struct ShapeCase {
    const char* name;
    SDL_Rect source; // {0, 0, 0, 0}: the whole picture
    SDL_FRect target; // no width: the source's size
    SDL_Color modulation;
    bool additive;
    int top, bottom; // the rows drawn (a band)
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class ShapedBlit : public ::testing::TestWithParam<ShapeCase> {};

// On a ring and on a soft picture turned by a step: the shape changes nothing drawn.
TEST_P(ShapedBlit, GivesTheBytesOfTheCopyWithoutTheShape) {
    const ShapeCase& c = GetParam();
    // Nothing is drawn on this renderer; its texture store supplies the turned picture, whose
    // surface and shape are used by pointer, so it has to outlive the loop.
    SoftwareRenderer renderer{{.kind = RendererKind::Software, .outputWidth = 8, .outputHeight = 8}};
    auto soft = softPicture(20, 16);
    const TurnedPictures::Turned turned = renderer.textures()->turned().get(*soft, {0, 0, 20, 16}, 7);
    ASSERT_TRUE(turned.surface && turned.shape);
    const UniqueSurface ring = ringPicture(23, 19);
    const PictureShape ringShape = shapeOf(*ring);
    using Shaped = std::pair<const SDL_Surface*, const PictureShape*>;
    for (const auto& [picture, shape] : {Shaped{turned.surface, turned.shape}, Shaped{ring.get(), &ringShape}}) {
        const SDL_Rect source = c.source.w > 0 ? c.source : SDL_Rect{0, 0, picture->w, picture->h};
        SDL_FRect target = c.target;
        if (target.w == 0.0f) target = {target.x, target.y, static_cast<float>(source.w), static_cast<float>(source.h)};
        UniqueSurface shaped = backgroundSurface(80, 80), plain = backgroundSurface(80, 80);
        // The same blit with and without the shape, on equal backgrounds: a shape tells which
        // pixels are clear and must not change a byte of the result.
        ASSERT_TRUE(blitModulatedRows(*picture, source, target, c.modulation, c.additive, c.top, c.bottom, *shaped, shape));
        ASSERT_TRUE(blitModulatedRows(*picture, source, target, c.modulation, c.additive, c.top, c.bottom, *plain));
        EXPECT_TRUE(sameBytes(*shaped, *plain)) << picture->w << " x " << picture->h;
        const UniqueSurface untouched = backgroundSurface(80, 80);
        // The case's name decides what is expected: one that begins with nothing must leave the
        // background as it was.
        if (std::string_view(c.name).starts_with("nothing")) {
            EXPECT_TRUE(sameBytes(*plain, *untouched)) << "nothing shows";
        } else {
            EXPECT_FALSE(sameBytes(*plain, *untouched)) << "the copy is drawn";
        }
    }
}

// inABand draws rows 31 to 46 of a target reaching from 3.1 to 73.1, so the band starts and ends
// inside the picture. The 3 by 2 corner is clear in both pictures; on the ring its nearest pixel
// is about 11.4 from the centre, beyond the radius of 7.22.
INSTANTIATE_TEST_SUITE_P(
    Copies, ShapedBlit,
    ::testing::Values(ShapeCase{"unscaled", {}, {10, 12, 0, 0}, {255, 255, 255, 200}, false, 0, 80},
                      ShapeCase{"scaledUp", {}, {3.7f, 5.2f, 71.0f, 66.5f}, {120, 255, 200, 230}, false, 0, 80},
                      ShapeCase{"scaledDown", {}, {30.4f, 20.9f, 11.0f, 9.3f}, {255, 255, 255, 255}, false, 0, 80},
                      ShapeCase{"squeezedOneWay", {}, {2, 9, 75, 13}, {255, 180, 255, 160}, true, 0, 80},
                      ShapeCase{"cutAtTheEdges", {}, {-21.3f, 47.6f, 64.0f, 55.0f}, {255, 255, 255, 255}, true, 0, 80},
                      ShapeCase{"partOfThePicture", {4, 3, 9, 11}, {20, 20, 31.0f, 40.0f}, {200, 200, 255, 255}, false, 0, 80},
                      ShapeCase{"inABand", {}, {5.5f, 3.1f, 60.0f, 70.0f}, {255, 255, 255, 190}, false, 31, 47},
                      ShapeCase{"nothingFromAClearCorner", {0, 0, 3, 2}, {10, 10, 30, 20}, {255, 255, 255, 255}, false, 0, 80}),
    [](const auto& info) { return std::string(info.param.name); });

// A shape that is not the picture's (another height) is not used: nothing is lost from the copy.
TEST(PictureShape, OneOfAnotherPictureIsNotUsed) {
    // The same width, but 4 rows against 19 and all of them clear: were its shape used, rows of
    // the ring would go missing from the copy.
    const UniqueSurface ring = ringPicture(23, 19), small = makeRgbaSurface(23, 4); // all clear
    const PictureShape wrong = shapeOf(*small);
    UniqueSurface shaped = backgroundSurface(80, 80), plain = backgroundSurface(80, 80);
    const SDL_FRect target{4, 4, 50, 40};
    blitModulatedRows(*ring, {0, 0, 23, 19}, target, {255, 255, 255, 255}, false, 0, 80, *shaped, &wrong);
    blitModulatedRows(*ring, {0, 0, 23, 19}, target, {255, 255, 255, 255}, false, 0, 80, *plain);
    EXPECT_TRUE(sameBytes(*shaped, *plain));
}

} // namespace
} // namespace engine
