#pragma once
// One input event as the runtime receives it: from SDL, from a replay file or from a test.

#include "engine/display/geometry.hpp"
#include "engine/input/appEvents.hpp"
#include "engine/input/touch.hpp"

#include <variant>

namespace engine {

struct TouchInput {
    TouchPhase phase = TouchPhase::Began;
    TouchId id = 0;
    Vec2 position; // content units
};

enum class AppInput { Suspend, Resume, Quit };

using InputEvent = std::variant<TouchInput, KeyEvent, AppInput, ResizeEvent>;

} // namespace engine
