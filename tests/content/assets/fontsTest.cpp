// The font table maps the game's font names to installed font files, and the title font, from which the
// bitmap font is drawn, has every letter the game writes in Polish.
#include "assetFiles.hpp"

#include "tools/assetgen/catalogue.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

std::optional<nlohmann::json> fontTable() { return assettest::loadJson(std::filesystem::path(VELMAR_DATA_DIR) / "fonts.json"); }

// The code point of a one-character UTF-8 string (one or two bytes).
char32_t codePoint(const std::string& s) {
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return b0;
    return static_cast<char32_t>(((b0 & 0x1f) << 6) | (static_cast<unsigned char>(s[1]) & 0x3f));
}

TEST(Fonts, EveryGameFontNameMapsToAnInstalledFile) {
    const auto table = fontTable();
    ASSERT_TRUE(table) << "data/fonts.json missing or broken";
    for (const char* name : {"Roboto-Regular", "EngrvrsOldEngEU-Normal", "system"}) {
        ASSERT_TRUE(table->contains(name)) << name;
        const std::string file = (*table)[name].value("file", "");
        EXPECT_TRUE(std::filesystem::exists(file)) << name << " -> " << file;
    }
}

TEST(Fonts, TitleFontHasEveryGlyphOfTheBitmapFont) {
    const auto table = fontTable();
    ASSERT_TRUE(table);
    const std::string file = (*table)["EngrvrsOldEngEU-Normal"].value("file", "");
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::unique_ptr<FT_LibraryRec_, void (*)(FT_Library)> libraryGuard(library, [](FT_Library l) { FT_Done_FreeType(l); });
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0) << file;
    std::unique_ptr<FT_FaceRec_, void (*)(FT_Face)> faceGuard(face, [](FT_Face f) { FT_Done_Face(f); });
    const auto glyphs = assetgen::fontGlyphKeys();
    ASSERT_EQ(glyphs.size(), 71u);
    for (const auto& g : glyphs) EXPECT_NE(FT_Get_Char_Index(face, codePoint(g.character)), 0u) << g.character;
}

}  // namespace
