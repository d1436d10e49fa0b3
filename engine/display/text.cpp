/*
 * Breaks a string into lines and renders them into one white bitmap, both only when needed.
 * Setters that affect the look of the lines store the value and drop the cached results. The size
 * getters and draw() call layout(), which returns at once while its result still holds, and draw()
 * calls rasterise() when no bitmap is cached. The caches are mutable so that these const methods
 * can fill them.
 */
#include "engine/display/text.hpp"

#include "engine/display/assetStore.hpp"
#include "engine/display/displayLog.hpp"
#include "engine/display/drawContext.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace engine {

std::shared_ptr<Text> Text::create(std::shared_ptr<AssetStore> assets, TextParams params) {
    return std::make_shared<Text>(std::move(assets), std::move(params));
}

Text::Text(std::shared_ptr<AssetStore> assets, TextParams params) : assets_(std::move(assets)), params_(std::move(params)) {}

// The bitmap is drawn from the lines, so it can't outlive them. font_ stays until the next
// layout() replaces it.
void Text::invalidate() {
    laidOut_ = false;
    bitmap_.reset();
}

void Text::setText(std::string text) {
    // An equal string keeps the caches, so setting the same text every frame costs one comparison.
    if (text == params_.text) return;
    params_.text = std::move(text);
    invalidate();
}

void Text::setFont(std::string font, float fontSize) {
    params_.font = std::move(font);
    params_.fontSize = fontSize;
    invalidate();
}

void Text::setFontSize(float fontSize) {
    params_.fontSize = fontSize;
    invalidate();
}

void Text::setAlign(TextAlign align) {
    params_.align = align;
    // Alignment only shifts lines inside the box. Line breaks and box size still hold, so just the
    // bitmap goes.
    bitmap_.reset();
}

void Text::setWrap(float width, float height) {
    params_.width = width;
    params_.height = height;
    invalidate();
}

float Text::width() const { layout(); return boxWidth_; }
float Text::height() const { layout(); return boxHeight_; }
float Text::textWidth() const { layout(); return textWidth_; }
std::size_t Text::lineCount() const { layout(); return lines_.size(); }
const std::vector<std::string>& Text::lines() const { layout(); return lines_; }

