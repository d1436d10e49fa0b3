/*
 * Checks text entry: a TextInput passes keys to the field that holds the focus, and the field
 * edits its text and reports to its listener. The fixture shares one TextInput among its fields
 * and collects their events in one list, so the order across fields can be checked. Most tests
 * hand keys straight to the input; the last two cover the SDL side, where queued events need a
 * stepped frame to arrive.
 */
#include "engine/ui/textField.hpp"

#include "engine/testing/harness.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace engine;
using namespace engine::ui;

struct Fixture {
    Harness harness;
    std::shared_ptr<AssetStore> assets = std::make_shared<AssetStore>(AssetSettings{});
    // Built from the harness's frame hooks and touch manager, so it must stay declared after the
    // harness.
    std::shared_ptr<TextInput> input = TextInput::create(harness.runtime().frameHooks(), harness.runtime().touch());
    std::vector<TextFieldEvent> events;

    std::shared_ptr<TextField> field(float x, float y, std::string text = {}) {
        auto f = TextField::create(input, assets, {.width = 160, .height = 40, .text = std::move(text),
                                                   .listener = [this](const TextFieldEvent& e) { events.push_back(e); }});
        f->x = x;
        f->y = y;
        harness.stage()->insert(f);
        return f;
    }
    void type(const char* text) { input->deliver({TextKey::Text, text}); }
};

TEST(TextField, ATouchGivesTheFocusAndTypingEditsTheText) {
    Fixture f;
    auto field = f.field(100, 100, "Ja");
    f.type("x");
    EXPECT_TRUE(f.events.empty()) << "no focus yet";
    f.harness.tap(100, 100);
    EXPECT_TRUE(field->hasKeyboardFocus());

    f.type("cek");
    f.input->deliver({TextKey::Backspace, {}});
    f.type("ł");
    f.input->deliver({TextKey::Backspace, {}}); // one character of two bytes
    f.input->deliver({TextKey::Return, {}});
    field->setKeyboardFocus(false);

    struct Expected {
        TextFieldPhase phase;
        const char* text;
        const char* newCharacters;
    };
    // Gaining the focus reports nothing, so the list starts with the first edit. An edit carries
    // the characters it added, and a backspace carries none.
    const Expected expected[] = {
        {TextFieldPhase::Editing, "Jacek", "cek"}, {TextFieldPhase::Editing, "Jace", ""},
        {TextFieldPhase::Editing, "Jaceł", "ł"},   {TextFieldPhase::Editing, "Jace", ""},
        {TextFieldPhase::Submitted, "Jace", ""},   {TextFieldPhase::Ended, "Jace", ""},
    };
    ASSERT_EQ(f.events.size(), std::size(expected));
    for (std::size_t i = 0; i < f.events.size(); ++i) {
        EXPECT_EQ(f.events[i].phase, expected[i].phase) << i;
        EXPECT_EQ(f.events[i].text, expected[i].text) << i;
        EXPECT_EQ(f.events[i].newCharacters, expected[i].newCharacters) << i;
    }
    EXPECT_EQ(f.events[0].oldText, "Ja");
    EXPECT_FALSE(field->hasKeyboardFocus());
}

TEST(TextField, AListenerMayCutTheTextToALimit) {
    Fixture f;
    auto field = f.field(100, 100);
    field->setListener([&](const TextFieldEvent& e) {
        // The field has already changed when the listener runs: "abc" passes, and "abcdefg" is cut
        // to "abcd". Setting the text here must not report unchanged text as a new edit, or a text
        // of four bytes would call the listener without end.
        if (e.phase == TextFieldPhase::Editing && e.text.size() >= 4) field->setText(e.text.substr(0, 4));
    });
    field->setKeyboardFocus(true);
    f.type("abc");
    f.type("defg");
    EXPECT_EQ(field->text(), "abcd");
}

TEST(TextField, TheFocusMovesToAnotherFieldWhichEndsTheFirst) {
    Fixture f;
    auto first = f.field(100, 100);
    auto second = f.field(100, 200);
    first->setKeyboardFocus(true);
    f.harness.tap(100, 200);
    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0].phase, TextFieldPhase::Ended);
    f.type("z");
    EXPECT_EQ(second->text(), "z");
    EXPECT_EQ(first->text(), "");

    second->removeSelf();
    EXPECT_EQ(f.input->focus(), nullptr);
    f.type("q"); // nobody has the focus: nothing happens
    // The two events are the first field's end and the second's edit; a field removed from the
    // stage loses the focus without reporting Ended.
    EXPECT_EQ(f.events.size(), 2u);
}

TEST(TextInput, TranslatesSdlTextEvents) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "ż");
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;
    SDL_Event back = enter;
    back.key.keysym.sym = SDLK_BACKSPACE;
    SDL_Event other = enter;
    other.key.keysym.sym = SDLK_a;

    EXPECT_EQ(TextInput::translate(text)->text, "ż");
    EXPECT_EQ(TextInput::translate(enter)->key, TextKey::Return);
    EXPECT_EQ(TextInput::translate(back)->key, TextKey::Backspace);
    // A letter key gives nothing here because its character arrives as a text event; translating
    // both would enter it twice.
    EXPECT_FALSE(TextInput::translate(other).has_value());
}

TEST(TextInput, QueuedSdlEventsReachTheFocusedFieldInTheNextFrame) {
    // SDL's event queue must be running before the push, and the inner block ends the fixture
    // before the queue is flushed and shut down.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    {
        Fixture f;
        auto field = f.field(100, 100);
        field->setKeyboardFocus(true);
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        std::strcpy(text.text.text, "ok");
        ASSERT_EQ(SDL_PushEvent(&text), 1);
        EXPECT_EQ(field->text(), "") << "handed over in the input phase";
        f.harness.stepFrames(1);
        EXPECT_EQ(field->text(), "ok");
        field->setKeyboardFocus(false);
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
