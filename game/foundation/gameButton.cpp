#include "game/foundation/gameButton.hpp"

#include "game/foundation/alphabet.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/input/touch.hpp"

namespace velmar {

namespace {

std::shared_ptr<engine::Image> frameImage(const std::shared_ptr<const engine::ImageSheet>& sheet,
                                          const std::string& file, float w, float h) {
    const ImgInfo info = VELMAR.imgInfo(file, VELMAR.staticImageSheet.description);
    if (info.index == 0 || !sheet) return VELMAR.img(file); // the placeholder, with its ERROR line
    auto image = engine::Image::fromSheet(sheet, info.index, w, h);
    image->name = file;
    return image;
}

} // namespace

void GameButton::showPressed(bool down) {
    pressed = down;
    if (normal) normal->isVisible = !down;
    if (selected) selected->isVisible = down;
}

void GameButton::release() {
    const std::weak_ptr<GameButton> weak = std::static_pointer_cast<GameButton>(shared_from_this());
    VELMAR.sound("menu_click", nullptr, [weak](engine::audio::Channel) {
        const auto button = weak.lock();
        if (!button || button->isRemoved()) return;
        if (const auto action = button->callback) action();
    });
}

std::shared_ptr<GameButton> GameButtonModule::withBmpFont(GameButtonParams& params) const {
    if (params.translate) params.label = VELMAR.l(params.label);
    const auto sheet = params.imagesheet ? params.imagesheet : VELMAR.staticImageSheet.img;
    const std::string& pressedName = params.imageSelected.empty() ? params.image : params.imageSelected;

    // The size of the normal frame's record.
    const ImgInfo info = VELMAR.imgInfo(params.image, VELMAR.staticImageSheet.description);
    const float w = info.frame ? static_cast<float>(info.frame->width) : 0;
    const float h = info.frame ? static_cast<float>(info.frame->height) : 0;

    auto button = std::make_shared<GameButton>();
    button->name = params.image;
    button->normal = frameImage(sheet, params.image, w, h);
    button->selected = frameImage(sheet, pressedName, w, h);
    button->insert(button->normal);
    button->insert(button->selected);
    alphabet::TextParams text;
    text.text = params.label;
    text.scaleX = params.scaleTextX;
    text.scaleY = params.scaleTextY;
    button->caption = alphabet::newText(text);
    button->caption->x = 0;
    button->caption->y = 0;
    button->insert(button->caption);
    button->showPressed(false);
    button->callback = params.callback;

    if (auto* touch = mediaPlatform().touch) {
        const std::weak_ptr<GameButton> weak = button;
        touch->registerTouch(button, [weak, touch](const engine::TouchEvent& event) {
            const auto b = weak.lock();
            if (!b) return false;
            const bool inside = b->hitTest({event.x, event.y});
            switch (event.phase) {
            case engine::TouchPhase::Began:
                b->showPressed(true);
                touch->setFocus(b, event.id);
                break;
            case engine::TouchPhase::Moved:
                b->showPressed(inside);
                break;
            case engine::TouchPhase::Ended:
                b->showPressed(false);
                touch->releaseFocus(event.id);
                if (inside) b->release();
                break;
            case engine::TouchPhase::Cancelled:
                b->showPressed(false);
                touch->releaseFocus(event.id);
                break;
            }
            return true;
        });
    }
    return button;
}

std::shared_ptr<GameButton> GameButtonModule::withBmpFont(GameButtonParams&& params) const {
    return withBmpFont(params);
}

} // namespace velmar
