/*
 * Drives the popups of popup_trovana, and the description popup that VELMAR.imgDesc opens, through
 * taps and typed text on a headless stage whose clock moves only when stepped. Small builders fill
 * the parameter structs; a test opens a popup, steps past the fade that comes before its body,
 * then finds the parts by name and taps them. A rectangle beneath counts the touches that get
 * through, which tells whether a popup still blocks the stage. Buttons that play the click sound
 * act one frame after the tap, so those tests step a frame before checking the result.
 */
#include "tests/foundation/mediaFixture.hpp"

#include "game/foundation/imageWithText.hpp"
#include "game/foundation/popupTrovana.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/touch.hpp"
#include "engine/ui/textField.hpp"
#include "engine/ui/textInput.hpp"

#include <string>
#include <vector>

namespace velmar {
namespace {

namespace pt = popup_trovana;

// Without a third argument the third action stays empty, so one helper serves both the two-button
// and the three-button popups.
pt::ButtonCallbacks actions(std::function<void()> one, std::function<void()> two, std::function<void()> three = {}) {
    pt::ButtonCallbacks out;
    out.one = std::move(one);
    out.two = std::move(two);
    out.three = std::move(three);
    return out;
}

// Sets only the buttons, actions and text; whatever else the struct holds keeps its default.
pt::TwoButtonsPopupParams two(std::shared_ptr<engine::DisplayObject> but1, std::shared_ptr<engine::DisplayObject> but2,
                              pt::ButtonCallbacks callback, std::string desc) {
    pt::TwoButtonsPopupParams out;
    out.but1 = std::move(but1);
    out.but2 = std::move(but2);
    out.callback = std::move(callback);
    out.desc = std::move(desc);
    return out;
}

pt::ThreeButtonsPopupParams three(std::shared_ptr<engine::DisplayObject> but1,
                                  std::shared_ptr<engine::DisplayObject> but2,
                                  std::shared_ptr<engine::DisplayObject> but3, pt::ButtonCallbacks callback,
                                  std::string desc) {
    pt::ThreeButtonsPopupParams out;
    out.but1 = std::move(but1);
    out.but2 = std::move(but2);
    out.but3 = std::move(but3);
    out.callback = std::move(callback);
    out.desc = std::move(desc);
    return out;
}

// Leaves the callback unset, for tests that only need the popup to open.
pt::SimplePopupParams simple(std::string desc) {
    pt::SimplePopupParams out;
    out.desc = std::move(desc);
    return out;
}

class PopupTest : public testing::MediaFixture {
protected:
    // Software rendering is chosen for the whole class because many of its tests end in a
    // screenshot.
    PopupTest() : MediaFixture(drawnSettings()) {}

    // The base set-up must come first: it sets the 320 by 480 geometry that the rectangle covers
    // and loads the sheets from which the buttons are made.
    void SetUp() override {
        MediaFixture::SetUp();
        // Something beneath the popups that counts the touches it gets.
        beneath = engine::Rectangle::create(320, 480);
        beneath->setReferencePoint(engine::ReferencePoint::TopLeft);
        beneath->setFillColor(40, 90, 60);
        beneath->name = "beneath";
        harness.stage()->insert(beneath);
        // The listener counts touch phases, not taps: a tap adds 2, one for began and one for
        // ended, and a move in between adds another.
        harness.runtime().touch().registerTouch(beneath, [this](const engine::TouchEvent&) {
            ++touchesBeneath;
            return true;
        });
    }

    // Builds a labelled picture button from the loaded sheets. The name is set afterwards so that
    // harness.find and tapOn can reach the button once a popup has put it on the stage.
    std::shared_ptr<engine::Group> button(const std::string& name, const std::string& label) {
        ImageWithTextBmpParams params;
        params.image = "button_center.png";
        params.label = label;
        auto b = VELMAR.imageWithText.withBmpFont(params);
        b->name = name;
        return b;
    }

