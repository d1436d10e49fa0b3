/*
 * Loads the generated sheets with their descriptions and lays their frames out on labelled PNG
 * pages. The entry point turns frames into cells, either one per stored frame or one per step of a
 * sequence; the page writer then places the cells, makes the page tall enough and runs each cell's
 * draw function. Those functions hold the address of their sheet, so a sheet has to stay in place
 * until its page is written. The scale is shared through one variable that must be set before the
 * first page. Separate picture files are painted afresh instead of being loaded.
 */
#include "tools/assetgen/contactSheet.hpp"

#include "tools/assetgen/canvas.hpp"
#include "tools/assetgen/catalogue.hpp"
#include "tools/assetgen/fontSheet.hpp"
#include "tools/assetgen/palette.hpp"
#include "tools/assetgen/pictureArt.hpp"

#include "engine/data/dataFile.hpp"
#include "engine/data/fields.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

namespace {

// x, y, w and h locate the trimmed picture in the sheet image; sx and sy say where it sits inside
// the untrimmed frame of sw by sh. The field order matters, because loadSheet fills the struct by
// position.
struct Frame {
    std::string name;
    double x, y, w, h, sx, sy, sw, sh;
};

struct Sheet {
    Surface image;
    std::vector<Frame> frames;  // stored order
};

// The output is touched only after the description and the image have both been read, so an
// earlier failure leaves it as it was. A field without a value becomes 0 or an empty name and the
// loop carries on; a recorded fault still makes the result false, although the output is filled by
// then.
bool loadSheet(const std::filesystem::path& dir, const std::string& module, Sheet* out) {
    const auto doc = engine::data::readDataObject(dir / (module + ".json"));
    if (!doc) return false;
    engine::data::Faults faults;
    const auto frames = engine::data::Fields(faults, module + ".json", *doc).sub("spriteInfo").sub("frames");
    if (!frames.value().is_array()) return false;
    Surface image(cairo_image_surface_create_from_png((dir / (module + ".png")).c_str()));
    // Cairo reports a missing or unreadable PNG through an error surface, not a null pointer, so
    // the status has to be asked for.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return false;
    out->image = std::move(image);
    out->frames.clear();
    for (std::size_t i = 0; i < frames.value().size(); ++i) {
        const auto f = frames.child(frames.value()[i], "[" + std::to_string(i) + "]");
        const auto n = [&](const char* key) { return f.number(key).value_or(0); };
        out->frames.push_back({f.text("name").value_or(""), n("x"), n("y"), n("width"), n("height"), n("sourceX"),
                               n("sourceY"), n("sourceWidth"), n("sourceHeight")});
    }
    return faults.empty();
}

// x and y are the top left corner of the untrimmed frame on the page; the trimmed picture lands at
// its own offset inside it, so the frames of a sequence keep their alignment.
void drawFrame(cairo_t* cr, const Sheet& sheet, const Frame& f, double x, double y, double scale) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_rectangle(cr, f.sx, f.sy, f.w, f.h);
    cairo_clip(cr);
    // Shifts the whole sheet so that its pixel (x, y) falls on (sx, sy): with x = 100 and sx = 6
    // the sheet starts at -94. The clip above keeps the neighbouring frames out.
    cairo_set_source_surface(cr, sheet.image.get(), f.sx - f.x, f.sy - f.y);
    cairo_paint(cr);
    cairo_restore(cr);
}

// w and h are the size on the page, with the cell's own scale already applied. draw gets the
// cell's top left corner and must apply that same scale itself.
struct Cell {
    double w, h;
    std::string label;
    std::function<void(cairo_t*, double, double)> draw;
    bool newRow = false;  // start a new row before this cell
    bool caption = false; // a name in front of a row: text only, no frame
};

// In layout units: the page width, the height of one line of a name, and the space used both
// between cells and as the left margin.
constexpr double PAGE_WIDTH = 1100, LABEL = 11, GAP = 8;

// Only the surface size and the drawing context use this; cell positions and line breaks are the
// same at any scale.
double pageScale = 1.0;  // set by writeContactSheets for the run

