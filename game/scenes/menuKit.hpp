#pragma once
// Small building blocks the menu screens share: texts in the game's fonts, plates (a frame with a
// text on it), full-screen covers, taps on display objects, and the menu buttons.

#include "game/foundation/gameButton.hpp"

#include "engine/display/displayObject.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/touch.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::menuKit {

inline constexpr const char* titleFont = "EngrvrsOldEngEU-Normal";
inline constexpr const char* bodyFont = "Roboto-Regular";
inline constexpr engine::Color black{0, 0, 0, 255};
inline constexpr engine::Color white{255, 255, 255, 255};

struct TextSpec {
    std::string text;
    std::string font = titleFont;
    float size = 14;
    engine::Color color = black;
    float width = 0; // above 0: wrapped to it
    engine::TextAlign align = engine::TextAlign::Left;
    engine::ReferencePoint reference = engine::ReferencePoint::TopLeft;
};
std::shared_ptr<engine::Text> text(TextSpec spec);

// The frame with the key's text centred on it in the title font.
std::shared_ptr<engine::Group> plate(std::string_view frame, std::string_view key, float fontSize);

// A black rectangle over the visible area at that alpha (0 .. 255).
std::shared_ptr<engine::Rectangle> cover(int alpha);

// The touch manager of the installed menu services (null when none).
engine::TouchManager* touch();
// Registers the object to take every touch on it and to run `action` when a touch ends on it.
void onTap(const std::shared_ptr<engine::DisplayObject>& object, std::function<void()> action);
// Registers the object to take every touch on it and do nothing.
void swallow(const std::shared_ptr<engine::DisplayObject>& object);
void unregister(const std::shared_ptr<engine::DisplayObject>& object);

// A menu button on the frame with the key's text, holding `action`.
std::shared_ptr<GameButton> button(std::string_view frame, std::string_view key, float labelScale,
                                   std::function<void()> action);

// Changes scene through the installed runtime's scene manager.
void gotoScene(const std::string& name, std::string_view effect);

} // namespace velmar::menuKit