    // Gives the object's own origin in content coordinates. A missing object is reported as a
    // failure with its name, and the zero vector is returned so the test carries on instead of
    // dereferencing null.
    engine::Vec2 where(const std::string& name) {
        const auto object = harness.find(name);
        EXPECT_TRUE(object) << name;
        return object ? object->localToContent({0, 0}) : engine::Vec2{};
    }
    void tapOn(const std::string& name) {
        const auto p = where(name);
        harness.tap(p.x, p.y);
    }
    // 110 ms reaches just past the opening fade: at 50 ms the dimming is still partial and there
    // is no body, at 110 ms the dimming is at 0.7 and the body is built.
    void fadeIn() { harness.stepMs(110); }
    // Nothing of a popup is left on the stage.
    bool nothingLeft() {
        // Looks for the dimming group, its rectangle, the body and the inner dimming separately,
        // so a popup that closes only in part is caught.
        return !harness.find("popupDim") && !harness.find("popupDimRect") && !harness.find("popupBody") &&
               !harness.find("popupInnerDim");
    }
    int menuClicks() const { return playsOf("menu_click_sfx.ogg"); }

    std::shared_ptr<engine::Rectangle> beneath;
    int touchesBeneath = 0;
};

TEST_F(PopupTest, DimmingTakesEveryTouchAndFadesBeforeTheBodyIsBuilt) {
    struct Case {
        const char* kind;
        std::function<void()> open;
    };
    // One opener for each kind of popup. No button is pressed in this test, so empty actions are
    // enough.
    const std::vector<Case> cases = {
        {"simple", [] { pt::simplePopup(simple("Hello")); }},
        {"two", [this] { pt::twoButtonsPopup(two(button("yes", "Tak"), button("no", "Nie"), {}, "Sure?")); }},
        {"three",
         [this] {
             pt::threeButtonsPopup(
                 three(button("b1", "A"), button("b2", "B"), button("b3", "C"), actions([] {}, [] {}, [] {}), "?"));
         }},
        {"input", [] { pt::inputBoxPopup({"Name", "", 10, [](const std::string&) {}}); }},
        {"loading", [] { pt::loadingPopup("Loading"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        touchesBeneath = 0;
        c.open();
        const auto dim = std::dynamic_pointer_cast<engine::Rectangle>(harness.find("popupDimRect"));
        ASSERT_TRUE(dim);
        // The layer starts fully transparent yet must already catch touches, which the taps before
        // the first step check.
        EXPECT_FLOAT_EQ(dim->alpha, 0);
        EXPECT_FLOAT_EQ(dim->width(), static_cast<float>(VELMAR.width));
        EXPECT_FLOAT_EQ(dim->height(), static_cast<float>(VELMAR.height));
        EXPECT_EQ(dim->fillColor, (engine::Color{0, 0, 0, 255}));
        // No body yet: a touch meets only the dimming layer.
        EXPECT_FALSE(harness.find("popup_background.jpg"));
        EXPECT_TRUE(harness.tap(160, 280));
        EXPECT_TRUE(harness.tap(5, 5));
        harness.stepMs(50);
        EXPECT_FALSE(harness.find("popup_background.jpg"));
        // Strictly between 0 and 0.7 halfway through, which shows a gradual fade and not a jump at
        // its end.
        EXPECT_GT(dim->alpha, 0);
        EXPECT_LT(dim->alpha, 0.7f);
        harness.stepMs(60);
        EXPECT_NEAR(dim->alpha, 0.7f, 1e-4);
        EXPECT_TRUE(harness.find("popup_background.jpg"));
        EXPECT_TRUE(harness.tap(5, 5));
        // Covers the three taps of this case, two before the body existed and one after.
        EXPECT_EQ(touchesBeneath, 0);
        // The popups are torn down by hand, since their buttons were not used. Pending timers and
        // transitions go first so that none acts on a removed popup, and the stage must be empty
        // or the next case would find this one's popupDimRect.
        tnt.cancelAllTimers();
        tnt.cancelAllTransitions();
        for (const auto& o : harness.findAll("popupDim")) o->removeSelf();
        for (const auto& o : harness.findAll("popupBody")) o->removeSelf();
    }
}

// This popup has no click sound to wait for, so its callback has run and the popup is gone as soon
// as the tap returns, with no frame stepped in between.
TEST_F(PopupTest, SimplePopupCallsBackWithTheOkPictureAtOnceAndCloses) {
    std::shared_ptr<engine::DisplayObject> got;
    int calls = 0;
    pt::SimplePopupParams params;
    params.desc = "Game saved";
    params.callback = [&](const std::shared_ptr<engine::DisplayObject>& ok) {
        got = ok;
        ++calls;
    };
    pt::simplePopup(params);
    fadeIn();
    const auto text = std::dynamic_pointer_cast<engine::Text>(harness.find("popupText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Game saved");
    EXPECT_FLOAT_EQ(text->fontSize(), 12);
    EXPECT_EQ(text->font(), "Roboto-Regular");
    EXPECT_FLOAT_EQ(text->y, -4);
    const auto ok = harness.find("popup_ok_double_wings.png");
    ASSERT_TRUE(ok);
    EXPECT_FLOAT_EQ(ok->y, 40);
    ASSERT_TRUE(screenshot("popup_simple.png"));

    tapOn("popup_ok_double_wings.png");
    EXPECT_EQ(calls, 1);
    // The callback receives the very object that was tapped, not a copy or a new picture.
    EXPECT_EQ(got, ok);
    EXPECT_TRUE(nothingLeft());
    EXPECT_EQ(menuClicks(), 0);
    // The other popups start their click sound a frame after the tap, so a check right after the
    // tap alone could miss a late one.
    harness.stepFrames(2);
    EXPECT_EQ(menuClicks(), 0);
    harness.tap(160, 240);
    // The count began at zero, so exactly 2 shows both that the stage is reachable again and that
    // the tap on OK did not leak through.
    EXPECT_EQ(touchesBeneath, 2); // began and ended
}

TEST_F(PopupTest, SimplePopupWrapsItsTextInTheBoxWhenMultiline) {
    pt::SimplePopupParams params;
    params.desc = "A rather long description that cannot fit on one single line of the box";
    params.multiline = true;
    params.fontSize = 10;
    pt::simplePopup(params);
    fadeIn();
    const auto text = std::dynamic_pointer_cast<engine::Text>(harness.find("popupText"));
    ASSERT_TRUE(text);
    // More than one line at a width of exactly 200 means the text was wrapped to the box, not
    // shrunk or left to run on.
    EXPECT_GT(text->lineCount(), 1u);
    EXPECT_FLOAT_EQ(text->width(), 200);
}

TEST_F(PopupTest, TwoButtonsActAfterTheClickSoundStartedThenClose) {
    std::vector<std::string> calls;
    auto yes = button("yes", "Tak");
    auto no = button("no", "Nie");
    pt::twoButtonsPopup(two(yes, no, actions([&] { calls.push_back("one"); }, [&] { calls.push_back("two"); }), "Save?"));
    // The caller's buttons are hidden on opening and shown only with the body, so they don't
    // appear over a half-faded stage.
    EXPECT_FLOAT_EQ(yes->alpha, 0);
    fadeIn();
    EXPECT_FLOAT_EQ(yes->alpha, 1);
    // Each button is moved sideways by 0.6 of the first button's width, which leaves a gap of 0.2
    // widths between two equal buttons; at a width of 100 they sit at -60 and 60.
    EXPECT_FLOAT_EQ(yes->x, -0.6f * yes->width());
    EXPECT_FLOAT_EQ(no->x, 0.6f * yes->width());
    EXPECT_FLOAT_EQ(no->y, 40);
    ASSERT_TRUE(screenshot("popup_two_buttons.png"));

    tapOn("no");
    // The click sound starts one event later; only then the action, then the close.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(harness.find("popupBody"));
    // A second touch while the sound is being started does nothing.
    tapOn("yes");
    harness.stepFrames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"two"});
    EXPECT_EQ(menuClicks(), 1);
    EXPECT_TRUE(nothingLeft());
    // More frames show that the action is not repeated and that the ignored tap on the other
    // button was not merely queued.
    harness.stepFrames(3);
    EXPECT_EQ(calls, std::vector<std::string>{"two"});
}

TEST_F(PopupTest, TwoButtonsActAtOnceWhileSoundsAreOffAndAMissingActionJustCloses) {
    // With no sound to start there is nothing to wait for, so the action and the close happen
    // within the tap. The base set-up makes fresh options for each test, so the change does not
    // carry over.
    options.sound = false;
    int one = 0;
    pt::twoButtonsPopup(two(button("yes", "Tak"), button("no", "Nie"), actions([&] { ++one; }, {}), "Quit?"));
    fadeIn();
    tapOn("yes");
    EXPECT_EQ(one, 1);
    EXPECT_TRUE(nothingLeft());
    EXPECT_EQ(menuClicks(), 0);

    // The second action is an empty std::function, and calling one throws, so the popup has to
    // test it first and still close.
    pt::twoButtonsPopup(two(button("yes", "Tak"), button("no", "Nie"), actions([&] { ++one; }, {}), "Quit?"));
    fadeIn();
    tapOn("no");
    EXPECT_EQ(one, 1);
    EXPECT_TRUE(nothingLeft());
}

TEST_F(PopupTest, ThreeButtonsEachCallTheirOwnAction) {
    struct Case {
        std::string button;
        std::string expected;
    };
    // The actions capture this iteration's list by reference. That holds because the popup is
    // closed before the iteration ends.
    for (const Case& c : std::vector<Case>{{"b1", "one"}, {"b2", "two"}, {"b3", "three"}}) {
        std::vector<std::string> calls;
        auto b1 = button("b1", "A");
        pt::threeButtonsPopup(three(b1, button("b2", "B"), button("b3", "C"),
                                    actions([&] { calls.push_back("one"); }, [&] { calls.push_back("two"); },
                                            [&] { calls.push_back("three"); }),
                                    "Which one?"));
        fadeIn();
        // The outer buttons sit half a button's width plus 35 from the middle: for a button 80
        // wide, at -75 and 75.
        const float side = 0.5f * b1->width() + 35;
        EXPECT_FLOAT_EQ(harness.find("b1")->x, -side);
        EXPECT_FLOAT_EQ(harness.find("b2")->x, 0);
        EXPECT_FLOAT_EQ(harness.find("b3")->x, side);
        // The layout is the same in the three cases, so one picture is enough.
        if (c.button == "b3") {
            ASSERT_TRUE(screenshot("popup_three_buttons.png"));
        }
        tapOn(c.button);
        harness.stepFrames(1);
        EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.button;
        EXPECT_TRUE(nothingLeft());
    }
}

class InputBoxTest : public PopupTest {
protected:
    // Looks the field up afresh on each call, so it gives null once the popup has closed and never
    // a stale field.
    std::shared_ptr<engine::ui::TextField> field() {
        return std::dynamic_pointer_cast<engine::ui::TextField>(harness.find("inputField"));
    }
    // What the player types reaches the field with the keyboard focus.
    void type(const std::string& text) { mediaPlatform().textInput->deliver({engine::ui::TextKey::Text, text}); }
    // A key such as Backspace or Return carries no text, hence the empty string.
    void press(engine::ui::TextKey key) { mediaPlatform().textInput->deliver({key, {}}); }
};

TEST_F(InputBoxTest, OkSendsTheFieldsTextAfterTheClickAndCancelSendsNothing) {
    std::vector<std::string> got;
    pt::inputBoxPopup({"Your name", "Archer", 10, [&](const std::string& t) { got.push_back(t); }});
    fadeIn();
    ASSERT_TRUE(field());
    EXPECT_EQ(field()->text(), "Archer");
    // The field takes the keyboard as the popup opens, so the player can type without touching it
    // first.
    EXPECT_TRUE(field()->hasKeyboardFocus());
    EXPECT_TRUE(harness.find("popupInnerDim"));
    // Typing continues after the first text: "Archer" and " 2" give "Archer 2", 8 bytes and so
    // within the limit of 10.
    type(" 2");
    harness.stepFrames(1);
    ASSERT_TRUE(screenshot("popup_input_box.png"));
    tapOn("popup_ok.png");
    EXPECT_TRUE(got.empty());
    harness.stepFrames(1);
    EXPECT_EQ(got, std::vector<std::string>{"Archer 2"});
    EXPECT_TRUE(nothingLeft());
    EXPECT_FALSE(harness.find("inputField"));
    // Closing must release the keyboard too, or typed text would still go to the field of a closed
    // popup.
    EXPECT_FALSE(mediaPlatform().textInput->focus());

    pt::inputBoxPopup({"Your name", "", 10, [&](const std::string& t) { got.push_back(t); }});
    fadeIn();
    type("Someone");
    tapOn("popup_cancel.png");
    harness.stepFrames(1);
    // Still the one entry from the first popup: the cancelled text was dropped. The click count of
    // 2 below shows that cancelling plays the sound as well.
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(menuClicks(), 2);
    EXPECT_TRUE(nothingLeft());
    EXPECT_FALSE(mediaPlatform().textInput->focus());
}

TEST_F(InputBoxTest, EditingKeepsAtMostLimitBytesCutAtACharacterBoundary) {
    pt::inputBoxPopup({"Name", "far too long a name", 10, [](const std::string&) {}});
    fadeIn();
    // A first text longer than the limit stays until the player edits it.
    EXPECT_EQ(field()->text(), "far too long a name");
    // Any edit applies the limit to the whole text, so one Backspace removes more than one
    // character here: 19 bytes become 18, which are then cut to 10.
    press(engine::ui::TextKey::Backspace);
    EXPECT_EQ(field()->text(), "far too lo");
    struct Case {
        std::string typed; // at once, as a paste or a composed word arrives
        std::string kept;
    };
    // The limit is in bytes and ż takes two in UTF-8. Nine letters and a ż make 11 bytes, and
    // cutting at 10 would split the ż, so 9 are kept. Five ż fill the 10 bytes exactly; a sixth is
    // dropped whole.
    for (const Case& c : std::vector<Case>{{"abcdefghij", "abcdefghij"},
                                           {"abcdefghijk", "abcdefghij"},
                                           {"abcdefghiż", "abcdefghi"},
                                           {"żżżżż", "żżżżż"},
                                           {"żżżżżż", "żżżżż"},
                                           {"abc", "abc"}}) {
        field()->setText("");
        type(c.typed);
        EXPECT_EQ(field()->text(), c.kept) << c.typed;
    }
    // Typed one by one: the eleventh byte is cut away, and so is a character that would not fit whole.
    field()->setText("");
    for (const char* key : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}) type(key);
    EXPECT_EQ(field()->text(), "abcdefghij");
    // Leaves 9 bytes, so one is free, but the ż needs two and is refused.
    press(engine::ui::TextKey::Backspace);
    type("ż");
    EXPECT_EQ(field()->text(), "abcdefghi");
}

TEST_F(InputBoxTest, TypingEditsTheFieldAndSubmittingDismissesTheKeyboard) {
    std::vector<std::string> got;
    // With a limit of 3 the space counts like a letter: "ab " is full, so c and d are dropped.
    pt::inputBoxPopup({"Name", "", 3, [&](const std::string& t) { got.push_back(t); }});
    fadeIn();
    for (const char* key : {"a", "b", " ", "c", "d"}) type(key);
    EXPECT_EQ(field()->text(), "ab ");
    press(engine::ui::TextKey::Backspace);
    EXPECT_EQ(field()->text(), "ab");
    press(engine::ui::TextKey::Return);
    EXPECT_FALSE(field()->hasKeyboardFocus());
    // Without the keyboard nothing more is typed, until a touch on the field brings it back.
    type("x");
    EXPECT_EQ(field()->text(), "ab");
    tapOn("inputField");
    EXPECT_TRUE(field()->hasKeyboardFocus());
    type("x");
    EXPECT_EQ(field()->text(), "abx");
    // The popup stays open until OK: submitting sends nothing by itself.
    EXPECT_TRUE(got.empty());
    tapOn("popup_ok.png");
    harness.stepFrames(1);
    EXPECT_EQ(got, std::vector<std::string>{"abx"});
}

TEST_F(InputBoxTest, WorksWithoutATextInput) {
    // Works on a copy of the platform and installs it before the popup opens, since the field
    // looks for its text input then. The next test's set-up installs the full platform again.
    auto platform = mediaPlatform();
    platform.textInput = nullptr;
    installMedia(platform);
    std::vector<std::string> got;
    pt::inputBoxPopup({"Name", "Archer", 10, [&](const std::string& t) { got.push_back(t); }});
    fadeIn();
    ASSERT_TRUE(field());
    // No focus can be taken without a text input, yet the popup opens and OK sends the first text
    // unchanged.
    EXPECT_FALSE(field()->hasKeyboardFocus());
    tapOn("popup_ok.png");
    harness.stepFrames(1);
    EXPECT_EQ(got, std::vector<std::string>{"Archer"});
}

// Needs no fixture, as the result depends only on the text and the limit.
TEST(CutToLimit, CutsBeforeACharacterThatWouldNotFitWhole) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string kept;
    };
    // The euro sign takes three bytes, so "a€" is 4 bytes long: a limit of 4 keeps it whole, while
    // 3 would split the sign and leaves only "a". A limit of 0 gives an empty string.
    for (const Case& c : std::vector<Case>{{"", 3, ""},
                                           {"abc", 3, "abc"},
                                           {"abcd", 3, "abc"},
                                           {"aż", 2, "a"},
                                           {"a€", 3, "a"},
                                           {"a€", 4, "a€"},
                                           {"ż", 0, ""}}) {
        EXPECT_EQ(pt::cutToLimit(c.text, c.limit), c.kept) << c.text << " " << c.limit;
    }
}

TEST_F(PopupTest, LoadingPopupReturnsItsBodyAtOnceAndClosesLater) {
    const auto body = pt::loadingPopup("Loading");
    ASSERT_TRUE(body);
    // The caller gets the body before the fade has run, as an empty group that is filled later, so
    // it can close the popup at any moment.
    EXPECT_EQ(body->numChildren(), 0u);
    fadeIn();
    EXPECT_FLOAT_EQ(body->x, static_cast<float>(VELMAR.center.x));
    EXPECT_TRUE(harness.find("popupInnerDim"));
    const auto text = std::dynamic_pointer_cast<engine::Text>(harness.find("popupText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Loading");
    EXPECT_TRUE(harness.tap(300, 20));
    ASSERT_TRUE(screenshot("popup_loading.png"));
    body->close();
    EXPECT_TRUE(body->isClosed());
    EXPECT_TRUE(nothingLeft());
    // A second close must be harmless, because the caller may still hold the body after the popup
    // has gone.
    body->close();
    harness.tap(300, 20);
    EXPECT_EQ(touchesBeneath, 2); // began and ended
}

TEST_F(PopupTest, LoadingPopupClosedBeforeItsBodyLeavesNothing) {
    const auto body = pt::loadingPopup("Loading");
    harness.stepMs(40);
    // Closing during the fade has to cancel the transition as well, because the end of the fade is
    // what builds the body.
    body->close();
    EXPECT_TRUE(nothingLeft());
    EXPECT_TRUE(tnt.transitions().empty());
    // Runs well past the moment when the body would have been built.
    harness.stepMs(200);
    EXPECT_TRUE(nothingLeft());
    EXPECT_EQ(body->numChildren(), 0u);
    harness.tap(160, 240);
    EXPECT_EQ(touchesBeneath, 2); // began and ended
}

// ---- imgDesc ----

TEST_F(PopupTest, ImgDescOpensItsDescriptionOnATapThatStaysWithinFiveUnits) {
    struct Case {
        const char* label;
        float dx;
        float dy;
        bool opens;
    };
    // Each axis is judged by itself: a move of 5 and -5 is about 7.07 in a straight line and still
    // opens the popup, while 6 on one axis does not.
    for (const Case& c : std::vector<Case>{{"tap", 0, 0, true},
                                           {"wobble of 5", 5, -5, true},
                                           {"wander of 6 right", 6, 0, false},
                                           {"wander of 6 up", 0, -6, false}}) {
        SCOPED_TRACE(c.label);
        auto icon = VELMAR.imgDesc("icon_life.png");
        icon->x = 100;
        icon->y = 100;
        harness.stage()->insert(icon);
        const int before = touchesBeneath;
        harness.touchBegan(1, 100, 100);
        harness.touchMoved(1, 100 + c.dx, 100 + c.dy);
        // The finger is lifted where it began, so the wander must be remembered from the move;
        // comparing only start and end would see no movement.
        harness.touchEnded(1, 100, 100);
        // The touch is not taken from what lies beneath unless a popup opens.
        EXPECT_EQ(touchesBeneath - before, c.opens ? 2 : 3);
        fadeIn();
        const auto text = std::dynamic_pointer_cast<engine::Text>(harness.find("popupText"));
        EXPECT_EQ(static_cast<bool>(text), c.opens);
        if (text) {
            EXPECT_EQ(text->text(), VELMAR.l("icon_life.png"));
            EXPECT_FLOAT_EQ(text->fontSize(), 10);
            tapOn("popup_ok_double_wings.png");
        }
        EXPECT_TRUE(nothingLeft());
        // The next case puts its own icon at the same place, so this one must not stay to take the
        // touches.
        icon->removeSelf();
    }
}

} // namespace
} // namespace velmar
