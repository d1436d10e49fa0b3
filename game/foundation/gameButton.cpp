/*
 * Builds the menu button from sheet frames and a caption, and runs its action after the click
 * sound. The touch handler calls release, which plays the sound and leaves the callback to the
 * sound's start. Both steps hold the button weakly, so neither a waiting sound nor the button's
 * own handler keeps it alive.
 */
#include "game/foundation/gameButton.hpp"

#include "game/foundation/alphabet.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/input/touch.hpp"

namespace velmar {

void GameButton::release() {
    // shared_from_this needs a button owned by a shared_ptr, as withBmpFont makes it.
    const std::weak_ptr<GameButton> weak = std::static_pointer_cast<GameButton>(shared_from_this());
    VELMAR.sound("menu_click", nullptr, [weak](engine::audio::Channel) {
        const auto button = weak.lock();
        // The button may have been destroyed or taken off the screen between the release and the
        // start of the sound; its action is then dropped.
        if (!button || button->isRemoved()) return;
        // The action runs from a copy, so it may clear or replace the button's callback while it
        // is running.
        if (const auto action = button->callback) action();
    });
}

std::shared_ptr<GameButton> GameButtonModule::withBmpFont(GameButtonParams& params) const {
    if (params.translate) params.label = VELMAR.l(params.label);
    const std::string& pressedName = params.imageSelected.empty() ? params.image : params.imageSelected;

    // The frames' positions in the static sheet, and the size of the normal frame's record. A frame
    // the static sheet lacks is looked up by its name in the sheet drawn from (a placeholder, with its
    // ERROR line, when that fails too).
    const auto& description = VELMAR.staticImageSheet.description;
    const ImgInfo normalInfo = VELMAR.imgInfo(params.image, description);
    const ImgInfo pressedInfo = VELMAR.imgInfo(pressedName, description);
    engine::ui::ButtonSettings settings;
    settings.sheet = params.imagesheet ? params.imagesheet : VELMAR.staticImageSheet.img;
    settings.normalFrame = params.image;
    settings.pressedFrame = pressedName;
    settings.normalIndex = normalInfo.index;
    settings.pressedIndex = pressedInfo.index;
    // Without a frame record the size is 0 x 0.
    settings.width = normalInfo.frame ? static_cast<float>(normalInfo.frame->width) : 0;
    settings.height = normalInfo.frame ? static_cast<float>(normalInfo.frame->height) : 0;

    auto button = std::make_shared<GameButton>(std::move(settings));
    button->name = params.image;
    button->build(mediaPlatform().touch);
    button->normal = button->normalImage();
    button->selected = button->pressedImage();
    button->normal->name = params.image;
    button->selected->name = pressedName;

    alphabet::TextParams text;
    text.text = params.label;
    text.scaleX = params.scaleTextX;
    text.scaleY = params.scaleTextY;
    button->caption = alphabet::newText(text);
    // The caption's origin is the middle of its glyphs and the button is anchored at its centre,
    // so (0, 0) centres the text.
    button->caption->x = 0;
    button->caption->y = 0;
    button->insert(button->caption);
    button->callback = params.callback;

    const std::weak_ptr<GameButton> weak = button;
    button->setOnRelease([weak](const engine::TouchEvent&) {
        if (const auto b = weak.lock()) b->release();
    });
    return button;
}

// A named rvalue reference is an lvalue, so this reaches the overload above; the translated label
// is lost with the temporary.
std::shared_ptr<GameButton> GameButtonModule::withBmpFont(GameButtonParams&& params) const {
    return withBmpFont(params);
}

void fitCaption(GameButton& button, float margin) {
    if (!button.caption || !button.normal) return;
    // The margin counts on both sides: a frame 100 wide with a margin of 10 leaves 80 for the
    // caption.
    engine::shrinkToWidth(*button.caption, engine::boundsInParent(*button.normal).w - 2 * margin);
}

} // namespace velmar
