#pragma once
// A one-line text field: a box of width x height with its text, placed by its centre. A touch on
// it (or setKeyboardFocus) gives it the keyboard focus; typed text and Backspace edit the text at
// its end ("editing"), Return reports "submitted", and losing the focus reports "ended".

#include "engine/display/assetStore.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/ui/textInput.hpp"

#include <functional>
#include <memory>
#include <string>

namespace engine::ui {

enum class TextFieldPhase { Editing, Submitted, Ended };

struct TextFieldEvent {
    TextFieldPhase phase = TextFieldPhase::Editing;
    std::string text{};          // the text now
    std::string oldText{};       // before this edit (Editing only)
    std::string newCharacters{}; // typed by this edit (empty for a deletion)
};

struct TextFieldSettings {
    float width = 160.0f;
    float height = 40.0f;
    std::string text{};
    std::string font{};
    float fontSize = 14.0f;
    Color textColor{0, 0, 0, 255};
    Color backgroundColor{255, 255, 255, 255};
    std::function<void(const TextFieldEvent&)> listener{};
};

class TextField : public Group {
public:
    static std::shared_ptr<TextField> create(const std::shared_ptr<TextInput>& input,
                                             std::shared_ptr<AssetStore> assets, TextFieldSettings settings);
    explicit TextField(TextFieldSettings settings) : settings_(std::move(settings)) {}

    const std::string& text() const { return settings_.text; }
    // Sets the text without an event (a listener may cut what was typed).
    void setText(std::string text);
    void setListener(std::function<void(const TextFieldEvent&)> listener) { settings_.listener = std::move(listener); }
    void setKeyboardFocus(bool focused);
    bool hasKeyboardFocus() const;

    // The field's box: its size, about its centre.
    Rect localBox() const override {
        return {-settings_.width * 0.5f, -settings_.height * 0.5f, settings_.width, settings_.height};
    }
    void onRemoved() override;

private:
    friend class TextInput;
    void receive(const TextInputEvent& event);
    void focusLost(); // called by TextInput when the focus moves away
    void notify(TextFieldEvent event);

    TextFieldSettings settings_;
    std::weak_ptr<TextInput> input_;
    std::shared_ptr<Text> label_;
};

} // namespace engine::ui
