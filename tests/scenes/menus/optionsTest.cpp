// The options screen on the manual clock: the click asked before the change, each change saved in the
// box "options", the music row's rest and its channel, the warnings, both walkthrough keys.

#include "tests/scenes/menuFixture.hpp"

#include "game/scenes/optionsScene.hpp"

namespace velmar::testing {
namespace {

// The tests tap rows of the options screen and compare three places that must agree: the global
// options, the values in storage, and which of a row's two boxes is visible. SetUp passes through
// the main menu first, so the menu music is already playing when the options open, and then waits
// until the music row accepts taps. Tests that need an odd value while the screen is being built
// set it first and enter the scene themselves. The warning cases share this setup and add a row, a
// key and an expected value.
class OptionsTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        enter("mainMenuScene");
        enter("optionsScene");
        screen = std::dynamic_pointer_cast<OptionsScreen>(harness.runtime().scenes().currentGroup());
        ASSERT_TRUE(screen);
        harness.stepMs(600); // the music boxes rest after the build
    }

    // A tap on the box the row shows.
    void tapRow(const char* label) {
        const auto* row = screen->row(label);
        ASSERT_TRUE(row);
        tapOn(row->checked->isVisible ? row->checked : row->unchecked);
        // Two frames, as for a button press, so that the change and its saving are done before the
        // caller looks.
        harness.stepFrames(2);
    }
    // Reads the box itself rather than the global options, so it shows what was really saved; it
    // is empty when the key was never stored.
    std::optional<engine::storage::Value> stored(const char* key) { return openBox("options")->retrieve(key); }

    std::shared_ptr<OptionsScreen> screen;
};

TEST_F(OptionsTest, SwitchingSoundOffClicksAndSwitchingItOnIsSilent) {
    tapRow("soundOptions");
    EXPECT_FALSE(options.sound);
    EXPECT_EQ(playsOf("toggle_sfx.ogg"), 1);
    EXPECT_EQ(stored("sound"), engine::storage::Value(false));
    EXPECT_TRUE(screen->row("soundOptions")->unchecked->isVisible);
    EXPECT_FALSE(screen->row("soundOptions")->checked->isVisible);
    tapRow("soundOptions");
    EXPECT_TRUE(options.sound);
    // Still 1: the click is decided by the setting as it was before the tap. Going from on to off
    // plays it, going from off to on does not.
    EXPECT_EQ(playsOf("toggle_sfx.ogg"), 1);
    EXPECT_EQ(stored("sound"), engine::storage::Value(true));
}

TEST_F(OptionsTest, MusicTapsWithinTheRestCountOnceAndTheMusicComesBackOnItsChannel) {
    ASSERT_TRUE(mainBackgroundMusic);
    const int channel = mainBackgroundMusic->index;
    tapRow("musicOptions");
    harness.stepMs(200);
    tapRow("musicOptions"); // 200 ms later: ignored
    // Had the second tap counted, the setting would have flipped back to true by now.
    EXPECT_FALSE(options.music);
    EXPECT_EQ(stored("music"), engine::storage::Value(false));
    harness.stepMs(600);
    EXPECT_FALSE(audio->isPlaying(*mainBackgroundMusic)); // faded out, the channel kept
    tapRow("musicOptions");
    EXPECT_TRUE(options.music);
    EXPECT_EQ(mainBackgroundMusic->index, channel);
    EXPECT_TRUE(audio->isPlaying(*mainBackgroundMusic));
    // One play came from the menu and one from switching the music on again. The handle must keep
    // its old index, as the reservation of channel + 1 is tied to it.
    EXPECT_EQ(playsOf("main_menu_music.mp3"), 2);
    EXPECT_EQ(audio->reservedChannels(), channel + 1);
}

TEST_F(OptionsTest, EnteringWithTheMusicPlayingNeitherRestartsNorFadesIt) {
    // SetUp has already gone from the menu to the options and let 600 ms pass, so a restart or a
    // fade on entry would show here.
    EXPECT_EQ(playsOf("main_menu_music.mp3"), 1);
    EXPECT_TRUE(audio->isPlaying(*mainBackgroundMusic));
}

TEST_F(OptionsTest, TheWalkthroughBoxTurnsBothShopsTogether) {
    tapRow("walkthroughOptions");
    EXPECT_FALSE(options.walkthroughArmory);
    EXPECT_FALSE(options.walkthroughMagicShop);
    EXPECT_EQ(stored("walkthroughArmory"), engine::storage::Value(false));
    EXPECT_EQ(stored("walkthroughMagicShop"), engine::storage::Value(false));
    tapRow("walkthroughOptions");
    EXPECT_EQ(stored("walkthroughArmory"), engine::storage::Value(true));
    EXPECT_EQ(stored("walkthroughMagicShop"), engine::storage::Value(true));
}

