// Builds one image sheet: draws every frame at full size, trims it to its visible pixels, packs the trimmed
// rectangles on shelves and writes the base image, the "-hdpi" image (the same layout at 1.5 times the size)
// and the JSON description in content units.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace assetgen {

// Draws a frame of the given untrimmed size in content units; the context is already scaled to the image set.
using Painter = std::function<void(cairo_t* cr, double width, double height)>;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct FrameSpec {
    std::string name;          // frame name without extension; empty for the font's glyphs
    std::string key;           // frameInfo key; empty gives name + ".png"
    int width = 0, height = 0; // untrimmed size
    Painter paint;
    std::optional<Rect> trim;  // a fixed trimmed rectangle instead of the visible pixels
};

struct SheetSpec {
    std::string module;        // "animation_hero", "imagesheet_static", "animation_font"
    int targetWidth = 512;     // packing width; the height follows from the frames
    std::vector<FrameSpec> frames;  // in stored order
    bool writeNames = true;    // the font sheet's frames carry no names
};

struct PackedFrame {
    std::string name;
    std::string key;
    Rect rect;                 // in the sheet image, content units
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
};

struct BuiltSheet {
    std::string module;
    int contentWidth = 0, contentHeight = 0;
    std::vector<PackedFrame> frames;
};

inline constexpr double HDPI_SCALE = 1.5;
inline constexpr const char* HDPI_SUFFIX = "-hdpi";

// Writes <module>.png, <module>-hdpi.png and <module>.json into dir. Returns false on a write failure.
bool buildSheet(const SheetSpec& spec, const std::filesystem::path& dir, BuiltSheet* out = nullptr);

// The trimmed rectangle of a frame surface drawn at scale 1: visible pixels widened to even coordinates
// (so the 1.5 layout is whole pixels), within width + 1 and height + 1.
Rect visibleRect(cairo_surface_t* surface, int width, int height);

// A stand-alone image file drawn at its size, and its "-hdpi" twin at 1.5 times.
bool buildImageFile(const std::string& fileName, int width, int height, const Painter& paint,
                    const std::filesystem::path& dir);

// "name.png" -> "name-hdpi.png".
std::string hdpiName(const std::string& fileName);

}  // namespace assetgen
