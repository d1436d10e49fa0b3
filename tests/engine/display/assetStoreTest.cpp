/*
 * Checks how the asset store finds pictures and fonts and what it gives when they are missing.
 * Pictures are written into a temporary folder and read back through the store, and images made
 * from them take their size in content units, not pixels. Text is measured in fonts from the
 * game's table, with the system font standing in for names it lacks. Problems are logged to
 * standard output, so the tests capture it around calls that should report one.
 */
#include "engine/display/assetStore.hpp"
#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/text.hpp"

#include "testPictures.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing_pictures::TempFolder;

// Fonts are read from the system's DejaVu folder, so the machine running the tests needs them
// installed there.
const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kSerif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

TEST(AssetStore, HdpiPicturesAreUsedWhereTheyExistAndDrawnAtTheSameContentSize) {
    TempFolder folder;
    folder.writePng("both.png", 20, 10, {255, 0, 0, 255});
    folder.writePng("both-hdpi.png", 30, 15, {0, 255, 0, 255});
    folder.writePng("base.png", 8, 6, {0, 0, 255, 255});
    struct Case {
        const char* suffix;
        float scale;
        const char* file;
        int pixelWidth;
        float contentWidth;
    };
    // The 30 pixels of both-hdpi.png over the scale 1.5 give 20, the base picture's size. base.png
    // has no such variant, so its 8 pixels are taken at scale 1 and not shrunk to 5.33.
    for (const Case c : {Case{"", 1.0f, "both.png", 20, 20}, Case{"-hdpi", 1.5f, "both.png", 30, 20},
                         Case{"-hdpi", 1.5f, "base.png", 8, 8}}) {
        AssetStore store({.assetDir = folder.path(), .imageSuffix = c.suffix, .imageScale = c.scale});
        const auto bitmap = store.image(c.file);
        ASSERT_TRUE(bitmap) << c.file;
        EXPECT_EQ(bitmap->pixelWidth(), c.pixelWidth) << c.file << c.suffix;
        EXPECT_FLOAT_EQ(bitmap->contentWidth(), c.contentWidth) << c.file << c.suffix;
        // Compares pointers: the second request gives the same bitmap.
        EXPECT_EQ(store.image(c.file), bitmap) << "cached";
        EXPECT_FLOAT_EQ(Image::create(store, c.file)->width(), c.contentWidth);
    }
}

TEST(AssetStore, AMissingPictureLogsAndGivesAPlaceholderOfTheAskedSize) {
    TempFolder folder;
    AssetStore store({.assetDir = folder.path()});
    ::testing::internal::CaptureStdout();
    const auto image = Image::create(store, "nothing_here.png", 33, 44);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("nothing_here.png"), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR"), std::string::npos) << log;
    EXPECT_TRUE(image->isPlaceholder());
    EXPECT_FLOAT_EQ(image->width(), 33);
    EXPECT_FLOAT_EQ(image->height(), 44);
    // A mask has no placeholder; the caller gets null and must check for it.
    EXPECT_EQ(Mask::create(store, "nothing_here.png"), nullptr);
}

TEST(AssetStore, FontsComeFromTheGamesTableAndUnknownNamesUseTheSystemFont) {
    auto store = std::make_shared<AssetStore>(AssetSettings{.fonts = {{"Serif", kSerif}}, .systemFont = kSans});
    const auto width = [&](const char* font) {
        return Text::create(store, {.text = "Hamburgefonstiv żółć", .font = font, .fontSize = 20})->width();
    };
    ::testing::internal::CaptureStdout();
    const float unknown = width("NoSuchFont");
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("NoSuchFont"), std::string::npos);
    EXPECT_GT(width(""), 100.0f);
    EXPECT_FLOAT_EQ(unknown, width(""));
    // A different width shows that the table's font is really used.
    EXPECT_NE(width("Serif"), width(""));

    // A table entry whose file is gone falls back too, without a crash.
    store->setFonts({{"Broken", "/nonexistent/font.ttf"}});
    ::testing::internal::CaptureStdout();
    EXPECT_FLOAT_EQ(width("Broken"), width(""));
    ::testing::internal::GetCapturedStdout();
}

} // namespace
} // namespace engine
