// The row kernels of the CPU blit against their one-pixel forms: every length (so every tail after the
// groups of four), both channel orders the vector path reads and one it does not, zero and opaque pixels.

#include "engine/display/render/pixelRows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

using pixelRows::Channels;

// The four numbers are the bit shifts of red, green, blue and alpha, so red sits at bits 16 to 23
// here and at 0 to 7 in kAbgr. Prepared pixels come out in this ARGB order whatever order they
// were read in.
constexpr Channels kArgb{16, 8, 0, 24};
constexpr Channels kAbgr{0, 8, 16, 24};
constexpr Channels kRgba{24, 16, 8, 0};  // a layout read one pixel at a time
constexpr Channels kXrgb{16, 8, 0, -1}; // no alpha: the modulation's alpha stands for it

// Random pixels with many clear (some with colour) and opaque ones among them, and clear stretches
// as long as a row, as soft and turned pictures have.
std::vector<std::uint32_t> pixels(std::mt19937& random, int count) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(count));
    // About one row in three starts with a clear stretch of 0 to count pixels. The count + 1 lets
    // the stretch cover the whole row and keeps the modulo from dividing by zero when count is 0.
    const int clearTo = static_cast<int>(random() % 3) == 0 ? static_cast<int>(random() % (count + 1)) : 0;
    for (int i = 0; i < count; ++i) {
        std::uint32_t& p = out[static_cast<std::size_t>(i)];
        p = static_cast<std::uint32_t>(random());
        // The masks act on the top byte, which is alpha in kArgb and kAbgr but red in kRgba. Case
        // 0 keeps the colour bits, so a pixel can be clear without being zero.
        switch (i < clearTo ? 0 : random() % 5) {
        case 0: p &= 0x00ffffffu; break;
        case 1: p = 0; break;
        case 2: p |= 0xff000000u; break;
        default: break;
        }
    }
    return out;
}

// Prepared pixels as the blit makes them: colours never above their alpha.
std::vector<std::uint32_t> preparedPixels(std::mt19937& random, int count) {
    std::vector<std::uint32_t> out = pixels(random, count);
    // White at full alpha leaves the source alpha as it is and scales each colour by alpha / 255,
    // which is what bounds the colours.
    for (auto& p : out) p = pixelRows::preparedPixel(p, kArgb, SDL_Color{255, 255, 255, 255});
    return out;
}

// Run with the eight-pixel kernels (where this CPU has them) and with the four-pixel ones.
class PixelRows : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { pixelRows::useWideKernels(GetParam()); }
    // The choice of kernels outlasts a test, so the wide ones are put back for the PixelRow tests,
    // which make no choice of their own.
    void TearDown() override { pixelRows::useWideKernels(true); }
};

TEST_P(PixelRows, PrepareGivesEachPixelsPreparedForm) {
    std::mt19937 random(7);
    // Alpha 3 rounds every source alpha below 85 down to zero (84 * 3 / 255 = 0), and alpha 0
    // empties the whole row, so the span is also tried where coloured pixels vanish.
    const SDL_Color modulations[] = {{255, 255, 255, 255}, {90, 90, 110, 119}, {255, 160, 90, 180}, {0, 255, 1, 3}, {255, 255, 255, 0}};
    for (const Channels& in : {kArgb, kAbgr, kRgba, kXrgb})
        for (const SDL_Color m : modulations)
            for (int count = 0; count <= 40; ++count) {
                const std::vector<std::uint32_t> src = pixels(random, count);
                // No prepared pixel can equal this filler, as its blue (239) is above its alpha
                // (222). An element that prepare skipped therefore shows up, even where the right
                // result is 0.
                std::vector<std::uint32_t> out(src.size(), 0xdeadbeefu);
                const pixelRows::Span span = pixelRows::prepare(src.data(), count, in, m, out.data());
                // These starting values stand for a row with nothing to draw; last stays -1 for an
                // empty row as well as for one that is all zero.
                int first = count, last = -1;
                for (int i = 0; i < count; ++i) {
                    ASSERT_EQ(out[i], pixelRows::preparedPixel(src[i], in, m))
                        << "pixel " << i << " of " << count << ", source " << std::hex << src[i];
                    if (out[i] != 0) {
                        first = std::min(first, i);
                        last = i;
                    }
                }
                EXPECT_EQ(span.last, last) << "of " << count;
                // The span's last is inclusive, and -1 alone marks an empty span. Its first is
                // held to nothing in that case, so callers must look at last before using it.
                if (last >= 0) {
                    EXPECT_EQ(span.first, first) << "of " << count;
                }
            }
}

