/*
 * Builds a displayable picture from either a whole bitmap or one sheet frame, and draws it
 * stretched into its box. The factories settle the final size before construction, so the
 * constructor stores what it gets. A missing bitmap, sheet or frame ends in a placeholder bitmap,
 * so factory-made images hold either a bitmap or a sheet.
 */
#include "engine/display/image.hpp"

#include "engine/display/assetStore.hpp"
#include "engine/display/displayLog.hpp"
#include "engine/display/drawContext.hpp"

namespace engine {

std::shared_ptr<Image> Image::create(AssetStore& assets, std::string_view file, float width, float height) {
    auto bitmap = assets.image(file);
    if (!bitmap) bitmap = Bitmap::placeholder(width > 0.0f ? width : 32.0f, height > 0.0f ? height : 32.0f);
    return create(std::move(bitmap), width, height);
}

std::shared_ptr<Image> Image::create(std::shared_ptr<const Bitmap> bitmap, float width, float height) {
    if (!bitmap) bitmap = Bitmap::placeholder(width > 0.0f ? width : 32.0f, height > 0.0f ? height : 32.0f);
    // Each axis falls back on its own, with no aspect ratio kept: a 200 x 100 picture asked for as
    // 50 x 0 becomes 50 x 100. Both sizes are read before the move empties the pointer.
    const float w = width > 0.0f ? width : bitmap->contentWidth();
    const float h = height > 0.0f ? height : bitmap->contentHeight();
    return std::make_shared<Image>(std::move(bitmap), nullptr, 0, w, h);
}

std::shared_ptr<Image> Image::fromSheet(std::shared_ptr<const ImageSheet> sheet, std::size_t frame, float width,
                                        float height) {
    // A null sheet takes the same path as a frame number out of range.
    const SheetFrame* f = sheet ? sheet->frame(frame) : nullptr;
    if (!f) {
        display::displayLog.error("Frame not found for name: {}", frame);
        return create(std::shared_ptr<const Bitmap>{}, width, height);
    }
    const float w = width > 0.0f ? width : static_cast<float>(f->fullWidth());
    const float h = height > 0.0f ? height : static_cast<float>(f->fullHeight());
    return std::make_shared<Image>(nullptr, std::move(sheet), frame, w, h);
}

std::shared_ptr<Image> Image::fromSheet(std::shared_ptr<const ImageSheet> sheet, std::string_view frameName,
                                        float width, float height) {
    const auto index = sheet ? sheet->frameIndex(frameName) : std::nullopt;
    if (!index) {
        display::displayLog.error("Frame not found for name: {}", frameName);
        return create(std::shared_ptr<const Bitmap>{}, width, height);
    }
    // frameIndex returns only positions inside the layout, so the lookup by number finds the
    // frame.
    return fromSheet(std::move(sheet), *index, width, height);
}

Image::Image(std::shared_ptr<const Bitmap> bitmap, std::shared_ptr<const ImageSheet> sheet, std::size_t frame,
             float width, float height)
    : bitmap_(std::move(bitmap)), sheet_(std::move(sheet)), frame_(frame), width_(width), height_(height) {}

void Image::draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const {
    const Vec2 o = boxOrigin();
    const Rect box{o.x, o.y, width_, height_};
    if (sheet_) {
        sheet_->drawFrame(context, frame_, box, toContent, inheritedAlpha, tint);
    } else if (bitmap_) {
        // The source rectangle is in bitmap pixels while the box is in the object's local units,
        // so the bitmap's resolution does not affect the drawn size.
        const SDL_FRect all{0.0f, 0.0f, static_cast<float>(bitmap_->pixelWidth()),
                            static_cast<float>(bitmap_->pixelHeight())};
        context.drawBitmap(*bitmap_, all, box, toContent, inheritedAlpha, tint);
    }
}

} // namespace engine
