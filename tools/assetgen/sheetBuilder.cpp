/*
 * Turns painter callbacks into trimmed, packed image sheets with a JSON index, and into single
 * pictures. buildSheet draws a frame at scale 1 and again at 1.5, measures the trim on the scale 1
 * drawing, packs those rectangles once and copies both drawings into two sheets with the same
 * layout. Sheet positions and sizes are kept even in content units, because 1.5 times an even
 * number is whole and both sheets can then share one layout. The JSON lists frames in the order of
 * the spec, not in packing order. buildImageFile shares the two scales and the naming but skips
 * trimming and packing.
 */
#include "tools/assetgen/sheetBuilder.hpp"

#include "tools/assetgen/canvas.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <numeric>

namespace assetgen {

namespace {

constexpr int PADDING = 2;  // content units between packed frames, even so that the 1.5 layout stays whole

int roundUpEven(int v) { return (v + 1) / 2 * 2; }

// The trimmed rectangle may reach one unit past the full frame, and ends on an even unit.
int trimLimit(int size) { return (size + 1) / 2 * 2; }

// The surface is two units larger than the frame, then rounded up to whole pixels: a width of 33
// gives 35 pixels at scale 1 and 53 at scale 1.5, while the clip ends at 34 units, or 51 pixels.
Surface renderFrame(const FrameSpec& frame, double scale) {
    // One unit of slack on the right and bottom: a trimmed rectangle may reach one unit past the full frame.
    const int w = static_cast<int>(std::ceil((frame.width + 2) * scale));
    const int h = static_cast<int>(std::ceil((frame.height + 2) * scale));
    Surface surface = newSurface(w, h);
    Context cr = newContext(surface);
    cairo_scale(cr.get(), scale, scale);
    if (frame.trim) {
        cairo_rectangle(cr.get(), frame.trim->x, frame.trim->y, frame.trim->width, frame.trim->height);
        cairo_clip(cr.get());
    } else {
        cairo_rectangle(cr.get(), 0, 0, trimLimit(frame.width), trimLimit(frame.height));
        cairo_clip(cr.get());
    }
    if (frame.paint) frame.paint(cr.get(), frame.width, frame.height);
    cairo_surface_flush(surface.get());
    return surface;
}

struct Placement {
    int x = 0, y = 0;
};

// Shelf packing, tallest first; returns the placements in frame order and the sheet size.
std::vector<Placement> pack(const std::vector<Rect>& sizes, int targetWidth, int* sheetWidth, int* sheetHeight) {
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices rather than sizes, so that placements can be stored by frame number. The
    // stable sort keeps frames of equal size in spec order, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].height != sizes[b].height) return sizes[a].height > sizes[b].height;
        return sizes[a].width > sizes[b].width;
    });
    int width = targetWidth;
    // The widest frame plus padding on both sides must fit, otherwise the wrap test below would
    // also fail on a fresh shelf and the frame would stick out of the sheet.
    for (const auto& s : sizes) width = std::max(width, s.width + 2 * PADDING);
    width = roundUpEven(width);
    std::vector<Placement> placements(sizes.size());
    int x = PADDING, y = PADDING, shelfHeight = 0;
    for (size_t i : order) {
        const Rect& s = sizes[i];
        if (x + s.width + PADDING > width) {
            x = PADDING;
            y += shelfHeight + PADDING;
            shelfHeight = 0;
        }
        placements[i] = {x, y};
        x += roundUpEven(s.width) + PADDING;
        shelfHeight = std::max(shelfHeight, roundUpEven(s.height));
    }
    *sheetWidth = width;
    *sheetHeight = roundUpEven(y + shelfHeight + PADDING);
    return placements;
}

void blit(cairo_t* cr, cairo_surface_t* src, double srcX, double srcY, double dstX, double dstY, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, dstX, dstY, w, h);
    cairo_clip(cr);
    // The pattern origin is shifted so that the source point (srcX, srcY) lands on (dstX, dstY):
    // 10 going to 50 puts the origin at 40. The SOURCE operator copies alpha as it is instead of
    // blending.
    cairo_set_source_surface(cr, src, dstX - srcX, dstY - srcY);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

Rect visibleRect(cairo_surface_t* surface, int width, int height) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // Reads the pixel as a native 32-bit word with alpha in the top byte, so the surface
            // has to be ARGB32. An alpha of 3 or less counts as empty.
            if ((row[x] >> 24) > 3) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // A blank frame still gets a small rectangle, so it keeps its record and its index in the
    // JSON.
    if (maxX < 0) return {0, 0, 2, 2};
    Rect r;
    r.x = minX / 2 * 2;
    r.y = minY / 2 * 2;
    // With visible columns 5 to 10 the left edge becomes 4 and the right edge 12, a width of 8.
    // The right edge is capped by the frame size, at 34 for a width of 33.
    r.width = std::min(roundUpEven(maxX + 1), trimLimit(width)) - r.x;
    r.height = std::min(roundUpEven(maxY + 1), trimLimit(height)) - r.y;
    r.width = std::max(r.width, 2);
    r.height = std::max(r.height, 2);
    return r;
}

std::string hdpiName(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return fileName + HDPI_SUFFIX;
    return fileName.substr(0, dot) + HDPI_SUFFIX + fileName.substr(dot);
}

