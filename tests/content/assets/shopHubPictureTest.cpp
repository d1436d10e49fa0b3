// The shop hub's picture agrees with its swipe hints: the magic shop (violet) stands on the left, the side
// its hint and its scene come from, and the armory on the right.
#include "assetFiles.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <memory>

using namespace assettest;

namespace {

struct Halves {
    long left = 0, right = 0;
};

// Pixels of the violet of the magic shop's roof, walls and windows in each half of the picture.
Halves violetPixels(const std::filesystem::path& path) {
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> loaded(IMG_Load(path.c_str()));
    if (!loaded) return {};
    std::unique_ptr<SDL_Surface, Free> rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) return {};
    Halves out;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const int r = row[4 * x], g = row[4 * x + 1], b = row[4 * x + 2];
            if (b > 90 && b > g + 40 && r > g + 15) (x < rgba->w / 2 ? out.left : out.right) += 1;
        }
    }
    return out;
}

TEST(ShopHubPicture, TheMagicShopStandsOnTheLeftWhereItsHintPoints) {
    for (const char* name : {"shop_choose.jpg", "shop_choose-hdpi.jpg"}) {
        const auto halves = violetPixels(assetDir() / name);
        ASSERT_GT(halves.left + halves.right, 0) << name << " unreadable or without its magic shop";
        EXPECT_GT(halves.left, 3 * halves.right) << name << ": " << halves.left << " violet pixels left, "
                                                  << halves.right << " right";
    }
}

}  // namespace
