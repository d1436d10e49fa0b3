// Pictures turned ahead of time for the CPU path: the steps, the turn itself, the drawn copy against
// SDL's own turned copy, and the cache's lifetime.

#include "engine/display/drawContext.hpp"
#include "engine/display/render/softwareRenderer.hpp"
#include "engine/display/render/turnedPictures.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace engine {
namespace {

std::uint32_t at(const SDL_Surface& s, int x, int y) {
    std::uint32_t p = 0;
    SDL_memcpy(&p, static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch + x * 4, 4);
    return p;
}

// A w x h picture whose every pixel is different: (x, y) holds 0xff00yyxx.
std::shared_ptr<Bitmap> numbered(int w, int h) {
    UniqueSurface s = makeRgbaSurface(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = 0xff000000u | static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x);
            SDL_memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, &p, 4);
        }
    return Bitmap::fromSurface(std::move(s));
}

// The texture's pixels read back through a software renderer of its own size.
UniqueSurface readBack(SoftwareRenderer& renderer, SDL_Texture* texture, int w, int h) {
    SDL_Renderer* r = renderer.sdlRenderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_RenderClear(r);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    const SDL_Rect box{0, 0, w, h};
    SDL_RenderCopy(r, texture, nullptr, &box);
    SDL_RenderPresent(r);
    UniqueSurface out = makeRgbaSurface(w, h);
    SDL_RenderReadPixels(r, &box, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch);
    return out;
}

TEST(TurnedPictures, AnglesGoToTheNearestStep) {
    struct Case {
        float degrees;
        int step;
    };
    const std::vector<Case> cases{{0, 0},       {2.8f, 0},   {2.9f, 1},   {90, 16},  {180, 32},
                                  {359, 0},     {-90, 48},   {-2.9f, 63}, {720, 0}, {450, 16}};
    for (const Case& c : cases) EXPECT_EQ(TurnedPictures::stepOf(c.degrees), c.step) << c.degrees;
    EXPECT_FLOAT_EQ(TurnedPictures::degreesOf(16), 90.0f);
}

TEST(TurnedPictures, AQuarterTurnMovesEveryPixelExactly) {
    SoftwareRenderer renderer{{.kind = RendererKind::Software, .outputWidth = 64, .outputHeight = 64}};
    TextureCache& cache = *renderer.textures();
    auto bitmap = numbered(20, 12);
    const SDL_Rect source{2, 1, 6, 4}; // a part of the picture
    const auto turned = cache.turned().get(*bitmap, source, 16);
    ASSERT_TRUE(turned.texture);
    EXPECT_EQ(turned.width, 4);
    EXPECT_EQ(turned.height, 6);
    const UniqueSurface out = readBack(renderer, turned.texture, 4, 6);
    // Clockwise: the source's left column becomes the top row, read from the bottom up.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) {
            const int sx = source.x + y, sy = source.y + (3 - x);
            EXPECT_EQ(at(*out, x, y), at(*bitmap->surface(), sx, sy)) << x << "," << y;
        }
    EXPECT_EQ(cache.turned().get(*bitmap, source, 16).texture, turned.texture) << "made once";
    EXPECT_EQ(cache.turned().pixels(), 24u);
}

TEST(TurnedPictures, PicturesGoWithTheirBitmap) {
    SoftwareRenderer renderer{{.kind = RendererKind::Software, .outputWidth = 16, .outputHeight = 16}};
    TextureCache& cache = *renderer.textures();
    auto bitmap = numbered(8, 8);
    ASSERT_TRUE(cache.turned().get(*bitmap, {0, 0, 8, 8}, 8).texture);
    EXPECT_GT(cache.turned().pixels(), 64u); // a turned square needs a larger box
    bitmap.reset();
    cache.sweep();
    EXPECT_EQ(cache.turned().pixels(), 0u);
}

// A turned copy drawn from the pre-turned picture lands where SDL's own turned copy lands: a bar
// turned a quarter about a pivot off its centre, scaled twice.
TEST(TurnedPictures, TurnedCopiesLandWhereSdlPutsThem) {
    UniqueSurface bar = makeRgbaSurface(8, 4);
    SDL_FillRect(bar.get(), nullptr, SDL_MapRGBA(bar->format, 255, 0, 0, 255));
    auto bitmap = Bitmap::fromSurface(std::move(bar));
    const TextureCopy copy{{0, 0, 8, 4}, {40, 40, 16, 8}, {4, 4}, 90.0f, {255, 255, 255, 255}};

    SoftwareRenderer ours{{.kind = RendererKind::Software, .outputWidth = 100, .outputHeight = 100}};
    DrawContext context(ours.sdlRenderer(), *ours.textures());
    SDL_SetRenderDrawColor(ours.sdlRenderer(), 0, 0, 0, 255);
    SDL_RenderClear(ours.sdlRenderer());
    context.drawCopies(*bitmap, std::span<const TextureCopy>(&copy, 1));
    SDL_RenderPresent(ours.sdlRenderer());
    EXPECT_GT(ours.textures()->turned().pixels(), 0u) << "the software path draws from the turned picture";

    SoftwareRenderer sdl{{.kind = RendererKind::Software, .outputWidth = 100, .outputHeight = 100}};
    SDL_Renderer* r = sdl.sdlRenderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopyExF(r, sdl.textures()->get(*bitmap), &copy.source, &copy.target, 90.0, &copy.centre,
                      SDL_FLIP_NONE);
    SDL_RenderPresent(r);

    int differing = 0, red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            differing += at(*ours.surface(), x, y) != at(*sdl.surface(), x, y) ? 1 : 0;
            red += (at(*ours.surface(), x, y) & 0x00ff0000u) != 0 ? 1 : 0;
        }
    EXPECT_EQ(red, 8 * 16);
    EXPECT_LE(differing, 2 * 16) << "at most a one-pixel edge apart";
    // Pivot at (44, 44): the bar now runs down from y 40 to 56, across x 40 to 48.
    EXPECT_NE(at(*ours.surface(), 44, 50) & 0x00ff0000u, 0u);
    EXPECT_EQ(at(*ours.surface(), 52, 42) & 0x00ff0000u, 0u);
}

} // namespace
} // namespace engine
