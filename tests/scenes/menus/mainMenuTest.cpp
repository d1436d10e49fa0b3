// The main menu on the manual clock: every start runs once through the advert gate and prepares its
// game, the rate question, the submenu, the more-games cover and its guard, the credits, the music.

#include "tests/scenes/menuFixture.hpp"

#include "game/battle/campaignController.hpp"
#include "game/battle/statsPresets.hpp"
#include "game/foundation/popupTrovana.hpp"

namespace velmar::testing {
namespace {

// The tests press the menu's controls and follow the result through shared state: the scenes the
// fixture recorded with their parameters, the global stats, options and statistics, the audio
// channels and the particle system. A start goes from a button, by way of the submenu for
// single-player games, through the advert gate to a scene change, so the clock must be stepped
// before its outcome can be read. SetUp has already built a menu, so a test that changes a setting
// the menu reads while being built either enters the scene again or uses MenuFixture directly.
class MainMenuTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        enter("mainMenuScene");
        ASSERT_TRUE(menu());
    }

    // Opens the play submenu and presses one of its buttons.
    void startFromSubmenu(const char* key) {
        press(menu()->button("startSingle"));
        ASSERT_TRUE(menu()->submenuOpen());
        press(menu()->submenuButton(key));
        // One more frame after the press lets the requested scene change take place, so callers
        // can look at the entered scenes at once.
        harness.stepFrames(1);
    }

    // The first counter serves as the sample by which the tests judge whether a start reset the
    // statistics.
    static const std::string& counter() { return statisticsCounters().front(); }

    // Null when loadingScene was never entered, and also when its parameters have another type,
    // since the pointer form of any_cast does not throw. The pointer leads into enteredParams, so
    // a later entry of that scene replaces what it shows.
    const LoadingParams* loading() const {
        const auto it = enteredParams.find("loadingScene");
        return it == enteredParams.end() ? nullptr : std::any_cast<LoadingParams>(&it->second);
    }
};

TEST_F(MainMenuTest, NewGameEntersLoadingForLevelTwoWithZeroedCountersAndTheStoredName) {
    options.db->store("username", std::string("Ala"));
    statistics.store(counter(), 12.0);
    // Level 57 and the 12 above are leftovers of an earlier game; the values checked below can
    // come only from a fresh start.
    stats.level = 57;
    startFromSubmenu("startGame");
    EXPECT_EQ(gates, 1);
    EXPECT_EQ(enteredCount("loadingScene"), 1);
    ASSERT_TRUE(loading());
    EXPECT_EQ(loading()->nextScene, "level");
    ASSERT_TRUE(game);
    EXPECT_EQ(stats.level, 2);
    EXPECT_EQ(stats.wallHp, 0);
    EXPECT_EQ(stats.archer.defence.level, 1);
    EXPECT_EQ(statistics.number(counter()), 0);
    EXPECT_EQ(game->username, std::optional<std::string>("Ala"));
    EXPECT_EQ(VELMAR.gameType, std::optional<std::string>("single"));
    EXPECT_DOUBLE_EQ(VELMAR.archersLineBottom, VELMAR.y + VELMAR.height - 60);
}

// The gate answers in three ways: it runs the continuation and returns true, returns false without
// running it, or returns true and keeps it for later. After a refusal the menu must start the game
// itself, and in the other two cases it must not add a second start.
TEST_F(MainMenuTest, EachStartRunsOnceWhetherTheGateRunsRefusesOrHoldsIt) {
    for (const Gate mode : {Gate::RunsAtOnce, Gate::Refuses, Gate::Holds}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The record survives a change of scene, so it is cleared to count the starts of this mode
        // alone.
        entered.clear();
        enter("mainMenuScene");
        gate = mode;
        startFromSubmenu("startGame");
        if (mode == Gate::Holds) {
            EXPECT_EQ(enteredCount("loadingScene"), 0);
            // The submenu is gone and the menu attached under the gate's cover until the advert ends.
            EXPECT_FALSE(menu()->submenuOpen());
            EXPECT_TRUE(menu()->isAttached());
            ASSERT_TRUE(heldContinuation);
            heldContinuation(); // the advert ends (closed, clicked or not received)
            harness.stepFrames(1);
        }
        // Time for a doubled start to show itself: the count must still be 1 half a second later.
        harness.stepMs(500);
        EXPECT_EQ(enteredCount("loadingScene"), 1);
    }
}

