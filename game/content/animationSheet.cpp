/*
 * Turns a sheet description and its picture into an image sheet plus the measurements of its first
 * frame. The description is checked first, then its frame count, then the picture. Failing either
 * of the first two replaces the whole sheet with generated frames, while a missing picture keeps
 * the real layout and swaps only the bitmap.
 */
#include "game/content/animationSheet.hpp"

#include "game/content/sheetDescriptions.hpp"
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/log.hpp"

#include <algorithm>

namespace velmar {

namespace {

constexpr double standInSize = 50;

// A magenta sheet of `frames` untrimmed frames of one size, side by side.
BuiltSheet standIn(std::string_view module, int frames, double width, double height) {
    frames = std::max(frames, 1);
    // Callers pass 0 for an unknown size, which becomes 50 here.
    width = width > 0 ? width : standInSize;
    height = height > 0 ? height : standInSize;
    engine::SheetLayout layout;
    for (int i = 0; i < frames; ++i) {
        engine::SheetFrame f;
        f.name = std::string(module) + "_placeholder_" + std::to_string(i + 1);
        // Every frame reads the same area at the origin, so a bitmap of one frame's size serves
        // any number of frames.
        f.x = 0;
        f.y = 0;
        f.width = width;
        f.height = height;
        layout.frames.push_back(std::move(f));
    }
    layout.sheetContentWidth = width;
    layout.sheetContentHeight = height;
    BuiltSheet built;
    built.sheet = engine::ImageSheet::create(engine::Bitmap::placeholder(static_cast<float>(width),
                                                                         static_cast<float>(height)),
                                             std::move(layout), {}, sheetImageName(module));
    built.firstFullWidth = width;
    built.firstFullHeight = height;
    built.firstHeight = height;
    built.placeholder = true;
    return built;
}

} // namespace

BuiltSheet buildAnimationSheet(std::string_view module, int requiredFrames, bool sortByName) {
    const auto description = sheetDescription(module);
    if (!description) {
        log.error("Animation {}: no description, drawn as a placeholder", module);
        return standIn(module, requiredFrames, 0, 0);
    }
    // Sorting has to precede the reads below, because `frames.front()` supplies the first-frame
    // measurements and must be the first frame in the final order.
    if (sortByName) sortFramesByName(*description);
    const auto& frames = description->spriteInfo.frames;
    if (static_cast<int>(frames.size()) < requiredFrames) {
        log.error("Animation {}: the sheet holds {} frames, its sequences need {}; drawn as a placeholder", module,
                  frames.size(), requiredFrames);
        const double w = frames.empty() ? 0 : frames.front().fullWidth();
        const double h = frames.empty() ? 0 : frames.front().fullHeight();
        return standIn(module, requiredFrames, w, h);
    }

    const std::string image = sheetImageName(module);
    auto& assets = *gameAssets();
    std::shared_ptr<const engine::Bitmap> bitmap = assets.image(image);
    bool placeholder = false;
    if (!bitmap) {
        log.error("Animation {}: picture {} missing, drawn as a placeholder", module, image);
        // The bitmap takes the sheet's full content size so that the described frame rectangles
        // still apply to it; the minimum of 1 rules out a bitmap with no area.
        bitmap = engine::Bitmap::placeholder(
            static_cast<float>(std::max(description->spriteInfo.sheetContentWidth, 1.0)),
            static_cast<float>(std::max(description->spriteInfo.sheetContentHeight, 1.0)));
        placeholder = true;
    }
    BuiltSheet built;
    built.sheet = engine::ImageSheet::create(std::move(bitmap), description->spriteInfo, description->frameInfo, image);
    // A sheet without frames gets this far only when `requiredFrames` is 0 or less; its
    // measurements then stay 0.
    if (!frames.empty()) {
        built.firstFullWidth = frames.front().fullWidth();
        built.firstFullHeight = frames.front().fullHeight();
        built.firstHeight = frames.front().height;
    }
    built.placeholder = placeholder;
    return built;
}

} // namespace velmar
