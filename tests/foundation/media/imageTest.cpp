/*
 * Checks how pictures, font glyphs and whole texts are built from the loaded sheets. A file name
 * or character is looked up in a sheet's frameInfo, which gives the frame to show; a failed lookup
 * logs an error and still yields something visible. Texts go one step further: the string is split
 * into UTF-8 characters, each of them except the space becomes a glyph, and the finished group is
 * centred. The fixture supplies the loaded sheets and the captured log lines that errorsWith()
 * searches.
 */
#include "tests/foundation/mediaFixture.hpp"

#include "game/foundation/alphabet.hpp"

#include "engine/display/image.hpp"
#include "engine/display/sprite.hpp"
#include "engine/display/text.hpp"

#include <string>
#include <vector>

namespace velmar {
namespace {

class ImageTest : public testing::MediaFixture {};

TEST_F(ImageTest, ImgShowsTheFrameOfTheStaticSheetByFileName) {
    const auto image = VELMAR.img("blank_button.jpg");
    ASSERT_EQ(image->sheet(), VELMAR.staticImageSheet.img);
    EXPECT_EQ(image->frame(), VELMAR.staticImageSheet.description.frameInfo.at("blank_button.jpg"));
    EXPECT_FLOAT_EQ(image->width(), 180);
    EXPECT_FLOAT_EQ(image->height(), 44);
    EXPECT_FALSE(image->isPlaceholder());
    EXPECT_EQ(errorsWith("Frame not found"), 0);
}

TEST_F(ImageTest, MissingFrameLogsAndShowsAPlaceholder) {
    const auto image = VELMAR.img("no_such_picture.png");
    EXPECT_EQ(errorsWith("Frame not found for name: no_such_picture.png"), 1);
    // The caller still gets an image with a real width, so layout code can go on using it.
    EXPECT_TRUE(image->isPlaceholder());
    EXPECT_GT(image->width(), 0);
}

TEST_F(ImageTest, ImgWithASizeDrawsTheSeparateFile) {
    // Giving a size switches from the shared sheet to a file of its own, which is why the image
    // has no sheet.
    const auto image = VELMAR.img("logo.jpg", 50, 60);
    EXPECT_EQ(image->sheet(), nullptr);
    EXPECT_FALSE(image->isPlaceholder());
    EXPECT_FLOAT_EQ(image->width(), 50);
    EXPECT_FLOAT_EQ(image->height(), 60);
}

TEST_F(ImageTest, ImgInfoGivesTheIndexAndTheRecordOfTheGivenDescription) {
    const auto info = VELMAR.imgInfo("popup_ok.png", VELMAR.staticImageSheet.description);
    EXPECT_EQ(info.index, VELMAR.staticImageSheet.description.frameInfo.at("popup_ok.png"));
    ASSERT_TRUE(info.frame.has_value());
    EXPECT_DOUBLE_EQ(info.frame->width, 72);
    EXPECT_DOUBLE_EQ(info.frame->height, 34);

    // An unknown name gives index 0 and no record, so the record must be tested before a size is
    // read from it.
    const auto missing = VELMAR.imgInfo("nothing.png", VELMAR.staticImageSheet.description);
    EXPECT_EQ(missing.index, 0u);
    EXPECT_FALSE(missing.frame.has_value());
    EXPECT_EQ(errorsWith("Frame not found for name: nothing.png"), 1);
}

TEST_F(ImageTest, SheetsAreLoadedAndTheFontIsKeyedByCharacters) {
    const auto& font = VELMAR.bitmapFontSheet.description.frameInfo;
    EXPECT_EQ(font.size(), 71u);
    struct Case {
        std::string character;
        std::size_t frame;
    };
    // Frames run in blocks: "!" is 1, A to Z are 2 to 27, a to z are 28 to 53, and the 18 Polish
    // letters fill 54 to 71. The cases sit mostly at the block edges, where a shifted order would
    // show.
    for (const Case& c : std::vector<Case>{{"!", 1}, {"A", 2}, {"Z", 27}, {"a", 28}, {"z", 53}, {"Ó", 54},
                                           {"ó", 55}, {"ą", 57}, {"Ł", 62}, {"ż", 71}}) {
        ASSERT_EQ(font.count(c.character), 1u) << c.character;
        EXPECT_EQ(font.at(c.character), c.frame) << c.character;
    }
    EXPECT_EQ(VELMAR.bitmapFontSheet.img->frameCount(), 71u);
}

TEST(FontCharacter, FileNamesBecomeTheirCharacter) {
    struct Case {
        std::string file, character;
    };
    // A trailing underscore marks the small letter and is dropped together with the extension. It
    // keeps "a_" and "A" apart even where file names ignore case.
    for (const Case& c : std::vector<Case>{{"!.png", "!"}, {"A.psd", "A"}, {"a_.psd", "a"}, {"ż_.psd", "ż"},
                                           {"Ż.psd", "Ż"}}) {
        EXPECT_EQ(fontCharacter(c.file), c.character) << c.file;
    }
}

TEST_F(ImageTest, FontGlyphIsAOneFrameLoopingSprite) {
    const auto glyph = VELMAR.font("G");
    EXPECT_EQ(glyph->sequence(), "Alphabet");
    EXPECT_EQ(glyph->numFrames(), 1u);
    EXPECT_EQ(glyph->sheetFrame(), VELMAR.bitmapFontSheet.description.frameInfo.at("G"));
    EXPECT_DOUBLE_EQ(glyph->height(), 31);

    // The font has no digits, so the glyph falls back to frame 1, the exclamation mark.
    const auto unknown = VELMAR.font("7");
    EXPECT_EQ(unknown->sheetFrame(), 1u);
    EXPECT_EQ(errorsWith("Frame not found for name: 7"), 1);
}

// ---- alphabet ----

// The characters the glyphs show (frame 1 is "!").
std::vector<std::string> glyphNames(const engine::Group& group) {
    std::vector<std::string> out;
    for (const auto& child : group.children()) {
        // The cast is valid only because newText() puts nothing but sprites into its group.
        const auto& glyph = static_cast<const engine::Sprite&>(*child);
        // The frame is looked at before the name, so a character that fell back is reported as
        // what the screen shows.
        out.push_back(glyph.sheetFrame() == 1 ? "!" : child->name);
    }
    return out;
}

TEST_F(ImageTest, NewTextMakesOneGlyphPerCharacter) {
    struct Case {
        std::string text;
        std::vector<std::string> glyphs;
    };
    // Polish letters take two bytes each, so "żółć" is eight bytes but four glyphs. Spaces move
    // the pen and make no glyph.
    for (const Case& c : std::vector<Case>{
             {"Gra", {"G", "r", "a"}},
             {"żółć", {"ż", "ó", "ł", "ć"}},
             {"Łąka", {"Ł", "ą", "k", "a"}},
             {"a  b", {"a", "b"}},
         }) {
        const auto group = alphabet::newText({c.text});
        EXPECT_EQ(glyphNames(*group), c.glyphs) << c.text;
    }
    EXPECT_EQ(errorsWith(""), 0);
}

TEST_F(ImageTest, WordsAreTenUnitsApartUnscaledAndGlyphsScaled) {
    // The numbers after the text are the position and the two scales.
    const auto one = alphabet::newText({"a b", 0, 0, 2, 2});
    ASSERT_EQ(one->numChildren(), 2u);
    const auto& a = *one->child(0);
    const auto& b = *one->child(1);
    EXPECT_FLOAT_EQ(a.xScale, 2);
    // The right edge of "a" uses its doubled width, yet the gap stays 10: scaling applies to
    // glyphs and not to spaces.
    EXPECT_FLOAT_EQ(b.x - (a.x + a.width() * 2), 10);

    const auto two = alphabet::newText({"a  b"});
    const auto& a2 = *two->child(0);
    const auto& b2 = *two->child(1);
    // Each space adds its own 10, so two give 20.
    EXPECT_FLOAT_EQ(b2.x - (a2.x + a2.width()), 20);
}

TEST_F(ImageTest, NewTextIsCentredOnItsOriginAtTheGivenPoint) {
    const auto group = alphabet::newText({"Velmar", 100, 50});
    const auto box = group->bounds();
    EXPECT_NEAR(box.x + box.w / 2, 0, 0.01);
    EXPECT_NEAR(box.y + box.h / 2, 0, 0.01);
    // The first glyph's left middle stays at the pen's start.
    const auto& first = *group->child(0);
    // Centring shifts the glyphs and moves the group by the opposite amount. If the first glyph
    // ends up at -40, the group stands at 140, and the sum is still the requested 100.
    EXPECT_NEAR(group->x + first.x, 100, 0.01);
    EXPECT_NEAR(group->y + first.y, 50, 0.01);
}

TEST_F(ImageTest, UnknownAndBrokenCharactersShowAsExclamationWithAnError) {
    struct Case {
        std::string label;
        std::string text;
        std::vector<std::string> glyphs;
        std::string error;
    };
    // The first two cases are valid characters without a frame. The others are broken bytes, each
    // of which becomes its own "!": the two leading bytes of "€" give two of them, and so does the
    // overlong pair.
    for (const Case& c : std::vector<Case>{
             {"digit", "a1", {"a", "!"}, "Frame not found for name: 1"},
             {"three-byte unknown", "€a", {"!", "a"}, "Frame not found for name: €"},
             {"cut at the end", "a\xC5", {"a", "!"}, "Broken UTF-8"},
             {"stray continuation", "\x80z", {"!", "z"}, "Broken UTF-8"},
             {"overlong", "\xC0\xAF", {"!", "!"}, "Broken UTF-8"},
             {"cut three-byte", "\xE2\x82", {"!", "!"}, "Broken UTF-8"},
         }) {
        lines.clear();
        const auto group = alphabet::newText({c.text});
        EXPECT_EQ(glyphNames(*group), c.glyphs) << c.label;
        // At least one, because a text with several broken bytes may log several times.
        EXPECT_GE(errorsWith(c.error), 1) << c.label;
    }
}

TEST(AlphabetCharacters, DecodingNeverReadsPastTheEnd) {
    // Every prefix of a text of multi-byte characters decodes to whole characters or "!".
    const std::string text = "ż€\xF0\x9F\x99\x82";
    // The text is 2 + 3 + 4 = 9 bytes long. A cut view has the remaining bytes right behind it and
    // no terminator, so the decoder has to go by the length alone.
    for (std::size_t n = 0; n <= text.size(); ++n) {
        const auto chars = alphabet::characters(std::string_view(text.data(), n));
        std::size_t bytes = 0;
        // A "!" stands for one broken byte, so the sum must equal n. With n = 4 that is "ż" and
        // two bytes of "€": 2 + 1 + 1.
        for (const auto& c : chars) bytes += c == "!" ? 1 : c.size();
        EXPECT_EQ(bytes, n) << n;
    }
    EXPECT_EQ(alphabet::characters(text), (std::vector<std::string>{"ż", "€", "\xF0\x9F\x99\x82"}));
}

} // namespace
} // namespace velmar