TEST_F(MainMenuTest, PrologueStartsAtLevelOneWithItsPreset) {
    options.db->store("username", std::string("Ola"));
    startFromSubmenu("prologue");
    ASSERT_TRUE(loading());
    EXPECT_EQ(loading()->nextScene, "level");
    // The expected values come from a second, freshly made preset, so tuning the preset's numbers
    // does not break this test. The level is fixed at 1.
    const Stats preset = prologueStats();
    EXPECT_EQ(stats.level, 1);
    EXPECT_EQ(stats.archer.strength.level, preset.archer.strength.level);
    EXPECT_EQ(stats.magic.fire.level, preset.magic.fire.level);
    EXPECT_EQ(stats.wallHp, preset.wallHp);
    EXPECT_EQ(game->username, std::optional<std::string>("Ola"));
}

TEST_F(MainMenuTest, TutorialStartUsesTheModesControllerAndEntersTheTutorialLevel) {
    int built = 0;
    // modeStarts() hands out shared state that outlives the test, so a copy is kept to put back.
    const auto saved = modeStarts();
    modeStarts().tutorialController = [&built] {
        ++built;
        return gameController::create();
    };
    statistics.store(counter(), 3.0);
    options.db->store("username", std::string("Ewa"));
    startFromSubmenu("tutorial");
    // Restored before the first assertion that could end the test, because the replacement refers
    // to the local `built` and must not outlast it.
    modeStarts() = saved;
    EXPECT_EQ(built, 1);
    ASSERT_TRUE(loading());
    EXPECT_EQ(loading()->nextScene, "tutorialLevel");
    EXPECT_EQ(statistics.number(counter()), 0);
    EXPECT_EQ(game->username, std::optional<std::string>("Ewa"));
}

TEST_F(MainMenuTest, TwoPlayersLeaveStatsAloneAndPlayWithTheTwoPlayerArmory) {
    // Money 777, level 30 and a counter of 9 are marks of a running single-player game, and all
    // three must come through a two-player start unchanged.
    stats.money = 777;
    stats.level = 30;
    statistics.store(counter(), 9.0);
    press(menu()->button("startMultiGame"));
    harness.stepFrames(1);
    EXPECT_EQ(gates, 1);
    ASSERT_TRUE(loading());
    EXPECT_EQ(loading()->nextScene, "multiplayerLevel");
    EXPECT_EQ(stats.money, 777);
    EXPECT_EQ(stats.level, 30);
    EXPECT_EQ(statistics.number(counter()), 9);
    EXPECT_EQ(VELMAR.gameType, std::optional<std::string>("multi"));
    EXPECT_EQ(VELMAR.multiType, std::optional<std::string>("deathmatch"));
    EXPECT_DOUBLE_EQ(VELMAR.archersLineTop, VELMAR.y + 40);
    // Equal sizes come first: the loop below looks up the skills of DEATHMATCH_ARMORY and would
    // not notice extra ones left in ARMORY.
    ASSERT_EQ(ARMORY.size(), DEATHMATCH_ARMORY.size());
    for (const auto& [skill, rows] : DEATHMATCH_ARMORY) EXPECT_EQ(ARMORY.at(skill), rows) << skill;
    EXPECT_FALSE(game->username);
}

