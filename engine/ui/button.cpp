#include "engine/ui/button.hpp"

namespace engine::ui {

std::shared_ptr<Button> Button::create(TouchManager& touch, ButtonSettings settings) {
    auto button = std::make_shared<Button>(std::move(settings));
    const ButtonSettings& s = button->settings_;
    button->normal_ = Image::fromSheet(s.sheet, s.normalFrame, s.width, s.height);
    button->pressedImage_ =
        Image::fromSheet(s.sheet, s.pressedFrame.empty() ? s.normalFrame : s.pressedFrame, s.width, s.height);
    // Both frames centred on the button's origin.
    button->insert(button->normal_);
    button->insert(button->pressedImage_);
    button->show(false);
    TouchManager* manager = &touch; // the handler lives inside the manager, so never outlives it
    touch.registerTouch(button, [weak = std::weak_ptr<Button>(button), manager](const TouchEvent& event) {
        const auto self = weak.lock();
        return self && self->onTouch(*manager, event);
    });
    return button;
}

void Button::show(bool pressed) {
    pressed_ = pressed;
    normal_->isVisible = !pressed;
    pressedImage_->isVisible = pressed;
}

bool Button::onTouch(TouchManager& touch, const TouchEvent& event) {
    const bool over = hitTest({event.x, event.y});
    switch (event.phase) {
    case TouchPhase::Began:
        if (tracking_) return true; // a second finger on a held button changes nothing
        tracking_ = true;
        touchId_ = event.id;
        touch.setFocus(shared_from_this(), event.id);
        show(true);
        if (auto fn = settings_.onPress) fn(event);
        return true;
    case TouchPhase::Moved:
        if (!tracking_ || event.id != touchId_) return false;
        show(over);
        return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (!tracking_ || event.id != touchId_) return false;
        tracking_ = false;
        show(false);
        touch.releaseFocus(event.id);
        if (event.phase == TouchPhase::Ended && over) {
            if (auto fn = settings_.onRelease) fn(event);
        }
        return true;
    }
    return false;
}

} // namespace engine::ui
