/*
 * Keeps an editable line of text in settings_.text and mirrors it in a label over a background
 * rectangle. A touch asks the shared TextInput for the keyboard focus, and receive turns key
 * events into edits at the end of the text, as there is no cursor. Each edit goes through setText
 * before the listener is told. The input is held weakly, so focus calls do nothing once it is
 * gone.
 */
#include "engine/ui/textField.hpp"

namespace engine::ui {

namespace {

// Drops the last UTF-8 character (its lead byte and continuation bytes).
void popCharacter(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Continuation bytes have the form 10xxxxxx, so the loop stops after the first byte that
        // does not. For "é", stored as C3 A9, it removes A9 and then C3. A combining accent counts
        // as a character of its own.
        if ((byte & 0xC0u) != 0x80u) break;
    }
}

} // namespace

std::shared_ptr<TextField> TextField::create(const std::shared_ptr<TextInput>& input,
                                             std::shared_ptr<AssetStore> assets, TextFieldSettings settings) {
    auto field = std::make_shared<TextField>(std::move(settings));
    const TextFieldSettings& s = field->settings_;
    field->input_ = input;
    auto background = Rectangle::create(s.width, s.height);
    background->fillColor = s.backgroundColor;
    field->insert(background);
    field->label_ = Text::create(std::move(assets), {.text = s.text, .font = s.font, .fontSize = s.fontSize,
                                                     .color = s.textColor});
    field->label_->anchorX = 0.0f;
    field->label_->anchorY = 0.5f;
    // Puts the label's left edge 4 units inside the background: a width of 200 gives x -96.
    field->label_->x = -s.width * 0.5f + 4.0f;
    field->insert(field->label_);
    if (input) {
        input->touch().registerTouch(field, [weak = std::weak_ptr<TextField>(field)](const TouchEvent& e) {
            const auto self = weak.lock();
            if (!self) return false;
            // Only the beginning asks for focus, but the later phases are claimed as well.
            if (e.phase == TouchPhase::Began) self->setKeyboardFocus(true);
            return true;
        });
    }
    return field;
}

void TextField::setText(std::string text) {
    settings_.text = std::move(text);
    // Does not call the listener, so a listener may correct the text from inside an Editing event
    // without triggering another.
    label_->setText(settings_.text);
}

void TextField::setKeyboardFocus(bool focused) {
    const auto input = input_.lock();
    if (!input) return;
    if (focused) {
        input->setFocus(std::static_pointer_cast<TextField>(shared_from_this()));
    } else {
        input->releaseFocus(*this);
    }
}

bool TextField::hasKeyboardFocus() const {
    const auto input = input_.lock();
    // Compares identity, so a different field with the same text does not count.
    return input && input->focus().get() == this;
}

void TextField::onRemoved() {
    if (const auto input = input_.lock()) input->dropFocus(*this);
}

void TextField::notify(TextFieldEvent event) {
    if (const auto listener = settings_.listener) listener(event);
}

void TextField::receive(const TextInputEvent& event) {
    switch (event.key) {
    case TextKey::Text: {
        if (event.text.empty()) return;
        std::string old = settings_.text;
        setText(settings_.text + event.text);
        notify({TextFieldPhase::Editing, settings_.text, std::move(old), event.text});
        return;
    }
    case TextKey::Backspace: {
        if (settings_.text.empty()) return;
        // The previous text is saved before the edit because the event carries both versions.
        // Backspace in an empty field returns earlier and reports nothing.
        std::string old = settings_.text;
        std::string shorter = settings_.text;
        popCharacter(shorter);
        setText(std::move(shorter));
        notify({TextFieldPhase::Editing, settings_.text, std::move(old), {}});
        return;
    }
    // Submitting changes neither the text nor the focus here; a listener that wants the field
    // cleared or left must do so itself.
    case TextKey::Return: notify({TextFieldPhase::Submitted, settings_.text, {}, {}}); return;
    }
}

void TextField::focusLost() { notify({TextFieldPhase::Ended, settings_.text, {}, {}}); }

} // namespace engine::ui
