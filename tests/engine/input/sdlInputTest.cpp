/*
 * Feeds hand-built SDL events to the input translator and checks the touch, key, resize or
 * application input that comes out, or that nothing does. The translator keeps state between
 * calls: whether the mouse button is held, which fingers are down and how large the window is. The
 * events in a test therefore depend on their order, and each test starts with a translator of its
 * own. The last test uses the real SDL event queue, because the lifecycle filter acts while an
 * event is being pushed.
 */
#include "engine/input/sdlInput.hpp"

#include <gtest/gtest.h>

namespace {

using engine::AppInput;
using engine::InputEvent;
using engine::KeyEvent;
using engine::KeyPhase;
using engine::SdlInput;
using engine::TouchInput;
using engine::TouchPhase;

// Window pixels to content: the window is twice the content size.
SdlInput makeInput() {
    // The size matters for fingers, whose SDL positions are fractions of the window: they are
    // multiplied by 640 x 960 first and then halved by the mapping. Mouse positions are already in
    // pixels and are just halved.
    return SdlInput([](engine::Vec2 p) { return engine::Vec2{p.x / 2, p.y / 2}; }, 640, 960);
}

// The default device 0 stands for a real mouse; passing SDL_TOUCH_MOUSEID marks the event as one
// SDL derived from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// x and y are fractions from 0 to 1, not pixels. SDL may use large or arbitrary finger ids, so
// tests pass values such as 1001 to tell them apart from the translator's own ids.
SDL_Event finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = 0; // no window: the size given at construction is used
    return e;
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

TouchInput asTouch(const std::optional<InputEvent>& e) {
    // EXPECT rather than ASSERT, because GoogleTest's fatal checks can't be used in a function
    // that returns a value.
    EXPECT_TRUE(e.has_value());
    EXPECT_TRUE(e && std::holds_alternative<TouchInput>(*e));
    // A wrong result has already been reported above; the default value lets the test go on
    // without std::get throwing.
    return e && std::holds_alternative<TouchInput>(*e) ? std::get<TouchInput>(*e) : TouchInput{};
}

TEST(SdlInput, MouseActsAsOneFingerInContentUnits) {
    auto input = makeInput();
    EXPECT_FALSE(input.translate(mouseMotion(10, 10)).has_value()); // no button held: nothing
    const auto began = asTouch(input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200)));
    EXPECT_EQ(began.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(began.position.x, 50);
    EXPECT_FLOAT_EQ(began.position.y, 100);
    const auto moved = asTouch(input.translate(mouseMotion(120, 220)));
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    // The same id through all three phases is what lets a receiver treat the mouse as a single
    // finger.
    EXPECT_EQ(moved.id, began.id);
    const auto ended = asTouch(input.translate(mouseButton(SDL_MOUSEBUTTONUP, 120, 220)));
    EXPECT_EQ(ended.phase, TouchPhase::Ended);
    EXPECT_EQ(ended.id, began.id);
    // The release ended the touch, so later motion is plain hovering again and gives nothing.
    EXPECT_FALSE(input.translate(mouseMotion(130, 230)).has_value());
}

TEST(SdlInput, SynthesisedEventsAreDroppedSoNothingCountsTwice) {
    auto input = makeInput();
    // Mouse events SDL makes up from a touch.
    EXPECT_FALSE(input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID)).has_value());
    // The matching button press was dropped, so it must not have left the translator believing
    // that a button is held.
    EXPECT_FALSE(input.translate(mouseMotion(20, 20, SDL_TOUCH_MOUSEID)).has_value());
    EXPECT_FALSE(input.translate(mouseButton(SDL_MOUSEBUTTONUP, 20, 20, SDL_TOUCH_MOUSEID)).has_value());
    // Touch events SDL makes up from the mouse.
    EXPECT_FALSE(input.translate(finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f)).has_value());
    EXPECT_FALSE(input.translate(finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f)).has_value());
}

TEST(SdlInput, FingersGetSmallIdsOfTheirOwnAndPositionsFromTheWindowSize) {
    auto input = makeInput();
    const auto a = asTouch(input.translate(finger(SDL_FINGERDOWN, 3, 1001, 0.25f, 0.5f)));
    const auto b = asTouch(input.translate(finger(SDL_FINGERDOWN, 3, 1002, 0.75f, 0.5f)));
    EXPECT_NE(a.id, b.id);
    EXPECT_FLOAT_EQ(a.position.x, 80);  // 0.25 * 640 / 2
    EXPECT_FLOAT_EQ(a.position.y, 240); // 0.5 * 960 / 2
    // Matched to its touch by SDL's finger id, 1002, while "a" is still down.
    const auto bMoved = asTouch(input.translate(finger(SDL_FINGERMOTION, 3, 1002, 0.5f, 0.5f)));
    EXPECT_EQ(bMoved.id, b.id);
    const auto aUp = asTouch(input.translate(finger(SDL_FINGERUP, 3, 1001, 0.25f, 0.5f)));
    EXPECT_EQ(aUp.id, a.id);
    // A lifted finger's id is free again; the other finger keeps its own.
    const auto c = asTouch(input.translate(finger(SDL_FINGERDOWN, 3, 1003, 0.1f, 0.1f)));
    // Ids are reused, so an id identifies a touch just while its finger is down; after the lift it
    // may belong to another finger.
    EXPECT_EQ(c.id, a.id);
    EXPECT_FALSE(input.translate(finger(SDL_FINGERMOTION, 3, 999, 0.1f, 0.1f)).has_value()); // never began
}