// Measures with the font currently set on the context, so setFontFile must come first.
double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

// A frame's name broken after underscores into lines no wider than `width` (a piece wider than that keeps
// a line of its own).
std::vector<std::string> wrapLabel(cairo_t* cr, const std::string& label, double width) {
    std::vector<std::string> pieces;
    for (size_t from = 0; from < label.size();) {
        const size_t cut = label.find('_', from);
        // The underscore stays with the piece before it: "fire_arrow" gives "fire_" and "arrow",
        // so joined pieces spell the name again.
        const size_t to = cut == std::string::npos ? label.size() : cut + 1;
        pieces.push_back(label.substr(from, to - from));
        from = to;
    }
    std::vector<std::string> lines;
    for (const auto& piece : pieces) {
        if (!lines.empty() && textWidth(cr, lines.back() + piece) <= width) lines.back() += piece;
        else lines.push_back(piece);
    }
    return lines;
}

bool writePage(const std::filesystem::path& path, const std::string& heading, const std::vector<Cell>& cells) {
    const std::string font = fontFile(VELMAR_DATA_DIR, "Roboto-Regular");
    // Lay out first to learn the height: each frame gets its name below it, wrapped to the frame's width,
    // and a cell is widened to its longest line so that names never run into their neighbours.
    Surface scratch = newSurface(1, 1);
    Context measure = newContext(scratch);
    // Must be the font and size the names are drawn with further down, or the measured widths
    // would not hold.
    setFontFile(measure.get(), font, 8.5);
    std::vector<std::vector<std::string>> labels(cells.size());
    std::vector<double> widths(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        widths[i] = std::max(cells[i].w, 40.0);
        if (cells[i].caption) continue;
        labels[i] = wrapLabel(measure.get(), cells[i].label, widths[i]);
        // Wrapping used the width before this step, so the cell grows only when a single piece is
        // wider than it.
        for (const auto& l : labels[i]) widths[i] = std::max(widths[i], std::ceil(textWidth(measure.get(), l)));
    }
    std::vector<std::pair<double, double>> at(cells.size());
    double x = GAP, y = 40, rowH = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const double cw = widths[i];
        // A requested new row is skipped when the current one is still empty, which avoids a blank
        // row. For the width, cells of 260 start at 8, 276, 544 and 812; a fifth would start at
        // 1080 and end past 1100, so it wraps.
        if ((cells[i].newRow && x > GAP) || x + cw + GAP > PAGE_WIDTH) {
            x = GAP;
            y += rowH + GAP;
            rowH = 0;
        }
        at[i] = {x, y};
        x += cw + GAP;
        // The row is as high as its tallest cell including the name lines: a height of 62 with two
        // lines takes 84. One line is reserved even for captions, which have no wrapped lines.
        rowH = std::max(rowH, cells[i].h + LABEL * static_cast<double>(std::max<size_t>(1, labels[i].size())));
    }
    const double height = y + rowH + GAP * 2;
    Surface page = newSurface(static_cast<int>(PAGE_WIDTH * pageScale), static_cast<int>(height * pageScale));
    Context cr = newContext(page);
    // From here on everything is drawn in layout units, as measured above.
    cairo_scale(cr.get(), pageScale, pageScale);
    setColor(cr.get(), hex(0x2b2622));
    cairo_paint(cr.get());
    setFontFile(cr.get(), titleFontFile(), 22);
    cairo_move_to(cr.get(), GAP, 28);
    setColor(cr.get(), palette::GOLD_LIGHT);
    cairo_show_text(cr.get(), heading.c_str());
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto [cx, cy] = at[i];
        if (cells[i].caption) {
            setFontFile(cr.get(), font, 9.5);
            setColor(cr.get(), hex(0xf0d890));
            cairo_move_to(cr.get(), cx, cy + cells[i].h / 2 + 3);
            cairo_show_text(cr.get(), cells[i].label.c_str());
            continue;
        }
        // A light checker shows the untrimmed frame and what is transparent.
        for (double yy = 0; yy < cells[i].h; yy += 8)
            for (double xx = 0; xx < cells[i].w; xx += 8) {
                // Tiles are cut at the right and bottom edge: a width of 20 gives tiles of 8, 8
                // and 4. The checker covers the frame only, not the extra width a long name added.
                cairo_rectangle(cr.get(), cx + xx, cy + yy, std::min(8.0, cells[i].w - xx), std::min(8.0, cells[i].h - yy));
                setColor(cr.get(), (static_cast<int>(xx / 8 + yy / 8) % 2) ? hex(0x4a443e) : hex(0x3e3934));
                cairo_fill(cr.get());
            }
        cells[i].draw(cr.get(), cx, cy);
        // Set again for each cell, because captions use another size and the checker and the draw
        // function may leave another colour behind.
        setFontFile(cr.get(), font, 8.5);
        setColor(cr.get(), hex(0xe8e0d0));
        for (size_t l = 0; l < labels[i].size(); ++l) {
            // Text is placed by its baseline, so the first line sits 9 units below the frame and
            // the next one 11 further down.
            cairo_move_to(cr.get(), cx, cy + cells[i].h + LABEL * static_cast<double>(l + 1) - 2);
            cairo_show_text(cr.get(), labels[i][l].c_str());
        }
    }
    return writePng(page.get(), path);
}

