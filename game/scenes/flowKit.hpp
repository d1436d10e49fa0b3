#pragma once
// Small drawing and time helpers shared by the flow scenes (loading, game over, save and load, the
// lost prologue): texts and pictures placed in a parent, the plain "loading" look, local dates.

#include "game/foundation/media.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/display/displayObject.hpp"
#include "engine/display/text.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Image;
class Rectangle;
} // namespace engine

namespace velmar {
struct GameButton;
} // namespace velmar

namespace velmar::flow {

inline constexpr engine::Color yellow{255, 255, 1, 255};
inline constexpr engine::Color white{255, 255, 255, 255};
inline constexpr engine::Color black{0, 0, 0, 255};
inline constexpr const char* titleFont = "EngrvrsOldEngEU-Normal";
inline constexpr const char* rowFont = "Roboto-Regular";

struct TextSpec {
    std::string text;
    const char* font = rowFont;
    float size = 14;
    engine::Color color = white;
    float x = 0;
    float y = 0;
    engine::ReferencePoint anchor = engine::ReferencePoint::Center;
};
// A plain text (never read through the text table's placeholders) placed in `parent`.
std::shared_ptr<engine::Text> text(engine::Group& parent, TextSpec spec);

// A static-sheet frame, its centre at (x, y), scaled.
std::shared_ptr<engine::Image> frame(engine::Group& parent, std::string_view file, float x, float y, float scale = 1);
// A separate picture file at w x h, its centre at (x, y).
std::shared_ptr<engine::Image> picture(engine::Group& parent, std::string_view file, float w, float h, float x, float y);

// A rectangle over the whole visible area; with `swallow` it takes every touch that reaches it.
std::shared_ptr<engine::Rectangle> cover(engine::Group& parent, engine::Color color, float alpha, bool swallow);

// A menu button (VELMAR.gameButton) with a text key as its label, its centre at (x, y).
std::shared_ptr<GameButton> button(engine::Group& parent, const std::string& image, const std::string& labelKey,
                                   float labelScale, float x, float y, std::function<void()> action);

// A one-button popup with the text; `onOk` runs when its OK is pressed, before it closes.
void say(const std::string& text, std::function<void()> onOk = {});

// A tnt tween of the alpha over `ms`.
TransitionParams alphaTo(float alpha, double ms, std::function<void(engine::DisplayObject&)> onComplete = {});

// Music options: looping without end, no fade-in.
SoundOptions loopingMusic();

// A bitmap-font text whose middle is at (x, y).
std::shared_ptr<engine::Group> bitmapText(const std::string& text, float x, float y, float scale = 1);

// The loading screen's look: "blank_loading.jpg" centred and "loading" in the bitmap font below.
void drawLoadingLook(engine::Group& parent);

// Seconds since the epoch, now.
long long nowSeconds();
// The local time of `epochSeconds` formatted with a strftime format; the format itself when it gives nothing.
std::string localTime(std::string_view format, long long epochSeconds);

// A stored number as the game shows it: whole numbers without a fraction, others as they are.
std::string numberText(double value);

} // namespace velmar::flow