TEST_F(MainMenuTest, LoadHandsOverToTheSaveScreenWithoutAGate) {
    startFromSubmenu("loadGameHeader");
    EXPECT_EQ(gates, 0);
    ASSERT_EQ(enteredCount("saveGameScene"), 1);
    const auto* params = std::any_cast<SaveSceneParams>(&enteredParams["saveGameScene"]);
    ASSERT_TRUE(params);
    EXPECT_EQ(params->type, "load");
    EXPECT_EQ(params->previousScene, std::optional<std::string>("mainMenuScene"));
    EXPECT_FALSE(params->isPopup);
    // Leaving for the save screen must also remove the menu's emitter, since the particle system
    // is shared and lives on after the scene.
    EXPECT_FALSE(particles->hasEmitter("menuRaysEmitter"));
}

TEST_F(MainMenuTest, BackFromTheSubmenuLeavesAllNineControlsWorking) {
    press(menu()->button("startSingle"));
    EXPECT_FALSE(menu()->isAttached());
    // With the submenu open the buttons behind it have no callback, so a press cannot reach them.
    // Going back must put the callbacks in place again.
    EXPECT_FALSE(menu()->button("optionsMenu")->callback);
    press(menu()->submenuButton("back"));
    EXPECT_FALSE(menu()->submenuOpen());
    EXPECT_TRUE(menu()->isAttached());
    // Six buttons and three pictures make the nine controls. Buttons are checked by their
    // callback, pictures by their entry in the touch registry.
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(menu()->button(std::array{"startSingle", "startMultiGame", "optionsMenu",
                                                                        "achievementsMenu", "moreGames", "rateGame"}[i])
                                                ->callback);
    for (const char* file : {"help.png", "credits.png", "facebook.jpg"}) {
        EXPECT_TRUE(harness.runtime().touch().isRegistered(*menu()->image(file))) << file;
    }
    press(menu()->button("optionsMenu"));
    harness.stepMs(600);
    EXPECT_EQ(currentScene(), "optionsScene");
}

// The first two fields are set before the menu is built; `asked` is the expected outcome, both for
// the popup and for the flag in props.
struct RateCase {
    int timesStarted;
    bool appRated;
    bool asked;
};

// Built on MenuFixture rather than MainMenuTest, because the start count and the rating must be in
// place before the menu is entered for the first time.
class RateQuestion : public MenuFixture, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateQuestion, IsAskedOnlyAtFiveFifteenOrTwentyFiveStartsWithoutARating) {
    options.timesStarted = GetParam().timesStarted;
    options.appRated = GetParam().appRated;
    enter("mainMenuScene");
    harness.stepMs(200);
    EXPECT_EQ(static_cast<bool>(harness.find("rateOk")), GetParam().asked);
    EXPECT_EQ(props.rateAppPopupShown, GetParam().asked);
}

// The asking counts 5, 15 and 25 are tried along with the count just after each, and 4 just before
// the first. The pair at 15 differs only in the rating, which alone must silence the question.
INSTANTIATE_TEST_SUITE_P(Starts, RateQuestion,
                         ::testing::Values(RateCase{4, false, false}, RateCase{5, false, true},
                                           RateCase{6, false, false}, RateCase{15, false, true},
                                           RateCase{15, true, false}, RateCase{16, false, false},
                                           RateCase{25, false, true}, RateCase{26, false, false}));

TEST_F(MainMenuTest, RateQuestionComesOncePerRunAndOkRatesTheGame) {
    options.timesStarted = 5;
    enter("mainMenuScene");
    harness.stepMs(200);
    auto ok = harness.find("rateOk");
    ASSERT_TRUE(ok);
    tapOn(ok);
    harness.stepMs(200);
    EXPECT_EQ(ratings, 1);
    // timesStarted is still 5 on the way back in, so the count by itself would ask again; the
    // question must stay away for another reason.
    enter("optionsScene");
    enter("mainMenuScene");
    harness.stepMs(200);
    EXPECT_FALSE(harness.find("rateOk"));
}

