/*
 * Builds modal popups in two stages: a black layer fades in and takes the touches at once, then
 * the popup's body is built when the fade completes. Each open popup is one shared state record,
 * owned by a list of open popups; callbacks hold it weakly and check that it is still open before
 * they act. Buttons go through a guard that lets one touch act, and the act ends in close, which
 * undoes the touch registrations, the display objects and the list entry. Popups therefore need an
 * installed stage and touch manager to be seen and answered.
 */
#include "game/foundation/popupTrovana.hpp"

#include "game/foundation/imageWithText.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/touch.hpp"
#include "engine/ui/textField.hpp"

#include <algorithm>
#include <vector>

namespace velmar::popup_trovana {

// One popup's life from fade to close. The body is empty until the fade completes, except for a
// loading popup, which has its own from the start.
struct LoadingPopup::State {
    std::shared_ptr<engine::Group> dimGroup;
    std::shared_ptr<engine::Group> body;
    std::shared_ptr<ManagedTransition> fade;
    // What close has to unregister. Weak, so this list does not keep an object alive that has been
    // dropped elsewhere.
    std::vector<std::weak_ptr<engine::DisplayObject>> registered;
    // Builds the body; taken out when it runs, cleared when the popup closes first.
    std::function<void(const std::shared_ptr<LoadingPopup::State>&)> build;
    bool closed = false;
    bool acting = false; // a button was touched; later touches do nothing
};

namespace {

using Frame = LoadingPopup::State;

constexpr double fadeMs = 100;
constexpr float dimAlpha = 0.7f;
// About 0.502. Over the outer layer at 0.7 the two leave 0.3 x 0.498, roughly 15 percent, of the
// picture's brightness.
constexpr float innerDimAlpha = 128.0f / 255.0f;
const engine::Color textColor{243, 246, 70, 255};

// The open popups; a popup leaves the list when it closes.
std::vector<std::shared_ptr<Frame>>& openPopups() {
    static std::vector<std::shared_ptr<Frame>> popups;
    return popups;
}

void close(const std::shared_ptr<Frame>& frame) {
    // Closing twice, or closing null, does nothing. The flag is set before the teardown, so a
    // callback that comes back here during it returns at once.
    if (!frame || frame->closed) return;
    frame->closed = true;
    const auto keep = frame; // the list may hold the last reference
    // Closing during the fade cancels it, so the body is never built.
    if (frame->fade) frame->fade->cancel();
    if (auto* touch = mediaPlatform().touch) {
        for (const auto& weak : frame->registered) {
            if (const auto object = weak.lock()) touch->unregisterTouch(*object);
        }
    }
    frame->registered.clear();
    if (frame->dimGroup) frame->dimGroup->removeSelf();
    if (frame->body) frame->body->removeSelf();
    // Lets go of what the builder captured, such as the caller's buttons and callbacks, when the
    // fade never got to use them.
    frame->build = nullptr;
    auto& list = openPopups();
    list.erase(std::remove(list.begin(), list.end(), frame), list.end());
}

// Registers an object that takes every phase of every touch; `onEnded` runs when a touch ends on it.
void takeTouches(const std::shared_ptr<Frame>& frame, const std::shared_ptr<engine::DisplayObject>& object,
                 std::function<void()> onEnded = {}) {
    auto* touch = mediaPlatform().touch;
    // Without a touch manager the object is still shown but does not react.
    if (!touch) return;
    touch->registerTouch(object, [onEnded = std::move(onEnded)](const engine::TouchEvent& event) {
        if (event.phase == engine::TouchPhase::Ended && onEnded) onEnded();
        return true;
    });
    frame->registered.push_back(object);
}

// The click sound, then the action once it has started (at once while sounds are off), then the close.
std::function<void()> clickThenAct(const std::weak_ptr<Frame>& weak, std::function<void()> action) {
    // Holds the popup weakly: this function is stored with a touch registration and must not keep
    // a closed popup alive.
    return [weak, action = std::move(action)] {
        const auto frame = weak.lock();
        if (!frame || frame->closed || frame->acting) return;
        // Set at the touch, not at the close: with sounds on, the click starts from a timer, and a
        // second touch in that gap would run the action twice.
        frame->acting = true;
        // The callback also comes when the click is dropped or not loaded, with an empty channel,
        // so a popup never hangs on a missing sound.
        VELMAR.sound("menu_click", nullptr, [weak, action](engine::audio::Channel) {
            const auto f = weak.lock();
            // Something else may have closed the popup while the sound was waiting; the action is
            // then skipped.
            if (!f || f->closed) return;
            if (action) action();
            close(f);
        });
    };
}

std::shared_ptr<engine::Group> newBody(float x, float y) {
    auto body = engine::Group::create();
    body->name = "popupBody";
    body->x = x;
    body->y = y;
    if (const auto& stage = mediaPlatform().stage) stage->insert(body);
    return body;
}

std::shared_ptr<engine::Text> newText(const std::string& text, float size, float boxW, float boxH) {
    engine::TextParams params;
    params.text = text;
    params.font = "Roboto-Regular";
    params.fontSize = size;
    params.width = boxW;
    params.height = boxH;
    params.align = engine::TextAlign::Center;
    params.color = textColor;
    auto out = engine::Text::create(mediaAssets(), params);
    out->name = "popupText";
    return out;
}

// A second black layer over the visible area inside the body, taking every touch.
void innerDim(const std::shared_ptr<Frame>& frame) {
    auto rect = engine::Rectangle::create(VELMAR.width, VELMAR.height);
    rect->name = "popupInnerDim";
    rect->setReferencePoint(engine::ReferencePoint::TopLeft);
    // Positions inside the body are relative to it, so the body's own position is taken off: with
    // the visible area at 0 and the body at 160, the layer starts at -160. The body must already
    // be placed, and unscaled.
    rect->x = static_cast<float>(VELMAR.x - frame->body->x);
    rect->y = static_cast<float>(VELMAR.y - frame->body->y);
    rect->setFillColor(0, 0, 0);
    rect->alpha = innerDimAlpha;
    frame->body->insert(rect);
    takeTouches(frame, rect);
}

// The frame: the dimming layer now, the body through `build` once the fade has completed.
std::shared_ptr<Frame> openFrame(std::function<void(const std::shared_ptr<Frame>&)> build) {
    auto frame = std::make_shared<Frame>();
    frame->build = std::move(build);
    const auto& stage = mediaPlatform().stage;
    // Logged and carried on: the popup still opens and closes, but is not shown.
    if (!stage) log.error("Popup opened without a display");
    frame->dimGroup = engine::Group::create();
    frame->dimGroup->name = "popupDim";
    if (stage) stage->insert(frame->dimGroup);
    auto rect = engine::Rectangle::create(VELMAR.width, VELMAR.height);
    rect->name = "popupDimRect";
    rect->setReferencePoint(engine::ReferencePoint::TopLeft);
    rect->x = static_cast<float>(VELMAR.x);
    rect->y = static_cast<float>(VELMAR.y);
    rect->setFillColor(0, 0, 0);
    // Starts invisible and already takes touches, so nothing beneath can be pressed during the
    // fade.
    rect->alpha = 0;
    frame->dimGroup->insert(rect);
    takeTouches(frame, rect);
    // The list is the owner. The fade and the buttons hold weak references, so without this entry
    // the popup would vanish as soon as its builder returned.
    openPopups().push_back(frame);

    TransitionParams fade;
    fade.time = fadeMs;
    fade.alpha = dimAlpha;
    fade.onComplete = [weak = std::weak_ptr<Frame>(frame)](engine::DisplayObject&) {
        const auto f = weak.lock();
        if (!f || f->closed) return;
        // The fade is over, so close has nothing left to cancel.
        f->fade.reset();
        // Moved into a local first: the builder runs once, and a close during it, which clears the
        // member, cannot destroy the function while it runs.
        if (const auto build = std::move(f->build)) build(f);
    };
    frame->fade = tnt.newTransition(rect, std::move(fade));
    return frame;
}

float centreX(const std::optional<float>& x) { return x.value_or(static_cast<float>(VELMAR.center.x)); }
float centreY(const std::optional<float>& y) { return y.value_or(static_cast<float>(VELMAR.center.y)); }

// Puts a caller's button into the body and undoes the hiding done when the popup was requested. A
// missing button is skipped, so its place stays empty.
void placeButton(const std::shared_ptr<Frame>& frame, const std::shared_ptr<engine::DisplayObject>& button, float x,
                 float y, std::function<void()> action) {
    if (!button) return;
    button->x = x;
    button->y = y;
    button->alpha = 1;
    frame->body->insert(button);
    takeTouches(frame, button, clickThenAct(frame, std::move(action)));
}

std::shared_ptr<engine::Group> textBlockBackground(const std::string& desc, const std::string& font, float size,
                                                   std::optional<engine::Color> color, float x, float y) {
    ImageWithTextBlockParams block;
    block.image = "popup_background.jpg";
    block.label = desc;
    block.w = 200;
    block.font = font;
    block.fontSize = size;
    // Without a colour the block keeps its own default.
    if (color) block.color = *color;
    block.x = x;
    block.y = y;
    return VELMAR.imageWithText.withTextBlock(block);
}

} // namespace

// ---- the builders ----

void simplePopup(SimplePopupParams params) {
    openFrame([params = std::move(params)](const std::shared_ptr<Frame>& frame) {
        frame->body = newBody(static_cast<float>(VELMAR.center.x), static_cast<float>(VELMAR.center.y));
        frame->body->insert(VELMAR.img("popup_background.jpg"));
        // Only multiline text gets the box from coords; a single line passes 0 by 0.
        auto text = params.multiline ? newText(params.desc, params.fontSize, params.coords.width, params.coords.height)
                                     : newText(params.desc, params.fontSize, 0, 0);
        text->x = params.coords.x;
        text->y = params.coords.y;
        frame->body->insert(text);
        auto ok = VELMAR.img("popup_ok_double_wings.png");
        ok->y = 40;
        frame->body->insert(ok);
        // The handler refers to the button weakly, so the registration does not keep it alive; the
        // callback receives it as a shared pointer.
        const std::weak_ptr<engine::DisplayObject> weakOk = ok;
        takeTouches(frame, ok, [weak = std::weak_ptr<Frame>(frame), weakOk, callback = params.callback] {
            const auto f = weak.lock();
            if (!f || f->closed || f->acting) return;
            // This button has its own guard because it acts at once, without the click sound. The
            // callback runs before the close, while the popup is still up.
            f->acting = true;
            if (callback) callback(weakOk.lock());
            close(f);
        });
    });
}

void twoButtonsPopup(TwoButtonsPopupParams params) {
    // The buttons are the caller's and may already be on display; they are hidden until
    // placeButton shows them in the body.
    if (params.but1) params.but1->alpha = 0;
    if (params.but2) params.but2->alpha = 0;
    openFrame([params = std::move(params)](const std::shared_ptr<Frame>& frame) {
        frame->body = newBody(centreX(params.x), centreY(params.y));
        frame->body->xScale = params.xscale;
        frame->body->yScale = params.yscale;
        frame->body->insert(textBlockBackground(params.desc, params.font, params.fSize, params.color, 0, -20));
        // The first button's width spaces both: at 50 wide they stand at -30 and 30. Without a
        // first button the width is 0 and the second stands in the middle.
        const float w = params.but1 ? params.but1->width() : 0;
        placeButton(frame, params.but1, -0.6f * w, 40, params.callback.one);
        placeButton(frame, params.but2, 0.6f * w, 40, params.callback.two);
    });
}

void threeButtonsPopup(ThreeButtonsPopupParams params) {
    for (const auto& button : {params.but1, params.but2, params.but3}) {
        if (button) button->alpha = 0;
    }
    openFrame([params = std::move(params)](const std::shared_ptr<Frame>& frame) {
        frame->body = newBody(centreX(params.x), centreY(params.y));
        frame->body->xScale = params.xscale;
        frame->body->yScale = params.yscale;
        frame->body->insert(textBlockBackground(params.desc, params.font, params.fSize, std::nullopt, 2, -18));
        // Half the first button's width plus 35: at 50 wide the outer buttons stand at -60 and 60,
        // and without a first button at -35 and 35.
        const float side = (params.but1 ? 0.5f * params.but1->width() : 0) + 35;
        placeButton(frame, params.but1, -side, 40, params.callback.one);
        placeButton(frame, params.but2, 0, 40, params.callback.two);
        placeButton(frame, params.but3, side, 40, params.callback.three);
    });
}

void inputBoxPopup(InputBoxPopupParams params) {
    openFrame([params = std::move(params)](const std::shared_ptr<Frame>& frame) {
        frame->body = newBody(static_cast<float>(VELMAR.center.x), static_cast<float>(VELMAR.center.y));
        // Inserted first, so it lies beneath the background and the controls that follow.
        innerDim(frame);
        frame->body->insert(VELMAR.img("popup_background.jpg"));
        auto desc = newText(params.desc, 12, 184, 64);
        desc->x = 10;
        desc->y = -10;
        frame->body->insert(desc);

        auto field = engine::ui::TextField::create(mediaPlatform().textInput, mediaAssets(),
                                                   {.width = 160, .height = 40, .text = params.text});
        field->name = "inputField";
        field->x = 10;
        field->y = 0;
        // The field is held weakly because it stores this listener itself; a strong reference
        // would be a cycle that never frees it.
        field->setListener([weak = std::weak_ptr<engine::ui::TextField>(field),
                            limit = params.limit](const engine::ui::TextFieldEvent& event) {
            const auto f = weak.lock();
            if (!f) return;
            switch (event.phase) {
            case engine::ui::TextFieldPhase::Editing:
                // The limit counts bytes, not characters, and the text is cut after each edit, so
                // a long paste is shortened too.
                if (f->text().size() >= limit) f->setText(cutToLimit(f->text(), limit));
                break;
            case engine::ui::TextFieldPhase::Submitted:
            // Finishing the text only gives up the keyboard; the popup stays open until one of its
            // buttons is touched.
            case engine::ui::TextFieldPhase::Ended: f->setKeyboardFocus(false); break;
            }
        });
        frame->body->insert(field);
        field->setKeyboardFocus(true);

        auto ok = VELMAR.img("popup_ok.png");
        ok->name = "popup_ok.png";
        auto cancel = VELMAR.img("popup_cancel.png");
        frame->body->insert(ok);
        frame->body->insert(cancel);
        ok->x = -0.6f * ok->width();
        ok->y = 35;
        cancel->x = 0.5f * cancel->width();
        cancel->y = 35;
        const std::weak_ptr<engine::ui::TextField> weakField = field;
        takeTouches(frame, ok, clickThenAct(frame, [weakField, callback = params.callback] {
                        const auto f = weakField.lock();
                        // The text is read when the action runs, after the click, not at the
                        // touch. A field that is gone gives an empty string.
                        if (callback) callback(f ? f->text() : std::string());
                    }));
        // An empty action: the click sounds and the popup closes without calling the callback.
        takeTouches(frame, cancel, clickThenAct(frame, {}));
    });
}

std::shared_ptr<LoadingPopup> loadingPopup(const std::string& text) {
    auto body = std::make_shared<LoadingPopup>();
    body->name = "popupBody";
    // The body goes on the stage empty, because the caller needs the handle now while the contents
    // wait for the fade.
    if (const auto& stage = mediaPlatform().stage) stage->insert(body);
    const std::weak_ptr<LoadingPopup> weakBody = body;
    auto frame = openFrame([weakBody, text](const std::shared_ptr<Frame>& f) {
        const auto b = weakBody.lock();
        if (!b) return;
        // Placed before innerDim, which works out its layer from the body's position.
        b->x = static_cast<float>(VELMAR.center.x);
        b->y = static_cast<float>(VELMAR.center.y);
        innerDim(f);
        b->insert(VELMAR.img("popup_background.jpg"));
        b->insert(newText(text, 12, 184, 64));
    });
    // Set here rather than in the builder, so close can remove the body even during the fade, and
    // innerDim finds it afterwards.
    frame->body = body;
    // Above the dimming layer, which was put on the stage after the body.
    if (const auto& stage = mediaPlatform().stage) stage->toFront(body);
    // The caller's handle refers to the popup without owning it, so keeping the handle does not
    // keep the popup open.
    body->state = frame;
    return body;
}

// Once the state record is gone, lock gives null and close does nothing, so calling this late or
// twice is fine.
void LoadingPopup::close() { popup_trovana::close(state.lock()); }

bool LoadingPopup::isClosed() const {
    const auto s = state.lock();
    // A closed popup leaves the list and its record may be destroyed, so a missing record counts
    // as closed.
    return !s || s->closed;
}

// ---- the text limit ----

std::string cutToLimit(std::string_view text, std::size_t limit) {
    // Returning here also guarantees that text[limit] below is a real byte.
    if (text.size() <= limit) return std::string(text);
    // Steps back from the limit over UTF-8 continuation bytes, so no character is split. With
    // limit 4, "abcé" has 5 bytes and byte 4 is the second half of the é; the end moves to 3 and
    // the result is "abc". A limit of 0 gives an empty string.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

} // namespace velmar::popup_trovana
