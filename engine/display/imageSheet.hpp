#pragma once
// An image sheet: one picture with many frames packed into it, described by a SheetLayout.
// Frames are numbered from 1 in stored order. Frame coordinates are content units of the base
// image; the pixel scale is the picture's pixel width over sheetContentWidth, so a "-hdpi"
// picture with the same layout works unchanged.

#include "engine/display/bitmap.hpp"
#include "engine/display/displayObject.hpp"

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetStore;
class DrawContext;

struct SheetFrame {
    std::string name{};
    // The trimmed rectangle in the sheet.
    double x = 0, y = 0, width = 0, height = 0;
    // Where the trimmed rectangle lies inside the full frame, and the full frame's size
    // (a size of 0 means the frame is untrimmed: the full frame is the rectangle itself).
    double sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;

    double fullWidth() const { return sourceWidth > 0 ? sourceWidth : width; }
    double fullHeight() const { return sourceHeight > 0 ? sourceHeight : height; }
};

struct SheetLayout {
    std::vector<SheetFrame> frames{};
    double sheetContentWidth = 0;
    double sheetContentHeight = 0;
};

// A sheet description as stored beside the sheet picture: the layout plus a lookup from a frame's
// file name to its 1-based position.
struct SheetDescription {
    SheetLayout spriteInfo;
    std::map<std::string, std::size_t> frameInfo;
};

class ImageSheet {
public:
    // Reads the picture through the store; a missing picture logs an error and every frame shows
    // magenta. Frames reaching past the picture are clipped to it (logged once per sheet).
    static std::shared_ptr<ImageSheet> create(AssetStore& assets, std::string_view imageFile, SheetLayout layout);
    static std::shared_ptr<ImageSheet> create(AssetStore& assets, std::string_view imageFile,
                                              const SheetDescription& description);
    static std::shared_ptr<ImageSheet> create(std::shared_ptr<const Bitmap> bitmap, SheetLayout layout,
                                              std::map<std::string, std::size_t> frameInfo = {},
                                              std::string label = {});

    ImageSheet(std::shared_ptr<const Bitmap> bitmap, SheetLayout layout, std::map<std::string, std::size_t> frameInfo,
               std::string label);

    std::size_t frameCount() const { return layout_.frames.size(); }
    // The frame at a 1-based position; nullptr outside 1..frameCount().
    const SheetFrame* frame(std::size_t index) const {
        return index >= 1 && index <= layout_.frames.size() ? &layout_.frames[index - 1] : nullptr;
    }
    // Position of a frame by its name ("hero_01") or by a file name of frameInfo ("hero_01.png").
    std::optional<std::size_t> frameIndex(std::string_view name) const;
    const SheetLayout& layout() const { return layout_; }
    const std::map<std::string, std::size_t>& frameInfo() const { return frameInfo_; }
    const std::shared_ptr<const Bitmap>& bitmap() const { return bitmap_; }
    float pixelScale() const { return pixelScale_; }
    const std::string& label() const { return label_; }

    // Draws a frame into the box of its full frame (scaled to the box), the trimmed pixels at their offset.
    void drawFrame(DrawContext& context, std::size_t index, const Rect& box, const Affine& toContent, float alpha,
                   Color tint) const;

private:
    struct Source {
        SDL_FRect pixels; // clipped to the picture
        Rect local;       // the trimmed rectangle inside the full frame, in content units
        SDL_Rect whole;   // pixels rounded to whole pixels
        float fullWidth;  // the full frame's size (0: none)
        float fullHeight;
    };
    std::shared_ptr<const Bitmap> bitmap_;
    SheetLayout layout_;
    std::map<std::string, std::size_t> frameInfo_;
    std::string label_;
    float pixelScale_ = 1.0f;
    std::vector<Source> sources_;
};

} // namespace engine
