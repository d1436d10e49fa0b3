/*
 * Checks harness screenshots with two real renderers: the software one must put the stage's pixels
 * into a PNG, and the null one must run frames but refuse the screenshot.
 */
#include "engine/display/shapes.hpp"
#include "engine/testing/harness.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(Harness, SoftwareScreenshotShowsTheStage) {
    engine::HarnessSettings settings;
    settings.renderer = engine::RendererKind::Software;
    engine::Harness harness(settings);
    auto rect = engine::Rectangle::create(100, 100);
    rect->setFillColor(255, 0, 0);
    rect->x = 160;
    rect->y = 240;
    harness.stage()->insert(rect);
    harness.stepFrames(1);

    const auto file = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "harnessShot.png";
    // A file left by an earlier run would otherwise let the load below succeed without a new
    // write.
    std::filesystem::remove(file);
    ASSERT_TRUE(harness.screenshot(file));
    SDL_Surface* raw = IMG_Load(file.string().c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // RGBA32 puts the bytes in the order R, G, B, A on any byte order, which the pixel lambda's
    // indexes rely on.
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> shot(
        SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    SDL_FreeSurface(raw);
    ASSERT_NE(shot, nullptr);
    const auto pixel = [&](int x, int y) {
        // Rows are pitch bytes apart, which can be more than w * 4.
        const auto* row = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch;
        return SDL_Color{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    };
    const int cx = shot->w / 2;
    const int cy = shot->h / 2;
    EXPECT_EQ(pixel(cx, cy).r, 255);
    EXPECT_EQ(pixel(cx, cy).g, 0);
    EXPECT_NE(pixel(2, 2).r, 255); // outside the square
}

TEST(Harness, NullRendererRunsFramesAndHasNoScreenshot) {
    engine::Harness harness; // the null renderer
    harness.stepMs(1000);
    // 1000 ms at 30 fps.
    EXPECT_EQ(harness.runtime().frameCount(), 30u);
    EXPECT_FALSE(harness.screenshot(std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "none.png"));
}

} // namespace
