#pragma once
// gameButton (VELMAR.gameButton): the menu button, an image-sheet button control over static-sheet
// frames with a bitmap-font caption. A release plays "menu_click"; once the sound has started (one
// event later, at once while sounds are off, and also when the limit of equal sounds kept it silent)
// the function then held in the button's `callback` runs. Clearing `callback` disables the button;
// setting it enables it again.

#include "engine/display/displayObject.hpp"
#include "engine/display/imageSheet.hpp"
#include "engine/ui/button.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Image;
} // namespace engine

namespace velmar {

struct GameButtonParams {
    std::string image;                 // the frame's file name in the static sheet
    std::string imageSelected;         // shown while pressed; `image` when empty
    std::shared_ptr<const engine::ImageSheet> imagesheet; // the static sheet's image when null
    std::string label;
    bool translate = false;            // the label is a text key; its text replaces the label here
    float scaleTextX = 1;
    float scaleTextY = 1;
    std::function<void()> callback;
};

// Anchored at its centre, at the size of its frame (the trimmed size of the static sheet's record).
// isPressed() tells whether the pressed frame shows.
struct GameButton : public engine::ui::Button {
    explicit GameButton(engine::ui::ButtonSettings settings) : Button(std::move(settings)) {}

    std::function<void()> callback;

    std::shared_ptr<engine::Image> normal;   // the button's normal frame
    std::shared_ptr<engine::Image> selected; // its pressed frame
    std::shared_ptr<engine::Group> caption;

    // The release: the click sound, then the action of `callback` as it is when the sound starts.
    void release();

private:
    friend struct GameButtonModule;
    void build(engine::TouchManager* touch) { setUp(touch); }
};

// Narrows a caption wider than the button's frame so it stands `margin` clear of the frame's sides.
void fitCaption(GameButton& button, float margin);

} // namespace velmar
