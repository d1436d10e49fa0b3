/*
 * Describes the gold bitmap font's sheet, one frame per glyph. The font path is looked up in a
 * JSON table once and then cached; a probe context measures each glyph to fix its frame width, and
 * a painter stored in the frame draws the glyph when it is called. Measuring and painting must use
 * the same font and size, or glyphs would not fit their frames.
 */
#include "tools/assetgen/fontSheet.hpp"

#include "tools/assetgen/canvas.hpp"
#include "tools/assetgen/catalogue.hpp"
#include "tools/assetgen/palette.hpp"

#include "engine/data/dataFile.hpp"
#include "engine/data/fields.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <iostream>

namespace assetgen {

namespace {
constexpr double GLYPH_SIZE = 25;     // em size in content units
constexpr double GLYPH_BASELINE = 24; // from the glyph frame's top
constexpr double GLYPH_MARGIN = 2;    // room for the outline on each side
}  // namespace

// Failures are printed to stderr; the caller sees only an empty string.
std::string fontFile(const std::filesystem::path& dataDir, const std::string& fontName) {
    const auto doc = engine::data::readDataObject(dataDir / "fonts.json");
    if (!doc) {
        std::cerr << "assetgen: " << doc.error() << "\n";
        return {};
    }
    engine::data::Faults faults([](const std::string& line) { std::cerr << "assetgen: " << line << "\n"; });
    return engine::data::Fields(faults, "fonts.json", *doc).sub(fontName).text("file").value_or("");
}

std::string titleFontFile(const std::filesystem::path& dataDir) {
    // Initialised once, so the first call's dataDir decides the result, even an empty one, and
    // later calls ignore their argument.
    static const std::string file = fontFile(dataDir, "EngrvrsOldEngEU-Normal");
    return file;
}

SheetSpec fontSheetSpec(const std::filesystem::path& dataDir) {
    const std::string font = titleFontFile(dataDir);
    if (font.empty()) std::cerr << "assetgen: no title font in " << (dataDir / "fonts.json") << "\n";
    SheetSpec spec;
    spec.module = "animation_font";
    spec.targetWidth = 685;
    spec.writeNames = false;
    // Used only for measuring, so its size does not matter.
    Surface probe = newSurface(4, 4);
    Context pc = newContext(probe);
    if (!setFontFile(pc.get(), font, GLYPH_SIZE))
        std::cerr << "assetgen: cannot open the title font " << font << "; using a fallback serif\n";
    for (const auto& glyph : fontGlyphKeys()) {
        cairo_text_extents_t ext;
        cairo_text_extents(pc.get(), glyph.character.c_str(), &ext);
        FrameSpec fs;
        fs.key = glyph.key;
        fs.name = glyph.key;
        // Rounded up so the right margin is never cut: an advance of 13.3 gives 17.3, hence 18.
        fs.width = static_cast<int>(std::ceil(ext.x_advance + 2 * GLYPH_MARGIN));
        fs.height = FONT_GLYPH_HEIGHT;
        const std::string ch = glyph.character;
        // Captures copies because the painter outlives this function's locals.
        fs.paint = [ch, font](cairo_t* cr, double, double) {
            setFontFile(cr, font, GLYPH_SIZE);
            cairo_move_to(cr, GLYPH_MARGIN, GLYPH_BASELINE);
            cairo_text_path(cr, ch.c_str());
            // The fill below consumes the current path, so a copy is kept for the final highlight
            // stroke.
            cairo_path_t* path = cairo_copy_path(cr);
            // Dark engraved edge, then a gold face lit from above.
            cairo_set_line_width(cr, 2.4);
            setColor(cr, hex(0x2a1606));
            cairo_stroke_preserve(cr);
            // With the baseline at 24, the gradient runs from y = 5 down to y = 28.
            cairo_pattern_t* p = cairo_pattern_create_linear(0, GLYPH_BASELINE - 19, 0, GLYPH_BASELINE + 4);
            cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.96, 0.70);
            cairo_pattern_add_color_stop_rgb(p, 0.45, 0.96, 0.76, 0.26);
            cairo_pattern_add_color_stop_rgb(p, 1, 0.62, 0.36, 0.08);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            cairo_append_path(cr, path);
            cairo_path_destroy(path);
            cairo_set_line_width(cr, 0.6);
            setColor(cr, hex(0xfff4c0, 0.5));
            cairo_stroke(cr);
        };
        spec.frames.push_back(std::move(fs));
    }
    return spec;
}

}  // namespace assetgen