// Judged by the longer side: up to 40 is doubled, above 300 is halved, and 41 to 300 stays as it
// is.
double cellScale(double w, double h) { return std::max(w, h) <= 40 ? 2.0 : (std::max(w, h) > 300 ? 0.5 : 1.0); }

// Keeps the stored order. Without names the cells are numbered from 1 in that order.
std::vector<Cell> sheetCells(const Sheet& sheet, bool useNames) {
    std::vector<Cell> cells;
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const Frame& f = sheet.frames[i];
        const double s = cellScale(f.sw, f.sh);
        const Sheet* sp = &sheet;
        cells.push_back({f.sw * s, f.sh * s, useNames ? f.name : std::to_string(i + 1),
                         [sp, f, s](cairo_t* cr, double x, double y) { drawFrame(cr, *sp, f, x, y, s); }});
    }
    return cells;
}

// Frames of an animation sheet in the order sequences address them (sorted by name, except the dark boss).
std::vector<Frame> sortedFrames(const Sheet& sheet, bool sort) {
    std::vector<Frame> frames = sheet.frames;
    // Compares character codes, so "hero-15" comes before "hero15". Frames with equal names keep
    // their stored order.
    if (sort) std::stable_sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.name < b.name; });
    return frames;
}

// Appends one sequence: a caption cell that starts a new row, then a cell for each position.
// Positions count from 1 into `frames`, which must already be in the order the sequence expects.
void sequenceRow(std::vector<Cell>& cells, const Sheet& sheet, const std::vector<Frame>& frames, const std::string& label,
                 const std::vector<int>& positions) {
    bool first = true;
    for (size_t k = 0; k < positions.size(); ++k) {
        // The caption depends on the first position being in range; without it no new row is
        // started. An empty sequence adds nothing.
        if (first && !positions.empty() && positions[0] >= 1 && positions[0] <= static_cast<int>(frames.size())) {
            // The sequence's name in its own cell, so that it never runs over the frame numbers.
            const Frame& f0 = frames[static_cast<size_t>(positions[0] - 1)];
            // The width is estimated from the length of the name: 16 characters need 86.4, while
            // up to 15 fit in the minimum of 84. The height is that of the first frame, which
            // centres the caption beside it.
            Cell name{std::max(84.0, 5.4 * static_cast<double>(label.size())), f0.sh * cellScale(f0.sw, f0.sh), label,
                      [](cairo_t*, double, double) {}};
            name.newRow = true;
            name.caption = true;
            cells.push_back(std::move(name));
        }
        const int pos = positions[k];
        // A position outside the sheet is left out, but the numbers go by step, so the gap shows
        // in the labels.
        if (pos < 1 || pos > static_cast<int>(frames.size())) continue;
        const Frame f = frames[static_cast<size_t>(pos - 1)];
        const double s = cellScale(f.sw, f.sh);
        const Sheet* sp = &sheet;
        // The frame is captured by value, since some callers pass a temporary list that is gone
        // before the page is drawn.
        Cell c{f.sw * s, f.sh * s, std::to_string(k + 1),
               [sp, f, s](cairo_t* cr, double x, double y) { drawFrame(cr, *sp, f, x, y, s); }};
        cells.push_back(std::move(c));
        first = false;
    }
}