TEST_F(MainMenuTest, MoreGamesNotReceivedShowsTheNoticeAndWakesTheMenu) {
    press(menu()->button("moreGames"));
    EXPECT_EQ(moreGamesAsked, 1);
    EXPECT_TRUE(menu()->moreGamesCovered());
    EXPECT_TRUE(particles->isFrozen());
    // The press stored the listener in the fixture, and calling it here plays the part of the
    // advert service's answer.
    moreGamesListener(engine::ads::AdvertEvent::NotReceived);
    harness.stepMs(200);
    EXPECT_FALSE(menu()->moreGamesCovered());
    EXPECT_FALSE(particles->isFrozen());
    EXPECT_TRUE(harness.find("popup_background.jpg"));
    // An answered request must take its guard timer with it, or the guard would still go off later
    // over a menu that is awake again.
    EXPECT_TRUE(tnt.timers().empty() || std::none_of(tnt.timers().begin(), tnt.timers().end(), [](const auto& t) {
        return t->name == std::optional<std::string>("moreGamesGuard");
    }));
}

TEST_F(MainMenuTest, MoreGamesWithoutAReportEndsAtTheGuardAndIgnoresALateReport) {
    press(menu()->button("moreGames"));
    // Stops a little under 500 ms before the guard, so the cover must still be there. The next 600
    // ms carry the clock past it.
    harness.stepMs(MainMenu::moreGamesGuardMs - 500);
    EXPECT_TRUE(menu()->moreGamesCovered());
    EXPECT_TRUE(particles->isFrozen());
    harness.stepMs(600);
    EXPECT_FALSE(menu()->moreGamesCovered());
    EXPECT_FALSE(particles->isFrozen());
    EXPECT_FALSE(harness.find("popup_background.jpg"));
    moreGamesListener(engine::ads::AdvertEvent::NotReceived); // too late: nothing happens
    harness.stepMs(200);
    EXPECT_FALSE(harness.find("popup_background.jpg"));
    EXPECT_TRUE(menu()->isAttached());
}

TEST_F(MainMenuTest, CreditsSlideInWhileTheMenuIsDetachedAndOutOnACatcherTap) {
    tapOn(menu()->image("credits.png"));
    EXPECT_FALSE(menu()->isAttached());
    tapOn(menu()->image("credits.png")); // a second tap during the fade does nothing
    harness.stepMs(850); // the panel comes at the eighth tick of the fade
    ASSERT_TRUE(menu()->credits());
    // Exactly one panel, although the picture was tapped twice: the second tap must not have
    // started another fade.
    EXPECT_EQ(harness.findAll("creditsScene").size(), 1u);
    ASSERT_TRUE(menu()->creditsCatcher());
    harness.stepMs(1200);
    EXPECT_FLOAT_EQ(menu()->credits()->y, static_cast<float>(VELMAR.y));
    for (const auto& control : menu()->controls()) EXPECT_FLOAT_EQ(control->alpha, 0);
    harness.tap(160, 100, 7);
    // The catcher goes with the tap itself, before any time passes, so a second tap cannot send
    // the panel out twice.
    EXPECT_FALSE(menu()->creditsCatcher());
    // 2350 ms in all, enough for the panel to slide out and for the controls to fade back to full
    // alpha.
    harness.stepMs(1000 + 100 * 9 + 450);
    EXPECT_TRUE(menu()->isAttached());
    EXPECT_FALSE(menu()->credits());
    for (const auto& control : menu()->controls()) EXPECT_FLOAT_EQ(control->alpha, 1);
}

