/*
 * Collects SDL's keyboard events in a queue and hands them to the focused text field once a frame.
 * SDL may run the event watch on another thread, so watch only translates the event and appends it
 * under the mutex; drain, called from the input hook, takes the queue and delivers it without the
 * lock. The focus is held weakly, and SDL's text input is switched on and off together with it.
 */
#include "engine/ui/textInput.hpp"

#include "engine/ui/textField.hpp"

namespace engine::ui {

std::shared_ptr<TextInput> TextInput::create(FrameHooks& frames, TouchManager& touch) {
    auto input = std::make_shared<TextInput>(frames, touch);
    input->hook_ = frames.addInputHook([weak = std::weak_ptr<TextInput>(input)] {
        if (const auto self = weak.lock()) self->drain();
    });
    return input;
}

TextInput::TextInput(FrameHooks& frames, TouchManager& touch) : frames_(frames), touch_(touch) { SDL_AddEventWatch(&TextInput::watch, this); }

TextInput::~TextInput() {
    SDL_DelEventWatch(&TextInput::watch, this);
    if (hook_ != 0) frames_.removeInputHook(hook_);
    if (!focus_.expired()) SDL_StopTextInput();
}

std::optional<TextInputEvent> TextInput::translate(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) return TextInputEvent{TextKey::Text, std::string(event.text.text)};
    if (event.type == SDL_KEYDOWN) {
        switch (event.key.keysym.sym) {
        case SDLK_BACKSPACE: return TextInputEvent{TextKey::Backspace, {}};
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return TextInputEvent{TextKey::Return, {}};
        default: break;
        }
    }
    return std::nullopt;
}

int SDLCALL TextInput::watch(void* self, SDL_Event* event) {
    if (auto translated = translate(*event)) {
        auto* input = static_cast<TextInput*>(self);
        const std::lock_guard lock(input->mutex_);
        input->pending_.push_back(std::move(*translated));
    }
    return 1;
}

void TextInput::drain() {
    {
        const std::lock_guard lock(mutex_);
        // The swap keeps the lock short. A field's listener may make SDL queue more events without
        // locking the mutex twice; those events wait in pending_ for the next drain.
        batch_.swap(pending_);
    }
    for (const TextInputEvent& event : batch_) deliver(event);
    batch_.clear();
}

void TextInput::deliver(const TextInputEvent& event) {
    if (const auto field = focus_.lock()) field->receive(event);
}

void TextInput::setFocus(const std::shared_ptr<TextField>& field) {
    const auto old = focus_.lock();
    if (old == field) return;
    focus_ = field;
    if (field) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    // The old field is told last, when focus_ already holds the new one, so a focus query made
    // from its handler sees the final state.
    if (old) old->focusLost();
}

void TextInput::releaseFocus(const TextField& field) {
    if (focus_.lock().get() != &field) return;
    const auto old = focus_.lock();
    focus_.reset();
    SDL_StopTextInput();
    old->focusLost();
}

void TextInput::dropFocus(const TextField& field) {
    if (focus_.lock().get() != &field) return;
    focus_.reset();
    SDL_StopTextInput();
}

} // namespace engine::ui
