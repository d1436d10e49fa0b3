/*
 * Shows one of two stacked images according to a single tracked touch. The manager's handler
 * passes events to onTouch, which takes the focus when a touch begins, flips the images as the
 * finger leaves and returns, and gives the focus back at the end. While tracking_ is set, touchId_
 * names the one touch that may change the state. Set-up is separate from construction because
 * registering needs shared_from_this, which works only once a shared_ptr owns the button.
 */
#include "engine/ui/button.hpp"

namespace engine::ui {

namespace {

std::shared_ptr<Image> frameImage(const std::shared_ptr<const ImageSheet>& sheet, std::size_t index,
                                  const std::string& name, float width, float height) {
    if (index != 0) return Image::fromSheet(sheet, index, width, height);
    return Image::fromSheet(sheet, name, width, height);
}

} // namespace

std::shared_ptr<Button> Button::create(TouchManager& touch, ButtonSettings settings) {
    auto button = std::make_shared<Button>(std::move(settings));
    button->setUp(&touch);
    return button;
}

void Button::setUp(TouchManager* touch) {
    const ButtonSettings& s = settings_;
    normal_ = frameImage(s.sheet, s.normalIndex, s.normalFrame, s.width, s.height);
    if (s.pressedIndex == 0 && s.pressedFrame.empty()) {
        // Even with no pressed frame a second image is made, so show can toggle the two without a
        // special case.
        pressedImage_ = frameImage(s.sheet, s.normalIndex, s.normalFrame, s.width, s.height);
    } else {
        pressedImage_ = frameImage(s.sheet, s.pressedIndex, s.pressedFrame, s.width, s.height);
    }
    // Both frames centred on the button's origin.
    insert(normal_);
    insert(pressedImage_);
    show(false);
    if (!touch) return;
    TouchManager* manager = touch; // the handler lives inside the manager, so never outlives it
    touch->registerTouch(shared_from_this(),
                         [weak = std::weak_ptr<Button>(std::static_pointer_cast<Button>(shared_from_this())),
                          manager](const TouchEvent& event) {
                             // The weak pointer keeps the manager's handler from owning the
                             // button; locking it keeps the button alive until onTouch returns,
                             // even if a callback drops the last other reference.
                             const auto self = weak.lock();
                             return self && self->onTouch(*manager, event);
                         });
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
        // Calls a copy, since the callback may replace or clear itself through setOnPress while it
        // is running.
        if (auto fn = settings_.onPress) fn(event);
        return true;
    case TouchPhase::Moved:
        if (!tracking_ || event.id != touchId_) return false;
        show(over);
        return true;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        if (!tracking_ || event.id != touchId_) return false;
        // State, picture and focus are all reset before onRelease runs, so the callback finds the
        // button idle.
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
