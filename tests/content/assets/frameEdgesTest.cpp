// Drawings fit their frames: no opaque pixel of an enemy frame, or of an effect that should stay inside its
// frame, lies on the frame's edge.
#include "assetFiles.hpp"
#include "framePixels.hpp"

#include "tools/assetgen/catalogue.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace assettest;

namespace {

// A pixel this opaque or more counts as drawn (about 3 %: faint glows included).
constexpr int DRAWN_ALPHA = 8;

// Sheets whose drawings are meant to reach their frame's edges: bolts running from enemy to enemy or from
// the sky, the pointing mark that starts at full frame size, and the portal. The arrows run tip to tail
// through their frames, the fortifications span the field, and the archer is cut to its fixed band.
const std::set<std::string> REACHES_ITS_EDGE = {
    "chain_lightning", "lightning", "pointing_effect", "portal", "hero", "regular_arrow", "fire_arrow",
    "ice_arrow", "lightning_arrow", "poison_arrow", "wall", "wall_with_damage", "fence", "entanglement"};

Picture blank(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.pixels.resize(static_cast<size_t>(w * h));
    return p;
}

TEST(FrameEdges, AFrameThatTouchesItsEdgeIsFound) {
    Picture frame = blank(10, 8);
    frame.at(4, 3) = {200, 50, 50, 255};
    EXPECT_TRUE(touchedEdges(frame, DRAWN_ALPHA).empty());
    frame.at(9, 5) = {200, 50, 50, 255};
    EXPECT_EQ(touchedEdges(frame, DRAWN_ALPHA), std::vector<std::string>{"right"});
    frame.at(0, 0) = {0, 0, 0, 128};
    EXPECT_EQ(touchedEdges(frame, DRAWN_ALPHA), (std::vector<std::string>{"left", "right", "top"}));
    // A faint fringe below the threshold does not count.
    Picture faint = blank(10, 8);
    faint.at(3, 7) = {255, 255, 255, DRAWN_ALPHA - 1};
    EXPECT_TRUE(touchedEdges(faint, DRAWN_ALPHA).empty());
}

TEST(FrameEdges, TheUntrimmedFramePutsTheTrimmedPixelsBackInPlace) {
    // A 4 x 3 sheet holding a 2 x 2 trimmed rectangle at (1, 1); in its 6 x 5 frame it sat at (4, 3),
    // so its right column lies on the frame's right edge and its bottom row on the bottom edge.
    Picture sheet = blank(4, 3);
    for (int y = 1; y < 3; ++y)
        for (int x = 1; x < 3; ++x) sheet.at(x, y) = {10, 20, 30, 255};
    const FrameRecord record{"f", 1, 1, 2, 2, 4, 3, 6, 5};
    const Picture frame = untrimmedFrame(sheet, record);
    ASSERT_EQ(frame.width, 6);
    ASSERT_EQ(frame.height, 5);
    EXPECT_EQ(frame.at(4, 3).a, 255);
    EXPECT_EQ(frame.at(3, 3).a, 0);
    EXPECT_EQ(touchedEdges(frame, DRAWN_ALPHA), (std::vector<std::string>{"right", "bottom"}));
    const FrameRecord inside{"g", 1, 1, 2, 2, 2, 1, 6, 5};
    EXPECT_TRUE(touchedEdges(untrimmedFrame(sheet, inside), DRAWN_ALPHA).empty());
}

std::vector<std::string> sheetsThatStayInside() {
    std::vector<std::string> names;
    for (const auto& s : assetgen::ANIMATION_SHEETS)
        if (!REACHES_ITS_EDGE.contains(std::string(s.name))) names.push_back(std::string(s.name));
    return names;
}

class SheetFrames : public ::testing::TestWithParam<std::string> {};

TEST_P(SheetFrames, NoDrawnPixelLiesOnAFrameEdge) {
    const std::string module = "animation_" + GetParam();
    const auto doc = loadJson(assetDir() / (module + ".json"));
    const auto image = loadPicture(assetDir() / (module + ".png"));
    ASSERT_TRUE(doc && image) << module << " missing or unreadable";
    int touching = 0;
    std::string examples;
    const auto records = frameRecords(*doc);
    for (const auto& record : records) {
        const auto edges = touchedEdges(untrimmedFrame(*image, record), DRAWN_ALPHA);
        if (edges.empty()) continue;
        if (++touching <= 6) {
            examples += " " + record.name + " (";
            for (size_t i = 0; i < edges.size(); ++i) examples += (i ? "," : "") + edges[i];
            examples += ")";
        }
    }
    EXPECT_EQ(touching, 0) << touching << " of " << records.size() << " frames touch an edge:" << examples;
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetFrames, ::testing::ValuesIn(sheetsThatStayInside()),
                         [](const auto& info) { return info.param; });

}  // namespace