bool buildSheet(const SheetSpec& spec, const std::filesystem::path& dir, BuiltSheet* out) {
    const size_t n = spec.frames.size();
    std::vector<Surface> base(n), hdpi(n);
    std::vector<Rect> trims(n);
    for (size_t i = 0; i < n; ++i) {
        const FrameSpec& f = spec.frames[i];
        base[i] = renderFrame(f, 1.0);
        hdpi[i] = renderFrame(f, HDPI_SCALE);
        if (f.trim) {
            // x and y are taken as given and need to be even; just the size is rounded here.
            trims[i] = *f.trim;
            trims[i].width = roundUpEven(trims[i].width);
            trims[i].height = roundUpEven(trims[i].height);
        } else {
            trims[i] = visibleRect(base[i].get(), f.width, f.height);
        }
    }
    int sheetW = 0, sheetH = 0;
    const auto placements = pack(trims, spec.targetWidth, &sheetW, &sheetH);

    Surface baseSheet = newSurface(sheetW, sheetH);
    Surface hdpiSheet = newSurface(static_cast<int>(sheetW * HDPI_SCALE), static_cast<int>(sheetH * HDPI_SCALE));
    {
        Context bc = newContext(baseSheet);
        Context hc = newContext(hdpiSheet);
        for (size_t i = 0; i < n; ++i) {
            const Rect& t = trims[i];
            const Placement& p = placements[i];
            blit(bc.get(), base[i].get(), t.x, t.y, p.x, p.y, t.width, t.height);
            const double s = HDPI_SCALE;
            blit(hc.get(), hdpi[i].get(), t.x * s, t.y * s, p.x * s, p.y * s, t.width * s, t.height * s);
        }
    }

    BuiltSheet built;
    built.module = spec.module;
    built.contentWidth = sheetW;
    built.contentHeight = sheetH;
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    nlohmann::ordered_json frameInfo = nlohmann::ordered_json::object();
    for (size_t i = 0; i < n; ++i) {
        const FrameSpec& f = spec.frames[i];
        PackedFrame pf;
        pf.name = f.name;
        pf.key = f.key.empty() ? f.name + ".png" : f.key;
        pf.rect = {placements[i].x, placements[i].y, trims[i].width, trims[i].height};
        pf.sourceX = trims[i].x;
        pf.sourceY = trims[i].y;
        pf.sourceWidth = f.width;
        pf.sourceHeight = f.height;
        nlohmann::ordered_json record;
        if (spec.writeNames) record["name"] = pf.name;
        record["x"] = pf.rect.x;
        record["y"] = pf.rect.y;
        record["width"] = pf.rect.width;
        record["height"] = pf.rect.height;
        record["sourceX"] = pf.sourceX;
        record["sourceY"] = pf.sourceY;
        record["sourceWidth"] = pf.sourceWidth;
        record["sourceHeight"] = pf.sourceHeight;
        frames.push_back(std::move(record));
        // A repeated key would overwrite the earlier index. This return comes before the files are
        // written and before out is filled.
        if (frameInfo.contains(pf.key)) {
            std::cerr << "assetgen: duplicate frame key " << pf.key << " in " << spec.module << "\n";
            return false;
        }
        frameInfo[pf.key] = i + 1;
        built.frames.push_back(std::move(pf));
    }
    nlohmann::ordered_json doc;
    doc["spriteInfo"]["frames"] = std::move(frames);
    doc["spriteInfo"]["sheetContentWidth"] = sheetW;
    doc["spriteInfo"]["sheetContentHeight"] = sheetH;
    doc["frameInfo"] = std::move(frameInfo);

    bool ok = writePng(baseSheet.get(), dir / (spec.module + ".png"));
    // The write stands before && ok so that it still runs after the first one failed.
    ok = writePng(hdpiSheet.get(), dir / (spec.module + HDPI_SUFFIX + ".png")) && ok;
    std::ofstream json(dir / (spec.module + ".json"), std::ios::binary);
    json << doc.dump(1) << "\n";
    // A stream that failed to open stays in its failed state, so this one test covers opening and
    // writing.
    if (!json) {
        std::cerr << "assetgen: cannot write " << (dir / (spec.module + ".json")) << "\n";
        ok = false;
    }
    if (out) *out = std::move(built);
    return ok;
}

// paint is called without a test for empty, unlike a frame's painter, and must be set. Odd sizes
// round up at 1.5: 33 gives 49.5, then 50.
bool buildImageFile(const std::string& fileName, int width, int height, const Painter& paint,
                    const std::filesystem::path& dir) {
    bool ok = true;
    for (const double scale : {1.0, HDPI_SCALE}) {
        Surface surface = newSurface(static_cast<int>(std::lround(width * scale)),
                                     static_cast<int>(std::lround(height * scale)));
        {
            Context cr = newContext(surface);
            cairo_scale(cr.get(), scale, scale);
            cairo_rectangle(cr.get(), 0, 0, width, height);
            cairo_clip(cr.get());
            paint(cr.get(), width, height);
        }
        const std::string name = scale == 1.0 ? fileName : hdpiName(fileName);
        ok = writeImage(surface.get(), dir / name) && ok;
    }
    return ok;
}

}  // namespace assetgen