TEST(PixelRow, PreparedPixelMultipliesByTheModulatedAlpha) {
    // ABGR 0x80402010 (alpha 128, blue 64, green 32, red 16), tinted and faded.
    EXPECT_EQ(pixelRows::preparedPixel(0x80402010u, kAbgr, SDL_Color{255, 255, 255, 255}), 0x80081020u);
    // The alpha is modulated first: 128 * 128 / 255 = 64. Green is tinted to 32 * 128 / 255 = 16
    // and then multiplied by that alpha, 16 * 64 / 255 = 4.
    EXPECT_EQ(pixelRows::preparedPixel(0x80402010u, kAbgr, SDL_Color{255, 128, 255, 128}), 0x40040410u);
    EXPECT_EQ(pixelRows::preparedPixel(0xffffffffu, kAbgr, SDL_Color{255, 255, 255, 1}), 0x01010101u);
    // 1 * 254 / 255 rounds down to alpha 0, and the colours go with it, leaving a pixel that is
    // wholly zero.
    EXPECT_EQ(pixelRows::preparedPixel(0x01ffffffu, kAbgr, SDL_Color{255, 255, 255, 254}), 0u);
}

TEST_P(PixelRows, BlendAndAddGiveEachPixelsForm) {
    std::mt19937 random(11);
    for (int count = 0; count <= 21; ++count) {
        const std::vector<std::uint32_t> src = preparedPixels(random, count);
        const std::vector<std::uint32_t> dst = pixels(random, count);
        // Both kernels write over their target, so each gets a copy and dst stays intact for the
        // one-pixel forms.
        std::vector<std::uint32_t> blended = dst, added = dst;
        pixelRows::blendOver(blended.data(), src.data(), count);
        pixelRows::addOnto(added.data(), src.data(), count);
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(blended[i], pixelRows::blendedPixel(dst[i], src[i])) << "pixel " << i << " of " << count;
            ASSERT_EQ(added[i], pixelRows::addedPixel(dst[i], src[i])) << "pixel " << i << " of " << count;
        }
    }
}

TEST_P(PixelRows, UnscaledBlendGivesEachPixelsForm) {
    std::mt19937 random(13);
    for (const bool abgr : {false, true})
        for (int count = 0; count <= 21; ++count) {
            // The source is left unprepared here, with colours that may exceed their alpha,
            // because this blend multiplies by alpha itself.
            const std::vector<std::uint32_t> src = pixels(random, count), dst = pixels(random, count);
            std::vector<std::uint32_t> out = dst;
            pixelRows::blendUnscaled(out.data(), src.data(), count, abgr);
            for (int i = 0; i < count; ++i) {
                // The flag changes more than the channel order: the two forms also round
                // differently, so each has to be compared with its own.
                const std::uint32_t expected =
                    abgr ? pixelRows::unscaledAbgrPixel(dst[i], src[i]) : pixelRows::unscaledArgbPixel(dst[i], src[i]);
                ASSERT_EQ(out[i], expected) << (abgr ? "abgr" : "argb") << " pixel " << i << " of " << count;
            }
        }
}

