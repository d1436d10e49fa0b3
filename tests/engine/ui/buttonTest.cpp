/*
 * Checks how an image button answers a finger: when the press and release callbacks run, which of
 * its two pictures shows, and who gets the touch. Fixture puts a button on the harness's stage and
 * counts the callbacks; the tests send touches by stage position and then read the counts and
 * isPressed. The frame test builds its own buttons, because there the settings vary.
 */
#include "engine/ui/button.hpp"

#include "engine/testing/harness.hpp"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using namespace engine::ui;

// The frames lie side by side and fill the sheet. Their order matters to the frame test, where
// positions count from 1: "up" is 1 and "down" is 2.
std::shared_ptr<ImageSheet> twoFrameSheet() {
    SheetLayout layout;
    layout.sheetContentWidth = 80;
    layout.sheetContentHeight = 20;
    layout.frames = {{"up", 0, 0, 40, 20}, {"down", 40, 0, 40, 20}};
    return ImageSheet::create(Bitmap::fromSurface(makeRgbaSurface(80, 20)), layout);
}

struct Fixture {
    Harness harness;
    int presses = 0;
    int releases = 0;
    std::shared_ptr<Button> button;

    // Both callbacks hold this fixture's address, so it must not be copied or moved. Once placed,
    // the button reaches from (60, 80) to (140, 120).
    Fixture() {
        button = Button::create(harness.runtime().touch(),
                                {.sheet = twoFrameSheet(), .normalFrame = "up", .pressedFrame = "down",
                                 .width = 80, .height = 40,
                                 .onPress = [this](const TouchEvent&) { ++presses; },
                                 .onRelease = [this](const TouchEvent&) { ++releases; }});
        button->x = 100;
        button->y = 100;
        harness.stage()->insert(button);
    }
};

TEST(Button, ReleaseOverItCallsBothAndReleaseElsewhereCancels) {
    struct Case {
        Vec2 moveTo, endAt;
        bool pressedAfterMove;
        int releases;
    };
    const Case cases[] = {
        {{110, 105}, {110, 105}, true, 1},  // stays on it (its box is 80 x 40 around (100, 100))
        {{250, 300}, {250, 300}, false, 0}, // leaves and lifts elsewhere
        {{250, 300}, {95, 95}, false, 1},   // leaves, comes back, lifts on it
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_TRUE(f.harness.touchBegan(1, 100, 100));
        EXPECT_EQ(f.presses, 1);
        EXPECT_TRUE(f.button->isPressed());
        f.harness.touchMoved(1, c.moveTo.x, c.moveTo.y);
        EXPECT_EQ(f.button->isPressed(), c.pressedAfterMove);
        // The lifting point decides, not the last move: in the third row the button is unpressed
        // at (250, 300), yet lifting at (95, 95) with no move back still counts as a release.
        f.harness.touchEnded(1, c.endAt.x, c.endAt.y);
        EXPECT_EQ(f.releases, c.releases) << "ended at " << c.endAt.x;
        EXPECT_FALSE(f.button->isPressed());
        EXPECT_EQ(f.presses, 1);
    }
}

TEST(Button, KeepsTheTouchWhilePressedEvenOverAnotherTarget) {
    Fixture f;
    auto other = Group::create();
    // The cover spans (150, 200) to (350, 400), clear of the button, so the finger really is over
    // another target when it moves and lifts.
    auto cover = Image::fromSheet(twoFrameSheet(), "up", 200, 200);
    other->insert(cover);
    other->x = 250;
    other->y = 300;
    int otherTouches = 0;
    f.harness.stage()->insert(other);
    f.harness.runtime().touch().registerTouch(cover, [&](const TouchEvent&) {
        ++otherTouches;
        return true;
    });
    f.harness.touchBegan(1, 100, 100);
    f.harness.touchMoved(1, 250, 300);
    f.harness.touchEnded(1, 250, 300);
    EXPECT_EQ(otherTouches, 0);
    EXPECT_EQ(f.releases, 0);
}

TEST(Button, ACancelOrAClearedCallbackCallsNothing) {
    Fixture f;
    f.harness.touchBegan(1, 100, 100);
    f.harness.touchCancelled(1, 100, 100);
    EXPECT_EQ(f.releases, 0);
    EXPECT_FALSE(f.button->isPressed());

    f.button->setOnRelease({});
    f.harness.tap(100, 100);
    EXPECT_EQ(f.releases, 0);
    // One press comes from the cancelled touch and one from the tap; clearing the release callback
    // leaves the press callback working.
    EXPECT_EQ(f.presses, 2);
}

TEST(Button, FramePositionsTakeThePlaceOfNamesAndTheShownFrameCanBeRead) {
    struct Case {
        const char* label;
        ButtonSettings settings;
        std::size_t normal, pressed;
    };
    const auto sheet = twoFrameSheet();
    // A position wins over a name given for the same picture, a missing pressed frame falls back
    // to the normal one, and one picture may go by name while the other goes by position.
    const Case cases[] = {
        {"names", {.sheet = sheet, .normalFrame = "up", .pressedFrame = "down"}, 1, 2},
        {"positions over names", {.sheet = sheet, .normalFrame = "up", .pressedFrame = "up", .normalIndex = 2,
                                  .pressedIndex = 1}, 2, 1},
        {"no pressed frame", {.sheet = sheet, .normalIndex = 2}, 2, 2},
        {"a pressed name beside a position", {.sheet = sheet, .pressedFrame = "down", .normalIndex = 1}, 1, 2},
    };
    for (const Case& c : cases) {
        Harness harness;
        const auto button = Button::create(harness.runtime().touch(), c.settings);
        harness.stage()->insert(button);
        button->x = 100;
        button->y = 100;
        EXPECT_EQ(button->normalImage()->frame(), c.normal) << c.label;
        EXPECT_EQ(button->pressedImage()->frame(), c.pressed) << c.label;
        EXPECT_TRUE(button->normalImage()->isVisible) << c.label;
        EXPECT_FALSE(button->pressedImage()->isVisible) << c.label;
        harness.touchBegan(1, 100, 100);
        EXPECT_FALSE(button->normalImage()->isVisible) << c.label;
        EXPECT_TRUE(button->pressedImage()->isVisible) << c.label;
        harness.touchEnded(1, 100, 100);
        EXPECT_TRUE(button->normalImage()->isVisible) << c.label;
    }
}

TEST(Button, ARemovedButtonTakesNoTouches) {
    Fixture f;
    // The fixture still owns the button here, so it is leaving the stage, not being destroyed,
    // that stops the touches.
    f.button->removeSelf();
    EXPECT_FALSE(f.harness.tap(100, 100));
    EXPECT_EQ(f.presses, 0);
}

} // namespace