// In either language every label ends before its check box ("Podpowiedzi w sklepach" is the longest).
TEST_F(OptionsTest, EveryLabelEndsBeforeItsBox) {
    const auto previous = language;
    for (const char* lang : {"en", "pl"}) {
        language = lang;
        enter("mainMenuScene");
        enter("optionsScene");
        const auto shown = std::dynamic_pointer_cast<OptionsScreen>(harness.runtime().scenes().currentGroup());
        ASSERT_TRUE(shown);
        for (const auto& row : shown->rows()) {
            // Text and box have their own local coordinates, so both edges are turned into screen
            // positions before they are compared. A label box starting at -50 with width 100 ends
            // at local 50.
            const auto label = row.text->localBox();
            const auto box = row.checked->localBox();
            const float labelRight = row.text->localToContent({label.x + label.w, 0}).x;
            const float boxLeft = row.checked->localToContent({box.x, 0}).x;
            EXPECT_LT(labelRight, boxLeft) << lang << " " << row.label;
        }
    }
    language = previous;
}

TEST_F(OptionsTest, TheWalkthroughBoxMendsAStoredPairThatDisagrees) {
    // The stored pair is false and true. The tap flips the value shown, false to true, and writes
    // that to both; flipping each one by itself would leave them crossed, as true and false.
    options.walkthroughArmory = false; // the box shows this one
    options.walkthroughMagicShop = true;
    tapRow("walkthroughOptions");
    EXPECT_TRUE(options.walkthroughArmory);
    EXPECT_TRUE(options.walkthroughMagicShop);
    EXPECT_EQ(stored("walkthroughMagicShop"), engine::storage::Value(true));
}

// `after` is what storage must hold following one tap, and its type varies with the row: a bool
// for the frame rate, a string for the resolution.
struct WarningCase {
    const char* row;
    const char* key;
    engine::storage::Value after;
    const char* warning;
};

class OptionWarnings : public OptionsTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(OptionWarnings, EachTapSavesAndWarnsThatItActsFromTheNextStart) {
    tapRow(GetParam().row);
    harness.stepMs(200);
    EXPECT_EQ(stored(GetParam().key), GetParam().after);
    const auto texts = harness.findAll("popup_background.jpg");
    // Exactly one popup, so the tap neither missed its warning nor raised it twice.
    ASSERT_EQ(texts.size(), 1u);
    const std::string warning = VELMAR.l(GetParam().warning);
    // Only the warning's first word is looked for, so the check still holds if the popup breaks
    // its text into lines. With no space in the text, find gives npos and substr returns the whole
    // of it.
    EXPECT_NE(shownTexts().find(warning.substr(0, warning.find(' '))), std::string::npos) << shownTexts();
}

INSTANTIATE_TEST_SUITE_P(Rows, OptionWarnings,
                         ::testing::Values(WarningCase{"highFpsOptions", "highFps", true, "highFpsWarningEnable"},
                                           WarningCase{"highResOptions", "highRes", std::string("low"),
                                                       "highResWarningDisabled"}));

TEST_F(OptionsTest, OtherSettingsAreSavedAsTheyFlip) {
    // Both settings start switched on, so a single tap has to leave false in storage.
    for (const auto& [row, key] : {std::pair{"vibrationsOptions", "vibrations"}, std::pair{"storylineOptions", "storyline"}}) {
        tapRow(row);
        EXPECT_EQ(stored(key), engine::storage::Value(false)) << key;
    }
}

TEST_F(MenuFixture, AnUnknownResolutionShowsUntickedAndATapStoresHigh) {
    // Neither "high" nor "low", and set before the scene is built. Any such value shows as
    // unticked, so a tap turns it into "high" and the row is consistent again.
    options.highRes = "medium";
    enter("optionsScene");
    auto screen = std::dynamic_pointer_cast<OptionsScreen>(harness.runtime().scenes().currentGroup());
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->row("highResOptions")->unchecked->isVisible);
    tapOn(screen->row("highResOptions")->unchecked);
    // Read without stepping a frame: the new value is in the options as soon as the tap returns.
    EXPECT_EQ(options.highRes, "high");
    EXPECT_TRUE(screen->row("highResOptions")->checked->isVisible);
}

TEST_F(OptionsTest, BackLeadsToTheMenu) {
    auto back = harness.find("back");
    ASSERT_TRUE(back);
    press(back);
    harness.stepMs(600);
    EXPECT_EQ(currentScene(), "mainMenuScene");
    EXPECT_EQ(errorsWith(""), 0);
}

} // namespace
} // namespace velmar::testing
