#include "engine/display/screen.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using engine::PixelSize;

namespace {

TEST(FitWindow, TheFirstWindowFitsTheUsableBoundsAndStaysPortrait) {
    struct Case {
        PixelSize usable;
        bool shrinks;
    };
    const std::vector<Case> cases = {
        {{1366, 768}, true},  // a laptop: 960 rows would hide the wall, the HUD and the spell buttons
        {{1366, 728}, true},  // the same with a panel
        {{1024, 768}, true},
        {{800, 600}, true},
        {{400, 2000}, true},  // narrow: the width decides
        {{1920, 1200}, false},
        {{2560, 1440}, false}, // never larger than wanted
    };
    const PixelSize wanted{640, 960};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.usable.width) + "x" + std::to_string(c.usable.height));
        const PixelSize size = engine::fitWindow(wanted, c.usable);
        EXPECT_LE(size.width, c.usable.width - engine::windowFrameWidth);
        EXPECT_LE(size.height, c.usable.height - engine::windowFrameHeight);
        EXPECT_NEAR(size.width * 3.0, size.height * 2.0, 3.0); // 2:3 to the pixel
        if (c.shrinks) {
            EXPECT_LT(size.height, wanted.height);
        } else {
            EXPECT_EQ(size, wanted);
        }
    }
    EXPECT_EQ(engine::fitWindow(wanted, {10, 10}), (PixelSize{1, 1})); // a tiny screen still gets a window
}

TEST(ProbeScreen, ADriverThatDrawsNowhereCannotShowWindows) {
    // The tests run on SDL's dummy video driver.
    const auto screen = engine::probeScreen();
    EXPECT_EQ(screen.driver, "dummy");
    EXPECT_FALSE(screen.canShowWindows);
    EXPECT_NE(screen.reason.find("dummy"), std::string::npos) << screen.reason;
    ASSERT_TRUE(screen.usable);
    EXPECT_GT(screen.usable->width, 0);
}

} // namespace
