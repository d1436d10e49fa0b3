/*
 * Parses sheet descriptions from JSON text and from files, and checks that each attempt yields
 * either a description or an error text. A description carries the frames with their content size
 * in spriteInfo and a map from file names to frame numbers in frameInfo. Both go into
 * ImageSheet::create together with a bitmap, and the sheet then finds frames by either kind of
 * name. Placeholder bitmaps stand in for real pictures there, and their size limits are checked as
 * well.
 */
#include "engine/display/sheetDescription.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace engine {
namespace {

TEST(SheetDescription, ReadsFramesTrimAndFrameInfo) {
    const auto result = parseSheetDescription(R"({
        "spriteInfo": {
            "frames": [
                {"name": "chain_lightning_01", "x": 408, "y": 8, "width": 182, "height": 260,
                 "sourceX": 16, "sourceY": 0, "sourceWidth": 229, "sourceHeight": 259},
                {"x": 1, "y": 2, "width": 10, "height": 31, "sourceY": 2.5}
            ],
            "sheetContentWidth": 936, "sheetContentHeight": 336
        },
        "frameInfo": {"chain_lightning_01.png": 1, "!.png": 2}
    })");
    // Stops on failure, because the description is dereferenced next and exists only on success.
    ASSERT_TRUE(result) << result.error();
    const SheetDescription& d = *result;
    ASSERT_EQ(d.spriteInfo.frames.size(), 2u);
    const SheetFrame& f = d.spriteInfo.frames[0];
    EXPECT_EQ(f.name, "chain_lightning_01");
    EXPECT_DOUBLE_EQ(f.x, 408);
    // The untrimmed size wins over the stored width of 182.
    EXPECT_DOUBLE_EQ(f.fullWidth(), 229);
    // A source height one below the stored 260 is taken as given.
    EXPECT_DOUBLE_EQ(f.fullHeight(), 259);
    const SheetFrame& g = d.spriteInfo.frames[1];
    EXPECT_DOUBLE_EQ(g.sourceY, 2.5);
    EXPECT_DOUBLE_EQ(g.fullWidth(), 10) << "no source size: untrimmed";
    EXPECT_DOUBLE_EQ(d.spriteInfo.sheetContentWidth, 936);
    // The key matches no frame name; it is accepted because its number, counted from 1, lies
    // within the two frames.
    EXPECT_EQ(d.frameInfo.at("!.png"), 2u);
}

TEST(SheetDescription, BrokenInputGivesAnErrorValue) {
    // Besides malformed JSON and wrong types, these cover a frame without height, a number given
    // as a string, a negative width, and a frameInfo entry pointing at frame 2 of a sheet that has
    // one.
    for (const char* text : {
             "", "{", "[]", R"({"spriteInfo": 3})", R"({"spriteInfo": {"frames": {}}})",
             R"({"spriteInfo": {"frames": [{"x": 1, "y": 2, "width": 3}]}})",
             R"({"spriteInfo": {"frames": [{"x": "1", "y": 2, "width": 3, "height": 4}]}})",
             R"({"spriteInfo": {"frames": [{"x": 1, "y": 2, "width": -3, "height": 4}]}})",
             R"({"spriteInfo": {"frames": [{"x": 1, "y": 2, "width": 3, "height": 4}]}, "frameInfo": {"a.png": 2}})",
             R"({"spriteInfo": {"frames": [], "sheetContentWidth": "wide"}})",
         }) {
        const auto result = parseSheetDescription(text);
        EXPECT_FALSE(result) << text;
        EXPECT_FALSE(result.error().empty()) << text;
    }
}

TEST(SheetDescription, AMissingFileIsAnError) {
    const auto result = loadSheetDescription("/nonexistent/animation_none.json");
    EXPECT_FALSE(result);
    // The message names the file, so a failed load can be traced.
    EXPECT_NE(result.error().find("animation_none.json"), std::string::npos);
}

TEST(SheetDescription, SizesPastTheLargestSheetAreRefusedNamingTheField) {
    // Built from the source folder, so the working directory does not matter.
    const auto file = std::filesystem::path(VELMAR_SOURCE_DIR) / "tests/engine/display/fixtures/animation_huge.json";
    const auto result = loadSheetDescription(file);
    ASSERT_FALSE(result);
    // The whole text is fixed: file name without its folder, path of the field, then the allowed
    // range.
    EXPECT_EQ(result.error(), "animation_huge.json: spriteInfo.sheetContentWidth: must be a number from 0 to 4096");
}

TEST(Placeholder, KeepsItsContentSizeWithinBoundsAndFewPixels) {
    // The ceiling is 1024 pixels at 16 units each, 16384 units. Infinity and 1e12 are cut to it,
    // while NaN and negative sizes become 1. A height of 3 may be rounded up to 16, which is 13
    // off and within the tolerance.
    const struct {
        float width, height;
        float contentWidth, contentHeight;
        float within; // a stand-in held at 1/16 density rounds each side up to 16 units
    } cases[] = {
        {8, 4, 8, 4, 0},
        {20000, 20000, 16384, 16384, 16},
        {1e12f, 3, 16384, 3, 16},
        {std::numeric_limits<float>::quiet_NaN(), -5, 1, 1, 0},
        {std::numeric_limits<float>::infinity(), 2048, 16384, 2048, 16},
    };
    for (const auto& c : cases) {
        const auto bitmap = Bitmap::placeholder(c.width, c.height);
        // The pixel and content sizes are worth checking only when a surface was made.
        ASSERT_TRUE(bitmap->surface()) << c.width;
        EXPECT_LE(bitmap->pixelWidth(), 1024) << c.width;
        EXPECT_LE(bitmap->pixelHeight(), 1024) << c.width;
        EXPECT_NEAR(bitmap->contentWidth(), c.contentWidth, c.within) << c.width;
        EXPECT_NEAR(bitmap->contentHeight(), c.contentHeight, c.within) << c.width;
    }
}

TEST(ImageSheetLookup, FindsFramesByNameOrFileName) {
    SheetDescription d;
    d.spriteInfo.frames = {{"a", 0, 0, 4, 4}, {"b", 4, 0, 4, 4}};
    d.spriteInfo.sheetContentWidth = 8;
    // Only b has a file name entry; a is found by its frame name alone.
    d.frameInfo = {{"b.png", 2}};
    const auto sheet = ImageSheet::create(Bitmap::placeholder(8, 4), d.spriteInfo, d.frameInfo);
    EXPECT_EQ(sheet->frameIndex("a"), 1u);
    EXPECT_EQ(sheet->frameIndex("b.png"), 2u);
    // An unknown name gives an empty result, not an index.
    EXPECT_FALSE(sheet->frameIndex("c"));
    // Valid indices are 1 and 2; both neighbours give null, so index 0 does not mean the first
    // frame.
    EXPECT_EQ(sheet->frame(3), nullptr);
    EXPECT_EQ(sheet->frame(0), nullptr);
}

} // namespace
} // namespace engine
