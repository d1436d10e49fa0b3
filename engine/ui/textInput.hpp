#pragma once
// Keyboard text for text fields. SDL's text events (SDL_TEXTINPUT, and the Backspace and Return
// keys) are caught as SDL queues them and handed, at the start of each frame's input phase, to
// the one text field that has the keyboard focus. SDL's text input is on only while a field has it.
// Tests and replays hand events over directly with deliver().

#include "engine/core/frameHooks.hpp"
#include "engine/input/touch.hpp"

#include <SDL.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine::ui {

class TextField;

enum class TextKey { Text, Backspace, Return };

struct TextInputEvent {
    TextKey key = TextKey::Text;
    std::string text{}; // UTF-8, for TextKey::Text
};

class TextInput : public std::enable_shared_from_this<TextInput> {
public:
    // Reads the keyboard in the input hooks of `frames`; its fields take touches from `touch`.
    // Must be dropped before both.
    static std::shared_ptr<TextInput> create(FrameHooks& frames, TouchManager& touch);
    TextInput(FrameHooks& frames, TouchManager& touch);
    ~TextInput();
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // What a SDL event means for a text field, if anything.
    static std::optional<TextInputEvent> translate(const SDL_Event& event);

    // Sends an event to the focused field now (nothing happens without one).
    void deliver(const TextInputEvent& event);

    // The field with the keyboard focus; giving it to another field ends the editing of the first.
    void setFocus(const std::shared_ptr<TextField>& field);
    void releaseFocus(const TextField& field);
    // Takes the focus from the field without telling it (the field is going away).
    void dropFocus(const TextField& field);
    std::shared_ptr<TextField> focus() const { return focus_.lock(); }
    TouchManager& touch() { return touch_; }

private:
    static int SDLCALL watch(void* self, SDL_Event* event);
    void drain();

    FrameHooks& frames_;
    TouchManager& touch_;
    ListenerId hook_ = 0;
    std::weak_ptr<TextField> focus_;
    std::mutex mutex_;
    std::vector<TextInputEvent> pending_; // filled as SDL queues events
    std::vector<TextInputEvent> batch_;
};

} // namespace engine::ui