// Consecutive positions: run(7, 20) gives 7 to 26, and a count of 0 gives an empty list.
std::vector<int> run(int start, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(start + i);
    return v;
}

}  // namespace

bool writeContactSheets(const std::filesystem::path& assetDir, const std::filesystem::path& pageDir, double scale) {
    pageScale = scale;
    // Each page is written before `ok` is looked at, so one failed page does not hold back the
    // later ones, yet the result stays false.
    bool ok = true;
    // Keyed by sheet name without the "animation_" prefix. A map keeps its elements in place when
    // lookups with [] insert more, which the addresses held by the cells rely on. Such an inserted
    // sheet has no frames and so yields no rows.
    std::map<std::string, Sheet> sheets;
    for (const auto& s : ANIMATION_SHEETS) {
        const std::string module = "animation_" + std::string(s.name);
        if (!loadSheet(assetDir, module, &sheets[std::string(s.name)])) {
            std::cerr << "assetgen: cannot read " << module << " from " << assetDir << "\n";
            return false;
        }
    }
    for (const auto& [name, sheet] : sheets)
        ok = writePage(pageDir / ("sheet_" + name + ".png"), "animation_" + name, sheetCells(sheet, true)) && ok;

    // Enemy kinds: thirteen sequences by the counter rule.
    for (const auto& kind : ENEMY_KINDS) {
        const std::string k(kind.name);
        std::vector<Cell> cells;
        const int a = kind.attackFrames, d = kind.deathFrames, m = kind.movementFrames, t = a + d + m;
        const char* variants[] = {"", "_fire", "_ice", "_poison"};
        for (int v = 0; v < 4; ++v) {
            const Sheet& sheet = sheets[kind.multisprite && v > 0 ? k + variants[v] : k];
            const auto frames = sortedFrames(sheet, true);
            // A multisprite kind starts at 1 in each variant's own sheet. Otherwise the variants
            // follow one another in one sheet: with 10 attack, 15 death and 20 movement frames t
            // is 45, so ice (v = 2) starts at 91, with death from 101 and movement from 116.
            const int base = kind.multisprite ? 1 : 1 + v * t;
            sequenceRow(cells, sheet, frames, std::string("attack") + variants[v], run(base, a));
            sequenceRow(cells, sheet, frames, std::string("death") + variants[v], run(base + a, d));
            sequenceRow(cells, sheet, frames, std::string("movement") + variants[v], run(base + a + d, m));
        }
        const Sheet& plain = sheets[k];
        // In a single sheet the freeze frame follows the four variant blocks, at 181 when t is 45.
        sequenceRow(cells, plain, sortedFrames(plain, true), "freeze", {kind.multisprite ? 56 : 4 * t + 1});
        ok = writePage(pageDir / ("sequences_" + k + ".png"), k + ": sequences in playing order", cells) && ok;
    }
    {
        const Sheet& boss = sheets["dark_boss"];
        const auto frames = sortedFrames(boss, false);
        std::vector<Cell> cells;
        // Each start is the previous start plus the previous count, from 1 up to the end of death
        // at 62. A changed count moves all the positions after it.
        sequenceRow(cells, boss, frames, "attack", run(1, 6));
        sequenceRow(cells, boss, frames, "attackFinish", run(7, 20));
        sequenceRow(cells, boss, frames, "attackRelease", run(27, 4));
        sequenceRow(cells, boss, frames, "charge1", run(31, 3));
        sequenceRow(cells, boss, frames, "charge2", run(34, 3));
        sequenceRow(cells, boss, frames, "charge3", run(37, 2));
        sequenceRow(cells, boss, frames, "charge4", run(39, 3));
        sequenceRow(cells, boss, frames, "charge5", run(42, 6));
        sequenceRow(cells, boss, frames, "death", run(48, 15));
        // The steps 63 to 66 play eight times before 67 to 70 close the sequence, 36 cells in all.
        std::vector<int> walk;
        for (int r = 0; r < 8; ++r)
            for (int f = 63; f <= 66; ++f) walk.push_back(f);
        for (int f = 67; f <= 70; ++f) walk.push_back(f);
        sequenceRow(cells, boss, frames, "movement", walk);
        // Both portal sequences reuse the walking frames 63 to 66, the second one backwards.
        sequenceRow(cells, boss, frames, "portal", {63, 64, 65, 66, 71, 72, 73, 74});
        sequenceRow(cells, boss, frames, "portalBack", {66, 65, 64, 63});
        sequenceRow(cells, boss, frames, "freeze", {75});
        ok = writePage(pageDir / "sequences_dark_boss.png", "dark_boss: sequences in playing order", cells) && ok;
    }
    {
        // The effects, the archer's aims, the arrows and the fortifications.
        std::vector<Cell> cells;
        const char* effects[] = {"fire", "lightning", "ice", "missile", "fireball", "money", "fire_drawing", "up_arrow",
                                 "left_arrow", "gold_arrow", "spawn_button", "pbar_circle", "portal", "pointing_effect",
                                 "chain_lightning", "hammer", "regular_arrow", "ice_arrow", "lightning_arrow",
                                 "poison_arrow", "fire_arrow", "wall", "wall_with_damage", "fence", "entanglement"};
        for (const char* e : effects) {
            const Sheet& s = sheets[e];
            const auto frames = sortedFrames(s, true);
            sequenceRow(cells, s, frames, e, run(1, static_cast<int>(frames.size())));
        }
        const Sheet& hero = sheets["hero"];
        const auto frames = sortedFrames(hero, true);
        // Names are paired with frames by position alone, two per aim: "hero" takes 1 and 2,
        // "hero-15" 3 and 4, "hero80" 17 and 18. The list must therefore follow the sorted order
        // of the sheet.
        const char* aims[] = {"hero", "hero-15", "hero-30", "hero-60", "hero-80", "hero15", "hero30", "hero60", "hero80"};
        for (int i = 0; i < 9; ++i) sequenceRow(cells, hero, frames, aims[i], run(1 + 2 * i, 2));
        ok = writePage(pageDir / "sequences_effects.png", "effects, archer, arrows and fortifications", cells) && ok;
    }
    {
        // The separate picture files, drawn again from their painters at a size that fits the page.
        std::vector<Cell> cells;
        for (const auto& row : IMAGE_NAMES) {
            if (row.placement != Placement::ImageFile) continue;
            // Fits the longer side into 260 and never enlarges: 520 x 260 is drawn at 0.5, as 260
            // x 130.
            const double s = std::min(1.0, 260.0 / std::max(row.width, row.height));
            const std::string name(row.name);
            const int w = row.width, h = row.height;
            cells.push_back({w * s, h * s, name, [name, w, h, s](cairo_t* cr, double x, double y) {
                                 cairo_save(cr);
                                 cairo_translate(cr, x, y);
                                 cairo_scale(cr, s, s);
                                 cairo_rectangle(cr, 0, 0, w, h);
                                 // Keeps whatever the painter draws beyond the picture's edges off
                                 // the neighbouring cells.
                                 cairo_clip(cr);
                                 pictureFilePainter(name, w, h)(cr, w, h);
                                 cairo_restore(cr);
                             }});
        }
        ok = writePage(pageDir / "pictures.png", "picture files", cells) && ok;
    }
    {
        Sheet ui;
        // Loaded only now, so a failure here leaves the pages written before it in the folder.
        if (!loadSheet(assetDir, "imagesheet_static", &ui)) return false;
        ok = writePage(pageDir / "interface.png", "imagesheet_static: every interface frame", sheetCells(ui, true)) && ok;
        Sheet font;
        if (!loadSheet(assetDir, "animation_font", &font)) return false;
        ok = writePage(pageDir / "sheet_font.png", "animation_font", sheetCells(font, false)) && ok;
    }
    return ok;
}

}  // namespace assetgen
