#pragma once
// TrueType texts (UTF-8). One line, or wrapped to a width; "\n" always starts a new line.
// The box is the measured size of the lines (content units), or width x height when given;
// lines are aligned left, centred or right within the box. The text is rasterised in white at
// the store's text scale and coloured when drawn, so colour changes cost nothing.

#include "engine/display/bitmap.hpp"
#include "engine/display/displayObject.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetStore;
class Font;

enum class TextAlign { Left, Center, Right };

struct TextParams {
    std::string text{};
    std::string font{};      // a game font name; "" is the system font
    float fontSize = 14.0f; // content units
    float width = 0.0f;     // above 0: wrap to this width, which is also the box width
    float height = 0.0f;    // above 0 (with a width): the box height; lines below it are cut
    TextAlign align = TextAlign::Left;
    Color color{255, 255, 255, 255};
};

class Text : public DisplayObject {
public:
    static std::shared_ptr<Text> create(std::shared_ptr<AssetStore> assets, TextParams params);
    Text(std::shared_ptr<AssetStore> assets, TextParams params);

    const std::string& text() const { return params_.text; }
    void setText(std::string text);
    Color color() const { return params_.color; }
    void setColor(Color color) { params_.color = color; }
    const std::string& font() const { return params_.font; }
    float fontSize() const { return params_.fontSize; }
    void setFont(std::string font, float fontSize);
    void setFontSize(float fontSize);
    TextAlign align() const { return params_.align; }
    void setAlign(TextAlign align);
    void setWrap(float width, float height = 0.0f);

    // The box (see above).
    float width() const override;
    float height() const override;
    // The widest line's width, in content units.
    float textWidth() const;
    std::size_t lineCount() const;
    // The lines as laid out (after wrapping).
    const std::vector<std::string>& lines() const;

    void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const override;

private:
    void invalidate();
    void layout() const;
    void rasterise() const;

    std::shared_ptr<AssetStore> assets_;
    TextParams params_;
    // Built lazily.
    mutable bool laidOut_ = false;
    mutable std::shared_ptr<const Font> font_;
    mutable float pixelsPerUnit_ = 1.0f;
    mutable std::vector<std::string> lines_;
    mutable std::vector<int> lineWidths_; // pixels
    mutable float boxWidth_ = 0.0f;
    mutable float boxHeight_ = 0.0f;
    mutable float textWidth_ = 0.0f;
    mutable std::shared_ptr<const Bitmap> bitmap_;
};

} // namespace engine
