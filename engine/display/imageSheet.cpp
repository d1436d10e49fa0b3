/*
 * Turns a sheet layout into ready-made source rectangles, so that drawing a frame takes only an
 * index check and a scaling into the target box. The factories end in one constructor, which
 * converts layout units to picture pixels, clips them and stores one source per frame. Layout
 * frames and sources therefore share the same order and count, and positions passed in from
 * outside are 1-based for both.
 */
#include "engine/display/imageSheet.hpp"

#include "engine/display/assetStore.hpp"
#include "engine/display/displayLog.hpp"
#include "engine/display/drawContext.hpp"

#include <algorithm>

namespace engine {

std::shared_ptr<ImageSheet> ImageSheet::create(AssetStore& assets, std::string_view imageFile, SheetLayout layout) {
    auto bitmap = assets.image(imageFile);
    if (!bitmap) {
        // The placeholder takes the layout's size, with at least 1 on each axis because a layout
        // may leave its size at 0.
        bitmap = Bitmap::placeholder(static_cast<float>(std::max(layout.sheetContentWidth, 1.0)),
                                     static_cast<float>(std::max(layout.sheetContentHeight, 1.0)));
    }
    return create(std::move(bitmap), std::move(layout), {}, std::string(imageFile));
}

std::shared_ptr<ImageSheet> ImageSheet::create(AssetStore& assets, std::string_view imageFile,
                                               const SheetDescription& description) {
    auto sheet = create(assets, imageFile, description.spriteInfo);
    // Setting the names after construction works because the constructor derives nothing from
    // them.
    sheet->frameInfo_ = description.frameInfo;
    return sheet;
}

std::shared_ptr<ImageSheet> ImageSheet::create(std::shared_ptr<const Bitmap> bitmap, SheetLayout layout,
                                               std::map<std::string, std::size_t> frameInfo, std::string label) {
    if (!bitmap) bitmap = Bitmap::placeholder(static_cast<float>(std::max(layout.sheetContentWidth, 1.0)),
                                              static_cast<float>(std::max(layout.sheetContentHeight, 1.0)));
    return std::make_shared<ImageSheet>(std::move(bitmap), std::move(layout), std::move(frameInfo), std::move(label));
}

ImageSheet::ImageSheet(std::shared_ptr<const Bitmap> bitmap, SheetLayout layout,
                       std::map<std::string, std::size_t> frameInfo, std::string label)
    : bitmap_(std::move(bitmap)), layout_(std::move(layout)), frameInfo_(std::move(frameInfo)), label_(std::move(label)) {
    const float pw = static_cast<float>(bitmap_->pixelWidth());
    const float ph = static_cast<float>(bitmap_->pixelHeight());
    if (bitmap_->isPlaceholder()) {
        pixelScale_ = 1.0f;
    } else if (layout_.sheetContentWidth > 0) {
        // A picture 512 pixels wide with a content width of 256 gives scale 2, so a frame at x 10
        // starts at pixel 20. The width alone decides the scale for both axes.
        pixelScale_ = pw / static_cast<float>(layout_.sheetContentWidth);
    } else {
        pixelScale_ = bitmap_->scale();
    }
    bool clipped = false;
    sources_.reserve(layout_.frames.size());
    for (const SheetFrame& f : layout_.frames) {
        // Clamping both edges rather than the size makes a frame wholly outside the picture
        // collapse to zero size, never a negative one.
        const float x0 = std::clamp(static_cast<float>(f.x) * pixelScale_, 0.0f, pw);
        const float y0 = std::clamp(static_cast<float>(f.y) * pixelScale_, 0.0f, ph);
        const float x1 = std::clamp(static_cast<float>(f.x + f.width) * pixelScale_, 0.0f, pw);
        const float y1 = std::clamp(static_cast<float>(f.y + f.height) * pixelScale_, 0.0f, ph);
        // At scale 2 the limit is 1.02 pixels, so an edge at 513 in a 512 pixel picture is still
        // clamped but not reported.
        const float limit = 0.51f * pixelScale_; // rounding of half units is not clipping
        if (!bitmap_->isPlaceholder() &&
            (static_cast<float>(f.x) * pixelScale_ < -limit || static_cast<float>(f.y) * pixelScale_ < -limit ||
             static_cast<float>(f.x + f.width) * pixelScale_ > pw + limit ||
             static_cast<float>(f.y + f.height) * pixelScale_ > ph + limit)) {
            clipped = true;
        }
        // Keep the trimmed rectangle's content size even where the pixels were clipped.
        const SDL_FRect pixels{x0, y0, x1 - x0, y1 - y0};
        // The local rectangle moves and shrinks with the clipped pixels, so the visible rest keeps
        // its place and is not stretched. At scale 2, a frame with x -1, width 10 and sourceX 4
        // loses one unit on the left and gets local x 5 and width 9.
        sources_.push_back({pixels,
                            Rect{static_cast<float>(f.sourceX) + (x0 - static_cast<float>(f.x) * pixelScale_) / pixelScale_,
                                 static_cast<float>(f.sourceY) + (y0 - static_cast<float>(f.y) * pixelScale_) / pixelScale_,
                                 (x1 - x0) / pixelScale_, (y1 - y0) / pixelScale_},
                            DrawContext::wholePixels(pixels), static_cast<float>(f.fullWidth()),
                            static_cast<float>(f.fullHeight())});
    }
    if (clipped) display::displayLog.error("Sheet {}: frames reach past the picture and are clipped", label_);
}

std::optional<std::size_t> ImageSheet::frameIndex(std::string_view name) const {
    // The file name table is asked first. An entry pointing outside the layout is ignored and the
    // search goes on through the frames' own names, where the first match wins.
    if (const auto it = frameInfo_.find(std::string(name)); it != frameInfo_.end()) {
        if (it->second >= 1 && it->second <= layout_.frames.size()) return it->second;
    }
    for (std::size_t i = 0; i < layout_.frames.size(); ++i) {
        if (layout_.frames[i].name == name) return i + 1;
    }
    return std::nullopt;
}

void ImageSheet::drawFrame(DrawContext& context, std::size_t index, const Rect& box, const Affine& toContent,
                           float alpha, Color tint) const {
    if (index < 1 || index > sources_.size()) return;
    const Source& s = sources_[index - 1];
    const float fw = s.fullWidth, fh = s.fullHeight;
    // An empty full frame keeps scale 1 to avoid dividing by zero. Otherwise a 100 wide frame in a
    // 200 wide box gives 2, so trimmed pixels at offset 10 and width 60 land at 20 with width 120.
    const float sx = fw > 0.0f ? box.w / fw : 1.0f;
    const float sy = fh > 0.0f ? box.h / fh : 1.0f;
    const Rect target{box.x + s.local.x * sx, box.y + s.local.y * sy, s.local.w * sx, s.local.h * sy};
    context.drawBitmap(*bitmap_, s.pixels, s.whole, target, toContent, alpha, tint);
}

} // namespace engine
