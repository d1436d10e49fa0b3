#pragma once
// popup_trovana: the game's modal popups. Each one puts a black layer over the visible area that takes
// every touch and fades to alpha 0.7 in 100 ms (a tnt tween); only then is its body built, in the
// middle of the screen on "popup_background.jpg". Popups do not pause the game. Texts are shown as
// given (callers look their keys up first).

#include "engine/display/displayObject.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Rectangle;
class Text;
} // namespace engine

namespace velmar::popup_trovana {

struct PopupCoords {
    float x = 0;
    float y = -4;
    float width = 200;
    float height = 70;
};

struct SimplePopupParams {
    std::string desc;
    float fontSize = 12;
    bool multiline = false;
    PopupCoords coords;
    // Called with the OK picture when a touch ends on it, before the popup closes.
    std::function<void(const std::shared_ptr<engine::DisplayObject>& ok)> callback;
};

// The actions of a popup's buttons; a missing one makes its button a plain close button.
struct ButtonCallbacks {
    std::function<void()> one;
    std::function<void()> two;
    std::function<void()> three;
};

struct TwoButtonsPopupParams {
    std::shared_ptr<engine::DisplayObject> but1;
    std::shared_ptr<engine::DisplayObject> but2;
    ButtonCallbacks callback;
    std::string desc;
    engine::Color color{243, 246, 70, 255};
    float fSize = 12;
    std::string font = "Roboto-Regular";
    std::optional<float> x; // the centre of the visible area when not given
    std::optional<float> y;
    float xscale = 1;
    float yscale = 1;
};

struct ThreeButtonsPopupParams {
    std::shared_ptr<engine::DisplayObject> but1;
    std::shared_ptr<engine::DisplayObject> but2;
    std::shared_ptr<engine::DisplayObject> but3;
    ButtonCallbacks callback;
    std::string desc;
    float fSize = 10;
    std::string font = "Roboto-Regular";
    std::optional<float> x;
    std::optional<float> y;
    float xscale = 1;
    float yscale = 1;
};

// The input box's field is an engine::ui::TextField named "inputField" on the platform's text input,
// with the keyboard focus from the start. While the player edits, a text `limit` bytes long or longer
// is cut with cutToLimit; submitting or ending the editing dismisses the keyboard.
struct InputBoxPopupParams {
    std::string desc;
    std::string text;     // the field's first content (kept whole, even past `limit`, until an edit)
    std::size_t limit = 0; // the longest text in bytes
    std::function<void(const std::string& text)> callback;
};

void simplePopup(SimplePopupParams params);
void twoButtonsPopup(TwoButtonsPopupParams params);
void threeButtonsPopup(ThreeButtonsPopupParams params);
void inputBoxPopup(InputBoxPopupParams params);

// The body of a loading popup, returned at once; close() removes the whole popup at any time, also
// before the body has been built (the fade then stops and nothing of the popup remains).
class LoadingPopup : public engine::Group {
public:
    void close();
    bool isClosed() const;

    struct State;
    std::weak_ptr<State> state;
};

std::shared_ptr<LoadingPopup> loadingPopup(const std::string& text);

// The text at most `limit` bytes long, cut before a character that would not fit whole.
std::string cutToLimit(std::string_view text, std::size_t limit);

} // namespace velmar::popup_trovana
