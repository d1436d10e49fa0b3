#pragma once
// Still pictures: a picture file drawn at a given size, or one frame of an image sheet drawn at
// its untrimmed size with the trimmed pixels at their source offset.

#include "engine/display/bitmap.hpp"
#include "engine/display/displayObject.hpp"
#include "engine/display/imageSheet.hpp"

#include <memory>
#include <string_view>

namespace engine {

class AssetStore;

class Image : public DisplayObject {
public:
    // The picture file at width x height content units (0 x 0: the picture's own content size).
    // A missing file logs an error and shows a magenta rectangle of the asked size.
    static std::shared_ptr<Image> create(AssetStore& assets, std::string_view file, float width = 0.0f,
                                         float height = 0.0f);
    static std::shared_ptr<Image> create(std::shared_ptr<const Bitmap> bitmap, float width = 0.0f, float height = 0.0f);
    // A sheet frame (1-based), at its full size unless a size is given. A frame that the sheet
    // lacks logs "Frame not found for name: ..." and shows a magenta placeholder.
    static std::shared_ptr<Image> fromSheet(std::shared_ptr<const ImageSheet> sheet, std::size_t frame,
                                            float width = 0.0f, float height = 0.0f);
    static std::shared_ptr<Image> fromSheet(std::shared_ptr<const ImageSheet> sheet, std::string_view frameName,
                                            float width = 0.0f, float height = 0.0f);

    Image(std::shared_ptr<const Bitmap> bitmap, std::shared_ptr<const ImageSheet> sheet, std::size_t frame,
          float width, float height);

    float width() const override { return width_; }
    float height() const override { return height_; }
    void setSize(float width, float height) { width_ = width; height_ = height; }

    // The sheet and frame shown (nullptr and 0 for a picture file).
    const std::shared_ptr<const ImageSheet>& sheet() const { return sheet_; }
    std::size_t frame() const { return frame_; }
    bool isPlaceholder() const { return bitmap_ && bitmap_->isPlaceholder(); }

    void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const override;

private:
    std::shared_ptr<const Bitmap> bitmap_;      // a picture file (or placeholder)
    std::shared_ptr<const ImageSheet> sheet_;   // or a sheet frame
    std::size_t frame_ = 0;
    float width_;
    float height_;
};

} // namespace engine