void Text::layout() const {
    // The store's text scale may change (a renderer was made): lay out again at the new size.
    if (laidOut_ && font_ && assets_ &&
        font_->pixelSize() != std::max(1, static_cast<int>(std::lround(params_.fontSize * assets_->textScale())))) {
        laidOut_ = false;
        bitmap_.reset();
    }
    if (laidOut_) return;
    // Set before the work, so a font that can't be had also counts as laid out: no lines, a 0 x 0
    // box, and no new attempt until a setter invalidates.
    laidOut_ = true;
    lines_.clear();
    lineWidths_.clear();
    boxWidth_ = boxHeight_ = textWidth_ = 0.0f;
    // A font size of 0 or less gives no font, which also keeps the division by fontSize below from
    // dividing by zero.
    font_ = assets_ && params_.fontSize > 0.0f ? assets_->font(params_.font, params_.fontSize) : nullptr;
    if (!font_) return;
    // Taken from the font's whole pixel size, not from the text scale, so it matches the measured
    // glyphs: 22 pixels for 14.5 units gives about 1.517.
    pixelsPerUnit_ = static_cast<float>(font_->pixelSize()) / params_.fontSize;
    const int wrapPixels = params_.width > 0.0f ? static_cast<int>(std::floor(params_.width * pixelsPerUnit_)) : 0;

    std::string_view rest = params_.text;
    while (true) {
        const std::size_t newline = rest.find('\n');
        // Without a newline the count is npos and the rest is taken. Empty text therefore still
        // gives one empty line, and "a\n" gives two, "a" and "".
        std::string_view paragraph = rest.substr(0, newline);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (wrapPixels <= 0) {
            lines_.emplace_back(paragraph);
        } else {
            // Greedy wrap at spaces; a word wider than the box stands on a line of its own.
            std::string line;
            std::size_t start = 0;
            // The <= admits start == size, so an empty paragraph still passes through once and a
            // trailing space yields a last empty word.
            while (start <= paragraph.size()) {
                const std::size_t space = paragraph.find(' ', start);
                const std::string_view word =
                    paragraph.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // With 50 pixels to fill, if "ab cd" measures 45 and "ab cd ef" 70, "ab cd" is
                // stored and "ef" starts the next line. The space at the break is dropped.
                if (!line.empty() && font_->measure(candidate) > wrapPixels) {
                    lines_.push_back(std::move(line));
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                if (space == std::string_view::npos) break;
                start = space + 1;
            }
            lines_.push_back(std::move(line));
        }
        if (newline == std::string_view::npos) break;
        rest.remove_prefix(newline + 1);
    }

    int widest = 0;
    for (const std::string& l : lines_) {
        lineWidths_.push_back(font_->measure(l));
        widest = std::max(widest, lineWidths_.back());
    }
    textWidth_ = static_cast<float>(widest) / pixelsPerUnit_;
    const int fontHeight = TTF_FontHeight(font_->get());
    // The last line counts with the font's height, not the line skip: 3 lines, skip 20 and height
    // 18 give 2 * 20 + 18 = 58. The loop above stored at least one line, so size() - 1 can't wrap
    // around.
    const int pixelsHigh = static_cast<int>(lines_.size() - 1) * font_->lineSkip() + fontHeight;
    boxWidth_ = params_.width > 0.0f ? params_.width : textWidth_;
    boxHeight_ = params_.width > 0.0f && params_.height > 0.0f ? params_.height
                                                               : static_cast<float>(pixelsHigh) / pixelsPerUnit_;
}

void Text::rasterise() const {
    layout();
    bitmap_.reset();
    if (!font_ || boxWidth_ <= 0.0f || boxHeight_ <= 0.0f) return;
    // Rounded up so that a partly covered pixel at the edge is kept: 33.4 becomes 34.
    const int w = std::max(1, static_cast<int>(std::ceil(boxWidth_ * pixelsPerUnit_)));
    const int h = std::max(1, static_cast<int>(std::ceil(boxHeight_ * pixelsPerUnit_)));
    UniqueSurface surface = makeRgbaSurface(w, h);
    if (!surface) return;
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // SDL_ttf reports an error for text of zero width. The line still takes up its height,
        // because y comes from the index.
        if (lines_[i].empty()) continue;
        const int y = static_cast<int>(i) * font_->lineSkip();
        if (y >= h) break;
        UniqueSurface line(TTF_RenderUTF8_Blended(font_->get(), lines_[i].c_str(), white));
        if (!line) {
            display::displayLog.error("Text could not be drawn: {}", TTF_GetError());
            continue;
        }
        int x = 0;
        // In a box of 100 pixels a line of 60 starts at 20 when centred and at 40 when
        // right-aligned. A wider line gets a negative x and the blit clips it.
        if (params_.align == TextAlign::Center) x = (w - line->w) / 2;
        if (params_.align == TextAlign::Right) x = w - line->w;
        // Copies the glyphs' colour and alpha as they are, instead of blending them with the empty
        // surface.
        SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_NONE);
        SDL_Rect at{x, y, line->w, line->h};
        SDL_BlitSurface(line.get(), nullptr, surface.get(), &at);
    }
    bitmap_ = Bitmap::fromSurface(std::move(surface), pixelsPerUnit_);
}

void Text::draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const {
    // Comes before the bitmap check because a changed text scale makes layout() drop the bitmap.
    layout();
    if (!bitmap_) rasterise();
    if (!bitmap_) return;
    const Vec2 o = boxOrigin();
    // Each channel is scaled by the tint in integers: 200 with a tint of 128 gives 25600 / 255 =
    // 100, and a tint of 255 changes nothing.
    const Color c{static_cast<std::uint8_t>(params_.color.r * tint.r / 255),
                  static_cast<std::uint8_t>(params_.color.g * tint.g / 255),
                  static_cast<std::uint8_t>(params_.color.b * tint.b / 255),
                  static_cast<std::uint8_t>(params_.color.a * tint.a / 255)};
    const SDL_FRect all{0.0f, 0.0f, static_cast<float>(bitmap_->pixelWidth()),
                        static_cast<float>(bitmap_->pixelHeight())};
    context.drawBitmap(*bitmap_, all, Rect{o.x, o.y, boxWidth_, boxHeight_}, toContent, inheritedAlpha, c);
}

} // namespace engine