TEST(SdlInput, BackKeyAndEscapeBecomeBackWithPhaseAndRepeatsAreDropped) {
    auto input = makeInput();
    struct Case {
        SDL_Event event;
        // Empty means that the event must produce nothing, as for a key repeat.
        std::optional<std::pair<KeyPhase, std::string>> expected;
    };
    const Case cases[] = {
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), {{KeyPhase::Down, "back"}}},
        {keyEvent(SDL_KEYUP, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK), {{KeyPhase::Up, "back"}}},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), {{KeyPhase::Down, "back"}}},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 1), std::nullopt},
        {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), {{KeyPhase::Down, "a"}}},
    };
    for (const auto& c : cases) {
        const auto e = input.translate(c.event);
        if (!c.expected) {
            EXPECT_FALSE(e.has_value());
            continue;
        }
        // Must stop the test on failure, since the std::get below would throw on an empty or
        // different result.
        ASSERT_TRUE(e && std::holds_alternative<KeyEvent>(*e));
        const auto& key = std::get<KeyEvent>(*e);
        EXPECT_EQ(key.phase, c.expected->first);
        EXPECT_EQ(key.keyName, c.expected->second);
    }
}

TEST(SdlInput, WindowEventsAndLifecycle) {
    auto input = makeInput();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    // std::get throws if the translator returns another kind of input, so a wrong kind fails the
    // test as well as a wrong value.
    EXPECT_EQ(std::get<AppInput>(*input.translate(e)), AppInput::Suspend);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    EXPECT_EQ(std::get<AppInput>(*input.translate(e)), AppInput::Resume);
    // The same event object is reused; data1 and data2 carry the new width and height for this
    // kind of window event.
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 400;
    e.window.data2 = 600;
    const auto resize = std::get<engine::ResizeEvent>(*input.translate(e));
    EXPECT_EQ(resize.width, 400);
    // Fingers now scale by the new size.
    const auto t = asTouch(input.translate(finger(SDL_FINGERDOWN, 1, 1, 0.5f, 0.5f)));
    // 0.5 * 400 / 2 = 100; the width given at construction would have given 160.
    EXPECT_FLOAT_EQ(t.position.x, 100);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(std::get<AppInput>(*input.translate(quit)), AppInput::Quit);

    SDL_Event app{};
    app.type = SDL_APP_WILLENTERBACKGROUND;
    // Asked directly, without a translator: the classification depends on the event alone.
    EXPECT_EQ(engine::LifecycleFilter::lifecycle(app), AppInput::Suspend);
    app.type = SDL_APP_DIDENTERFOREGROUND;
    EXPECT_EQ(engine::LifecycleFilter::lifecycle(app), AppInput::Resume);
}

TEST(LifecycleFilter, SeesLifecycleEventsAtOnceAndKeepsThemOffTheQueue) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Declared outside the block below so that it outlives the filter that is given it.
    engine::MainQueue queue;
    std::vector<AppInput> seen;
    {
        // The inner block ends the filter's life before the check at the end, which needs its
        // destructor to have run.
        engine::LifecycleFilter filter([&](AppInput a) { seen.push_back(a); }, queue);
        SDL_Event e{};
        e.type = SDL_APP_WILLENTERBACKGROUND;
        SDL_PushEvent(&e); // the filter runs inside the push
        // Checked before anything is polled, so the callback can't have been reached through the
        // queue.
        EXPECT_EQ(seen, (std::vector<AppInput>{AppInput::Suspend}));
        e.type = SDL_APP_DIDENTERFOREGROUND;
        SDL_PushEvent(&e);
        EXPECT_EQ(seen, (std::vector<AppInput>{AppInput::Suspend, AppInput::Resume}));
        SDL_Event polled;
        int lifecycleLeft = 0;
        // Drains the whole queue; other events may be there, so just lifecycle events are counted.
        while (SDL_PollEvent(&polled)) {
            if (engine::LifecycleFilter::lifecycle(polled)) ++lifecycleLeft;
        }
        EXPECT_EQ(lifecycleLeft, 0);
    }
    SDL_EventFilter filter = nullptr;
    void* data = nullptr;
    // SDL_GetEventFilter returns SDL_FALSE when no filter is set, so this shows that the
    // destructor took the filter out.
    EXPECT_EQ(SDL_GetEventFilter(&filter, &data), SDL_FALSE); // put back as it was
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
