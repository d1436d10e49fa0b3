/*
 * Provides the small building blocks from which screens are put together: texts, pictures, covers,
 * buttons, popups, fades and the loading look, along with clock and number formatting. The display
 * helpers that take a parent insert what they make at its front and return it, so the order of
 * calls decides what covers what. bitmapText is the exception and leaves the insertion to its
 * caller. No state is kept here; layout and assets come from VELMAR and the media platform.
 */
#include "game/scenes/flowKit.hpp"

#include "game/foundation/alphabet.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"

#include "game/foundation/gameButton.hpp"
#include "game/foundation/popupTrovana.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/input/touch.hpp"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

namespace velmar::flow {

std::shared_ptr<engine::Text> text(engine::Group& parent, TextSpec spec) {
    engine::TextParams params;
    params.text = std::move(spec.text);
    params.font = spec.font;
    params.fontSize = spec.size;
    params.color = spec.color;
    auto t = engine::Text::create(mediaAssets(), params);
    t->setReferencePoint(spec.anchor);
    t->x = spec.x;
    t->y = spec.y;
    parent.insert(t);
    return t;
}

std::shared_ptr<engine::Image> frame(engine::Group& parent, std::string_view file, float x, float y, float scale) {
    // Keeps the picture's own size and applies a scale, whereas picture() forces a given width and
    // height.
    auto image = VELMAR.img(file);
    image->xScale = image->yScale = scale;
    image->x = x;
    image->y = y;
    parent.insert(image);
    return image;
}

std::shared_ptr<engine::Image> picture(engine::Group& parent, std::string_view file, float w, float h, float x, float y) {
    auto image = VELMAR.img(file, w, h);
    image->x = x;
    image->y = y;
    parent.insert(image);
    return image;
}

std::shared_ptr<engine::Rectangle> cover(engine::Group& parent, engine::Color color, float alpha, bool swallow) {
    auto rect = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    rect->setReferencePoint(engine::ReferencePoint::TopLeft);
    rect->x = static_cast<float>(VELMAR.x);
    rect->y = static_cast<float>(VELMAR.y);
    rect->setFillColor(color.r, color.g, color.b, color.a);
    rect->alpha = alpha;
    parent.insert(rect);
    // The handler answers true, which marks the touch as handled and keeps it from what lies
    // below. Where the platform has no touch service, the rectangle is still drawn but catches
    // nothing.
    if (swallow) {
        if (auto* touch = mediaPlatform().touch) touch->registerTouch(rect, [](const engine::TouchEvent&) { return true; });
    }
    return rect;
}

std::shared_ptr<GameButton> button(engine::Group& parent, const std::string& image, const std::string& labelKey,
                                   float labelScale, float x, float y, std::function<void()> action) {
    GameButtonParams params;
    params.image = image;
    params.label = labelKey;
    params.translate = true;
    params.scaleTextX = params.scaleTextY = labelScale;
    params.callback = std::move(action);
    auto made = VELMAR.gameButton.withBmpFont(params);
    // The untranslated key becomes the object's name, so a button can be found by the same name in
    // every language.
    made->name = labelKey;
    made->x = x;
    made->y = y;
    parent.insert(made);
    return made;
}

void say(const std::string& text, std::function<void()> onOk) {
    popup_trovana::SimplePopupParams params;
    params.desc = text;
    // The popup hands its object to the callback, which drops it, as onOk takes no argument. An
    // empty onOk leaves the callback unset, since calling an empty function would throw.
    if (onOk) params.callback = [onOk = std::move(onOk)](const std::shared_ptr<engine::DisplayObject>&) { onOk(); };
    popup_trovana::simplePopup(std::move(params));
}

TransitionParams alphaTo(float alpha, double ms, std::function<void(engine::DisplayObject&)> onComplete) {
    TransitionParams params;
    params.time = ms;
    params.alpha = alpha;
    params.onComplete = std::move(onComplete);
    return params;
}

SoundOptions loopingMusic() {
    SoundOptions options;
    options.loops = -1;
    return options;
}

void drawLoadingLook(engine::Group& parent) {
    const auto cx = static_cast<float>(VELMAR.center.x);
    const auto cy = static_cast<float>(VELMAR.center.y);
    // The picture goes in first; inserted after the text it would cover it.
    picture(parent, "blank_loading.jpg", 360, 570, cx, cy);
    parent.insert(bitmapText(VELMAR.l("loading"), cx, cy + 150));
}

std::shared_ptr<engine::Group> bitmapText(const std::string& text, float x, float y, float scale) {
    auto group = alphabet::newText({.text = text, .scaleX = scale, .scaleY = scale});
    group->x = x;
    group->y = y;
    return group;
}

long long nowSeconds() {
    using namespace std::chrono;
    // Wall-clock time in whole seconds, fractions cut off. It can jump when the device's clock is
    // set, so a difference of two readings is not a dependable duration.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string localTime(std::string_view format, long long epochSeconds) {
    const std::time_t time = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    // Writes into the local tm instead of the shared buffer of localtime. A time it can't convert
    // gives an empty string.
    if (!localtime_r(&time, &local)) return {};
    std::array<char, 128> buffer{};
    // strftime needs a terminated string, which a string_view does not promise, hence the copy.
    const std::string fmtText(format);
    // n is 0 when the result does not fit into the 128 bytes, so an overlong format yields an
    // empty string instead of a cut one.
    const auto n = std::strftime(buffer.data(), buffer.size(), fmtText.c_str(), &local);
    return std::string(buffer.data(), n);
}

std::string numberText(double value) {
    // Infinity and NaN become "0", which also keeps them away from the integer cast below.
    if (!std::isfinite(value)) return "0";
    // Whole values lose their decimal part: 3.0 gives "3", while 2.5 goes on to the last line and
    // gives "2.5". The limit of 1e15 keeps the cast well within the range of long long, where an
    // overflow would be undefined.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return fmt::format("{}", static_cast<long long>(value));
    return fmt::format("{}", value);
}

} // namespace velmar::flow
