#pragma once
// A button drawn from two frames of an image sheet: the normal frame, and the pressed frame while
// a touch that began on it is held over it. The touch keeps the focus while pressed; releasing it
// over the button calls onRelease, releasing it elsewhere (or a cancel) calls nothing.

#include "engine/display/displayObject.hpp"
#include "engine/display/image.hpp"
#include "engine/input/touch.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine::ui {

struct ButtonSettings {
    std::shared_ptr<const ImageSheet> sheet{};
    std::string normalFrame{};
    std::string pressedFrame{}; // empty: the normal frame
    // 1-based frame positions; when set they take the place of the names.
    std::size_t normalIndex = 0;
    std::size_t pressedIndex = 0; // 0: pressedFrame, or the normal frame
    // Drawn size (0: the frame's own).
    float width = 0.0f;
    float height = 0.0f;
    std::function<void(const TouchEvent&)> onPress{};
    std::function<void(const TouchEvent&)> onRelease{};
};

class Button : public Group {
public:
    // Registered with the touch manager; the registration goes when the button is removed.
    static std::shared_ptr<Button> create(TouchManager& touch, ButtonSettings settings);

    // Callbacks may be changed or cleared at any time (a cleared one is simply not called).
    void setOnPress(std::function<void(const TouchEvent&)> fn) { settings_.onPress = std::move(fn); }
    void setOnRelease(std::function<void(const TouchEvent&)> fn) { settings_.onRelease = std::move(fn); }
    bool isPressed() const { return pressed_; }
    // The two frames' pictures (the shown one is visible, the other hidden).
    const std::shared_ptr<Image>& normalImage() const { return normal_; }
    const std::shared_ptr<Image>& pressedImage() const { return pressedImage_; }

    explicit Button(ButtonSettings settings) : settings_(std::move(settings)) {}

protected:
    // Builds the frames and registers with the touch manager (none: the button takes no touches).
    // For subclasses, which call it once right after make_shared.
    void setUp(TouchManager* touch);

private:
    bool onTouch(TouchManager& touch, const TouchEvent& event);
    void show(bool pressed);

    ButtonSettings settings_;
    std::shared_ptr<Image> normal_;
    std::shared_ptr<Image> pressedImage_;
    bool pressed_ = false;
    bool tracking_ = false;
    TouchId touchId_ = 0;
};

} // namespace engine::ui
