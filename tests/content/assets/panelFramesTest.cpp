// The info panels' frame pictures leave the places of the texts drawn under them clear: the magic-style
// next-level column's frame keeps its ornament off the "upgrade" heading at the column's top centre.
#include "assetFiles.hpp"
#include "framePixels.hpp"

#include <gtest/gtest.h>

using namespace assettest;

namespace {

// A pixel this opaque or more would hide part of the text under it.
constexpr int MIN_ALPHA = 40;

// The drawn pixels inside a box given in the picture's draw size (the file may be a larger version).
int drawnIn(const Picture& picture, float drawWidth, float x0, float y0, float x1, float y1) {
    const float scale = static_cast<float>(picture.width) / drawWidth;
    int drawn = 0;
    for (int y = static_cast<int>(y0 * scale); y < static_cast<int>(y1 * scale); ++y)
        for (int x = static_cast<int>(x0 * scale); x < static_cast<int>(x1 * scale); ++x)
            if (picture.at(x, y).a >= MIN_ALPHA) ++drawn;
    return drawn;
}

TEST(PanelFrames, TheMagicColumnFrameKeepsItsOrnamentOffTheHeading) {
    // The column is drawn 64 wide; its heading, centred at x 32 from y 3, is at most about 34 wide.
    for (const char* file : {"side_info_magic_small.png", "side_info_magic_small-hdpi.png"}) {
        const auto picture = loadPicture(assetDir() / file);
        ASSERT_TRUE(picture) << file;
        EXPECT_EQ(drawnIn(*picture, 64, 15, 4, 49, 13), 0) << file;
    }
}

}  // namespace
