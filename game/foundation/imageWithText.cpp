/*
 * Builds groups that carry a picture at their origin and text over it, in one of three ways: a
 * bitmap-font caption, several word-wrapped entries, or a single text box. Each builder names the
 * group after the image, inserts the picture first and then adds its texts in the group's
 * coordinates.
 */
#include "game/foundation/imageWithText.hpp"

#include "game/foundation/alphabet.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/tools.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/text.hpp"

namespace velmar {

namespace {

// A size counts only when both sides are given. With just one of them the picture falls back to
// the static-sheet frame at its own size.
std::shared_ptr<engine::Image> picture(const std::string& image, const std::optional<float>& w,
                                       const std::optional<float>& h) {
    auto out = (w && h) ? VELMAR.img(image, *w, *h) : VELMAR.img(image);
    out->x = 0;
    out->y = 0;
    return out;
}

std::shared_ptr<engine::Group> newGroup(const std::string& image) {
    auto group = engine::Group::create();
    group->name = image;
    return group;
}

} // namespace

std::shared_ptr<engine::Group> ImageWithTextModule::withBmpFont(ImageWithTextBmpParams& params) const {
    // The text is written back into the caller's parameters while translate stays set, so a reused
    // struct needs its key put in again.
    if (params.translate) params.label = VELMAR.l(params.label);
    auto group = newGroup(params.image);
    group->insert(picture(params.image, std::nullopt, std::nullopt));
    alphabet::TextParams text;
    text.text = params.label;
    text.scaleX = params.scaleX;
    text.scaleY = params.scaleY;
    auto caption = alphabet::newText(text);
    // newText leaves the group's origin in the middle of its glyphs, so (x, y) is where the
    // caption's centre goes.
    caption->x = params.x;
    caption->y = params.y;
    group->insert(caption);
    return group;
}

std::shared_ptr<engine::Group> ImageWithTextModule::withBmpFont(ImageWithTextBmpParams&& params) const {
    return withBmpFont(params);
}

std::shared_ptr<engine::Group> ImageWithTextModule::withText(ImageWithTextParams& params) const {
    auto group = newGroup(params.image);
    group->insert(picture(params.image, params.imgW, params.imgH));
    // Entries are taken by reference because a translated label is written back into them.
    for (auto& entry : params.texts) {
        if (entry.translate) entry.label = VELMAR.l(entry.label);
        Tools::MultilineParams lines;
        lines.desc = entry.label;
        lines.font = entry.font;
        lines.fontSize = entry.fontSize;
        lines.color = entry.color;
        lines.referencePoint = entry.refPoint;
        lines.x = entry.x;
        lines.y = entry.y;
        lines.maxWidth = entry.width;
        auto block = Tools::multiline(lines);
        block->x = 0;
        // The entry's own x and y already went into the wrapping, so the block gets only the
        // common shift: an entry at y 30 ends up at 20.
        block->y = -10;
        group->insert(block);
    }
    return group;
}

// The named parameter is an lvalue, so this calls the overload above and does not recurse.
std::shared_ptr<engine::Group> ImageWithTextModule::withText(ImageWithTextParams&& params) const {
    return withText(params);
}

std::shared_ptr<engine::Group> ImageWithTextModule::withTextBlock(ImageWithTextBlockParams& params) const {
    if (params.translate) params.label = VELMAR.l(params.label);
    auto group = newGroup(params.image);
    group->insert(picture(params.image, params.imgW, params.imgH));
    engine::TextParams text;
    text.text = params.label;
    text.font = params.font;
    text.fontSize = params.fontSize;
    text.width = params.w;
    // A height without a width is dropped: w 0 and h 40 give 0 x 0, a single line.
    text.height = params.w > 0 ? params.h : 0;
    text.align = engine::TextAlign::Center;
    text.color = params.color;
    auto block = engine::Text::create(mediaAssets(), text);
    block->name = "textBlock";
    // The reference point decides which spot of the text box lands on (x, y); with the default it
    // is the centre.
    block->setReferencePoint(params.refPoint);
    block->x = params.x;
    block->y = params.y;
    group->insert(block);
    return group;
}

std::shared_ptr<engine::Group> ImageWithTextModule::withTextBlock(ImageWithTextBlockParams&& params) const {
    return withTextBlock(params);
}

} // namespace velmar