TEST_F(MainMenuTest, ComingBackKeepsOneMenuMusicAndRebuildsTheParticles) {
    ASSERT_TRUE(mainBackgroundMusic);
    const auto channel = *mainBackgroundMusic;
    EXPECT_TRUE(audio->isPlaying(channel));
    // Reserved channels are counted from channel 0, so music on index 0 needs at least 1 of them
    // and music on index 2 at least 3.
    EXPECT_GE(audio->reservedChannels(), channel.index + 1);
    press(menu()->button("optionsMenu"));
    harness.stepMs(600);
    EXPECT_FALSE(particles->hasEmitter("menuRaysEmitter"));
    enter("mainMenuScene");
    // Still a single play after two entries of the menu: the music runs on under the options
    // screen and the return adopts it.
    EXPECT_EQ(playsOf("main_menu_music.mp3"), 1);
    EXPECT_EQ(*mainBackgroundMusic, channel);
    EXPECT_TRUE(particles->isEmitterActive("menuRaysEmitter"));
    EXPECT_TRUE(particles->isEmitterActive("menuLightsEmitter"));
}

TEST_F(MainMenuTest, AStartFadesTheMenuMusicAndReleasesItsChannels) {
    ASSERT_TRUE(mainBackgroundMusic);
    startFromSubmenu("startGame");
    // The reservation ends at once, while the music is still fading; the channel itself falls
    // silent within the next 3100 ms.
    EXPECT_EQ(audio->reservedChannels(), 0);
    harness.stepMs(3100);
    EXPECT_FALSE(audio->isPlaying(*mainBackgroundMusic));
}

TEST_F(MenuFixture, WithMusicOffTheMenuPlaysNothingReservesNothingAndAStartFadesNothing) {
    // Switched off before the first menu is built, hence the plain fixture. The start below must
    // then cope with there being no music handle to fade.
    options.music = false;
    enter("mainMenuScene");
    EXPECT_FALSE(mainBackgroundMusic);
    EXPECT_EQ(playsOf("main_menu_music.mp3"), 0);
    EXPECT_EQ(audio->reservedChannels(), 0);
    press(MainMenu::current()->button("startSingle"));
    press(MainMenu::current()->submenuButton("startGame"));
    harness.stepFrames(1);
    EXPECT_EQ(enteredCount("loadingScene"), 1);
}

TEST_F(MainMenuTest, SocialLinkFallsBackToTheWebPage) {
    tapOn(menu()->image("facebook.jpg"));
    // Fatal on purpose, since back() on an empty list is undefined behaviour.
    ASSERT_FALSE(native.openedLinks().empty());
    EXPECT_EQ(native.openedLinks().back(), props.facebookPage);
    EXPECT_TRUE(menu()->isAttached());
}

// Each caption stays inside the frame of its button (the two small buttons included) in both languages.
TEST_F(MenuFixture, EveryButtonCaptionFitsItsButtonInBothLanguages) {
    for (const char* lang : {"en", "pl"}) {
        // Set before the scene is entered, because the captions get their words when the menu is
        // built.
        language = lang;
        enter("mainMenuScene");
        const auto shown = menu();
        ASSERT_TRUE(shown);
        for (const char* key : {"startSingle", "startMultiGame", "optionsMenu", "achievementsMenu", "moreGames",
                                "rateGame"}) {
            const auto button = shown->button(key);
            ASSERT_TRUE(button && button->caption && button->normal) << key;
            const auto frame = engine::boundsInParent(*button->normal);
            const auto caption = engine::boundsInParent(*button->caption);
            // Clear of the frame's gold border, not only inside the picture.
            constexpr float border = 6;
            // With a frame from -100 to 100, the caption has to lie between -94 and 94.
            EXPECT_GE(caption.x, frame.x + border) << lang << " " << key;
            EXPECT_LE(caption.x + caption.w, frame.x + frame.w - border) << lang << " " << key;
        }
    }
    language = "en";
}

TEST_F(MainMenuTest, BuildsWithoutAnError) { EXPECT_EQ(errorsWith(""), 0) << (lines.empty() ? "" : lines[0]); }

} // namespace
} // namespace velmar::testing
