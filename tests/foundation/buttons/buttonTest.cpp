/*
 * Exercises the game's image buttons and its text images against a headless-style harness that
 * delivers touches, steps frames and records sounds. A button swaps its two frames while pressed,
 * and on release it plays a click and runs its callback when that click starts, or at once with
 * sounds off. Tests therefore tap first and step a frame before they look at the result. The later
 * tests check the child order, placement, translation and colours of the groups that combine a
 * picture with text.
 */
#include "tests/foundation/mediaFixture.hpp"

#include "game/foundation/gameButton.hpp"
#include "game/foundation/imageWithText.hpp"

#include "engine/display/image.hpp"
#include "engine/display/text.hpp"

#include <string>
#include <vector>

namespace velmar {
namespace {

class ButtonTest : public testing::MediaFixture {
protected:
    ButtonTest() : MediaFixture(drawnSettings()) {}

    // The default position is the point most tests tap. The button has to be on the stage to
    // receive touches, so it is inserted here and not left to the caller.
    std::shared_ptr<GameButton> makeButton(const std::string& label, std::function<void()> callback,
                                           float x = 160, float y = 240) {
        GameButtonParams params;
        params.image = "blank_button.jpg";
        params.label = label;
        params.callback = std::move(callback);
        auto b = VELMAR.gameButton.withBmpFont(params);
        b->x = x;
        b->y = y;
        harness.stage()->insert(b);
        return b;
    }
    int menuClicks() const { return playsOf("menu_click_sfx.ogg"); }
};

TEST_F(ButtonTest, ButtonHasItsFramesSizeAndACentredBitmapCaption) {
    GameButtonParams params;
    params.image = "button_left_winged.png";
    params.imageSelected = "button_right_winged.png";
    params.label = "startGame";
    params.translate = true;
    const auto b = VELMAR.gameButton.withBmpFont(params);
    // The call replaces the key in the caller's own params with the translated text, so reusing
    // the same struct with translate still set would look up a translation as a key.
    EXPECT_EQ(params.label, VELMAR.l("startGame"));
    EXPECT_FLOAT_EQ(b->normal->width(), 120);
    EXPECT_FLOAT_EQ(b->normal->height(), 40);
    EXPECT_EQ(b->normal->frame(), VELMAR.staticImageSheet.description.frameInfo.at("button_left_winged.png"));
    EXPECT_EQ(b->selected->frame(), VELMAR.staticImageSheet.description.frameInfo.at("button_right_winged.png"));
    EXPECT_FALSE(b->selected->isVisible);
    ASSERT_TRUE(b->caption);
    const auto box = b->caption->bounds();
    // Bounds are relative to the caption's origin. Its position plus the box offset plus half the
    // box size gives the middle of the glyphs, which must lie on the button's origin.
    EXPECT_NEAR(b->caption->x + box.x + box.w / 2, 0, 0.01);
    EXPECT_NEAR(b->caption->y + box.y + box.h / 2, 0, 0.01);
}

TEST_F(ButtonTest, PressShowsTheSelectedFrameUntilRelease) {
    int calls = 0;
    const auto b = makeButton("Play", [&] { ++calls; });
    harness.touchBegan(1, 160, 240);
    EXPECT_TRUE(b->isPressed());
    EXPECT_TRUE(b->selected->isVisible);
    EXPECT_FALSE(b->normal->isVisible);
    // Sliding off and releasing outside does nothing.
    harness.touchMoved(1, 10, 10);
    EXPECT_FALSE(b->isPressed());
    EXPECT_FALSE(b->selected->isVisible);
    EXPECT_TRUE(b->normal->isVisible);
    harness.touchEnded(1, 10, 10);
    harness.stepFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(menuClicks(), 0);
}

TEST_F(ButtonTest, ReleaseActsOnceTheClickHasStartedOrAtOnceWhileSoundsAreOff) {
    struct Case {
        bool sound;
        int callsAtOnce;
        int clicks;
    };
    // With sound on, the callback waits for the click to start: 0 calls right after the tap, 1
    // after a frame. With sound off there is no start to wait for, so the call comes within the
    // tap.
    for (const Case& c : std::vector<Case>{{true, 0, 1}, {false, 1, 0}}) {
        audio->clearPlayed();
        options.sound = c.sound;
        int calls = 0;
        const auto b = makeButton("Play", [&] { ++calls; });
        harness.tap(160, 240);
        EXPECT_EQ(calls, c.callsAtOnce) << c.sound;
        harness.stepFrames(1);
        EXPECT_EQ(calls, 1) << c.sound;
        EXPECT_EQ(menuClicks(), c.clicks) << c.sound;
        // The next round puts its button at the same point, so the old one must be gone or both
        // would lie under the tap.
        b->removeSelf();
    }
}

// The button reads its callback when the click starts and not at the release, so a change made
// between the two takes effect.
TEST_F(ButtonTest, TheCallbackHeldWhenTheClickStartsDecides) {
    std::vector<std::string> calls;
    const auto b = makeButton("Play", [&] { calls.push_back("first"); });
    // Cleared: the click still sounds, nothing else happens.
    b->callback = nullptr;
    harness.tap(160, 240);
    harness.stepFrames(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(menuClicks(), 1);
    // Set again between the release and the click's start: the new one runs.
    harness.tap(160, 240);
    b->callback = [&] { calls.push_back("second"); };
    harness.stepFrames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    // No guard against repeated releases.
    harness.tap(160, 240);
    harness.tap(160, 240);
    harness.stepFrames(1);
    // One call from the earlier tap plus two from the pair of taps within a single frame.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ButtonTest, ActsAlsoWhenTheLimitOfEqualSoundsKeepsTheClickSilent) {
    // Uses up the limit of equal sounds, so the tap's own click cannot be played. The callback
    // must not depend on a sound that was refused, and the count of plays stays at the limit.
    for (int i = 0; i < props.maxSoundsOfSameType; ++i) VELMAR.sound("menu_click");
    harness.stepFrames(1);
    ASSERT_EQ(unfinishedPlays("menu_click"), props.maxSoundsOfSameType);
    int calls = 0;
    makeButton("Play", [&] { ++calls; });
    harness.tap(160, 240);
    harness.stepFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(menuClicks(), props.maxSoundsOfSameType);
}

TEST_F(ButtonTest, AFrameTheSheetLacksShowsAPlaceholderAndTheButtonStillWorks) {
    int calls = 0;
    GameButtonParams params;
    params.image = "no_such_button.png";
    params.label = "Play";
    params.callback = [&] { ++calls; };
    const auto b = VELMAR.gameButton.withBmpFont(params);
    b->x = 160;
    b->y = 240;
    harness.stage()->insert(b);
    EXPECT_GE(errorsWith("Frame not found for name: no_such_button.png"), 1);
    EXPECT_TRUE(b->normal->isPlaceholder());
    // The placeholder needs a size of its own, as there is no frame to take it from, and the tap
    // below has to hit the button.
    EXPECT_GT(b->normal->width(), 0);
    harness.tap(160, 240);
    harness.stepFrames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonTest, ButtonRowScreenshot) {
    makeButton("Nowa gra", {}, 160, 140);
    makeButton("Opcje", {}, 160, 200);
    makeButton("Łucznicy", {}, 160, 260);
    // Holds the third button down without a release, so the picture shows both the normal and the
    // selected frame.
    harness.touchBegan(1, 160, 260);
    harness.stepFrames(1);
    ASSERT_TRUE(screenshot("button_row.png"));
}

// ---- text images ----

TEST_F(ButtonTest, WithBmpFontPutsTheCaptionAtItsPlace) {
    ImageWithTextBmpParams params;
    params.image = "blank_back.jpg";
    params.label = "continue";
    params.translate = true;
    // The offset belongs to the caption alone: the picture stays at 0 and the second child gets
    // the 3.
    params.y = 3;
    params.scaleX = 0.5f;
    const auto group = VELMAR.imageWithText.withBmpFont(params);
    EXPECT_EQ(params.label, VELMAR.l("continue"));
    ASSERT_EQ(group->numChildren(), 2u);
    EXPECT_FLOAT_EQ(group->child(0)->x, 0);
    EXPECT_FLOAT_EQ(group->child(1)->y, 3);
}

TEST_F(ButtonTest, WithTextWrapsEachEntryTenUnitsAboveItsPoint) {
    ImageWithTextParams params;
    params.image = "1_achievement_bullseye.jpg";
    params.imgW = 225;
    params.imgH = 297;
    TextEntry title;
    title.label = "gameOver";
    title.translate = true;
    title.y = 100;
    TextEntry plain;
    plain.label = "Two words";
    plain.color = {10, 20, 30, 255};
    // Each entry becomes a group of its own after the picture, in the order given: title is child
    // 1 and plain is child 2.
    params.texts = {title, plain};
    const auto group = VELMAR.imageWithText.withText(params);
    EXPECT_EQ(params.texts[0].label, VELMAR.l("gameOver"));
    ASSERT_EQ(group->numChildren(), 3u);
    const auto picture = std::dynamic_pointer_cast<engine::Image>(group->child(0));
    ASSERT_TRUE(picture);
    // No sheet means that the picture is an image of its own, sized by imgW and imgH.
    EXPECT_EQ(picture->sheet(), nullptr);
    EXPECT_FLOAT_EQ(picture->width(), 225);
    const auto block = std::dynamic_pointer_cast<engine::Group>(group->child(1));
    ASSERT_TRUE(block);
    // The block is shifted by -10 while its line keeps the entry's y, so the title at 100 ends up
    // at 90 within the group.
    EXPECT_FLOAT_EQ(block->y, -10);
    const auto& line = static_cast<const engine::Text&>(*block->child(0));
    EXPECT_FLOAT_EQ(line.y, 100);
    // The title sets no colour and gets the default for text images, while the second entry keeps
    // its own.
    EXPECT_EQ(line.color(), textImageColor);
    const auto& second = static_cast<const engine::Text&>(*std::dynamic_pointer_cast<engine::Group>(group->child(2))->child(0));
    EXPECT_EQ(second.color(), (engine::Color{10, 20, 30, 255}));
}

TEST_F(ButtonTest, WithTextBlockBoxesItsText) {
    ImageWithTextBlockParams params;
    params.image = "popup_background.jpg";
    params.label = "One two three four five six seven eight nine ten eleven twelve";
    params.w = 120;
    params.h = 60;
    params.fontSize = 10;
    params.y = -20;
    const auto group = VELMAR.imageWithText.withTextBlock(params);
    const auto text = std::dynamic_pointer_cast<engine::Text>(group->child(1));
    ASSERT_TRUE(text);
    // Width and height are those of the box asked for and not of the wrapped text. Twelve words at
    // size 10 do not fit into 120 units, so the text must break into lines.
    EXPECT_FLOAT_EQ(text->width(), 120);
    EXPECT_FLOAT_EQ(text->height(), 60);
    EXPECT_GT(text->lineCount(), 1u);
    EXPECT_FLOAT_EQ(text->y, -20);
    EXPECT_EQ(text->color(), textImageColor);
}

} // namespace
} // namespace velmar