TEST(PixelRow, UnscaledBlendCopiesOpaqueAndKeepsTheTargetUnderClearPixels) {
    struct Case {
        // One source pixel s is read in both orders over the same target d; argb and abgr are the
        // two expected results, both in the target's ARGB order.
        std::uint32_t d, s, argb, abgr;
    };
    const Case cases[] = {
        {0xff808080u, 0xff102030u, 0xff102030u, 0xff302010u}, // opaque: copied (ABGR read as such)
        {0x12345678u, 0x00ffffffu, 0x12345678u, 0x12345678u}, // clear: kept
        // Half over: (200 * 128 >> 8) + (100 * 127 >> 8) = 100 + 49 in each colour, alpha 127 + 126; from
        // ABGR, 100 + ((200 - 100) * 128 >> 8) = 150 and alpha 128 + (255 * 127 >> 8) = 128 + 126.
        {0xff646464u, 0x80c8c8c8u, 0xfd959595u, 0xfe969696u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixelRows::unscaledArgbPixel(c.d, c.s), c.argb);
        EXPECT_EQ(pixelRows::unscaledAbgrPixel(c.d, c.s), c.abgr);
    }
}

TEST(PixelRow, SpreadWritesEachPixelOverItsRunAndNoFurther) {
    const std::uint32_t pixels[] = {1, 2, 3, 4, 5};
    struct Runs {
        // Pixel i fills the places from starts[i] up to but not including starts[i + 1], so there
        // is one more start than pixels. Output is counted from starts[0]: starts 7 to 12 fill
        // elements 0 to 4.
        std::vector<int> starts;
        std::vector<std::uint32_t> expected;
    };
    const Runs cases[] = {{{7, 8, 9, 10, 11, 12}, {1, 2, 3, 4, 5}},                                     // one each
                          {{0, 3, 7, 10, 14, 17}, {1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5}}, // 3.4 times
                          {{2, 11, 12}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},                               // longer than four
                          {{0, 1}, {1}}};
    for (const Runs& c : cases) {
        const int count = static_cast<int>(c.starts.size()) - 1;
        // Three spare elements follow the last run. The resize below cuts them off before the
        // comparison, so what they hold does not affect the result.
        std::vector<std::uint32_t> out(c.expected.size() + 3, 0);
        pixelRows::spread(pixels, c.starts.data(), count, out.data());
        out.resize(c.expected.size());
        EXPECT_EQ(out, c.expected);
    }
}

// The PixelRows tests run only through this instantiation, once per kernel width, and the name
// function puts the width in each test's name.
INSTANTIATE_TEST_SUITE_P(Kernels, PixelRows, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "wide" : "fourPixel"); });

TEST(PixelRow, BlendRoundsDownAndKeepsTheTargetUnderClearPixels) {
    // Five pixels make one group of four and a tail of one, so the last pixel goes through the
    // tail in the four-pixel kernel.
    std::uint32_t row[5] = {0xff808080u, 0xff808080u, 0x00ffffffu, 0xff102030u, 0xff808080u};
    const std::uint32_t src[5] = {0x80402010u, 0u, 0u, 0xff000000u, 0x01010101u};
    pixelRows::blendOver(row, src, 5);
    EXPECT_EQ(row[0], 0xff7f5f4fu); // red 64 + 128 * 127 / 255 = 64 + 63, alpha 128 + 127
    EXPECT_EQ(row[1], 0xff808080u);
    EXPECT_EQ(row[2], 0x00ffffffu);
    // An opaque source leaves the target a share of 0 / 255, so black replaces it entirely.
    EXPECT_EQ(row[3], 0xff000000u);
    EXPECT_EQ(row[4], 0xff808080u); // 1 + 128 * 254 / 255 = 1 + 127
}

TEST(PixelRow, AddHoldsColoursAt255AndKeepsTheTargetsAlpha) {
    std::uint32_t row[4] = {0x80f01008u, 0x00000000u, 0xff7f7f7fu, 0x12345678u};
    const std::uint32_t src[4] = {0xff204060u, 0x80808080u, 0xff808080u, 0u};
    pixelRows::addOnto(row, src, 4);
    // Red 240 + 32 = 272 is held at 255, while green 16 + 64 = 80 and blue 8 + 96 = 104 fit. Alpha
    // stays 0x80 although the source is opaque.
    EXPECT_EQ(row[0], 0x80ff5068u);
    EXPECT_EQ(row[1], 0x00808080u);
    // 127 + 128 = 255 reaches the limit exactly, without being cut.
    EXPECT_EQ(row[2], 0xffffffffu);
    EXPECT_EQ(row[3], 0x12345678u);
}

} // namespace
} // namespace engine
