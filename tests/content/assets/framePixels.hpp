// The generated sheets' frames as pixels: a frame rebuilt at its untrimmed size from the sheet image and its
// record, which edges its opaque pixels touch, and the mean colour of a set of frames.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace assettest {

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied) alpha
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;  // row by row
    const Pixel& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    Pixel& at(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
};

// A PNG read from disk; nothing when it cannot be read.
std::optional<Picture> loadPicture(const std::filesystem::path& path);

struct FrameRecord {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0, sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
};

std::vector<FrameRecord> frameRecords(const nlohmann::json& description);

// The full frame: the trimmed rectangle of the sheet placed at (sourceX, sourceY), transparent around it.
Picture untrimmedFrame(const Picture& sheet, const FrameRecord& frame);

// The edges ("left", "right", "top", "bottom") on which a pixel of at least `minAlpha` lies.
std::vector<std::string> touchedEdges(const Picture& frame, int minAlpha);

// Alpha-weighted means over the visible pixels of a set of frames: HSL lightness in [0, 1] and the hue
// as a vector in the chroma plane (its length the mean chroma, its angle the mean hue).
struct MeanColour {
    double lightness = 0, chromaX = 0, chromaY = 0;
    double chroma() const;
    double hueDegrees() const;
};
MeanColour meanColour(const std::vector<Picture>& frames);

// The angle between two mean hues in degrees (0 to 180).
double hueDifference(const MeanColour& a, const MeanColour& b);

}  // namespace assettest
