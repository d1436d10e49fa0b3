/*
 * Checks how the controller leaves a battle and what state it and the stats start from. The exit
 * test first fills the state that exitGame has to clear, runs it once for each action, and then
 * looks at timers, transitions, scene, music, buttons, stats and the next scene. Later tests cover
 * an exit without teardown, remove, and the values a new controller takes from the options. The
 * last two pin the presets that resetStats and resetStatsToZero write into the shared stats.
 */
#include "tests/battle/battleFixture.hpp"

#include "game/battle/statsPresets.hpp"
#include "game/content/levelsLoader.hpp"

#include <chrono>

namespace velmar::testing {
namespace {

// One row of the parameterised exit test: the action handed to exitGame and the scene expected one
// frame later.
struct ExitCase {
    std::optional<std::string> action;
    std::string nextScene; // empty: no scene change
};

class ExitGameTest : public BattleFixture, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitGameTest, LeavesTntEmptyThePrologueStatsAndTheRightSceneNext) {
    const auto& c = GetParam();
    startScene();
    // Everything the exit must clear is first given a live value; without that, the checks for
    // empty fields could pass even if exitGame did nothing.
    auto gesture = std::make_shared<FakeGesture>();
    game->currentGesture = gesture;
    game->fireSpellButton = std::make_shared<FakeSpellButton>();
    VELMAR.multiType = "deathmatch";
    stats = newGameStats();
    stats.money = 55;
    tnt.newTimer(1000, [] {});
    TransitionParams move;
    move.time = 1000;
    move.x = 5;
    tnt.newTransition(root, move);
    // Any loaded stream will do, but the map must not be empty, because begin() is dereferenced.
    auto stream = VELMAR.musics.begin()->second;
    scene->bgMusicHandle = stream;
    scene->bgMusic = audio->play(stream);
    particles->freeze();

    game->exitGame(true, c.action);
    harness.stepFrames(1);

    EXPECT_TRUE(tnt.timers().empty());
    EXPECT_TRUE(tnt.transitions().empty());
    EXPECT_EQ(gesture->removes, 1);
    EXPECT_FALSE(game->currentGesture);
    EXPECT_EQ(scene->cleanups, 1);
    EXPECT_FALSE(scene->bgMusic);
    EXPECT_FALSE(game->levelInstance);
    EXPECT_FALSE(game->fireSpellButton);
    EXPECT_FALSE(VELMAR.gameType);
    EXPECT_FALSE(VELMAR.multiType);
    EXPECT_FALSE(particles->isFrozen());
    // Level 1 and 2500 wall points are the values of resetStats; resetStatsToZero would leave
    // level 2 and an empty wall. The 55 money set above must be gone too.
    EXPECT_EQ(stats.level, 1);
    EXPECT_EQ(stats.money, 0);
    EXPECT_EQ(stats.wallHp, 2500);
    EXPECT_EQ(harness.runtime().scenes().currentSceneName(), c.nextScene);
}

// A missing action and an unknown one both fall back to the main menu. For "loadPauseMenu" the
// scene name stays empty, since the harness has entered no scene and the exit requests none.
INSTANTIATE_TEST_SUITE_P(Actions, ExitGameTest,
                         ::testing::Values(ExitCase{std::nullopt, "mainMenuScene"},
                                           ExitCase{std::string("unknown"), "mainMenuScene"},
                                           ExitCase{std::string("loadGameOverScene"), "saveGameScene"},
                                           ExitCase{std::string("prologueFailed"), "prologueFailedScene"},
                                           ExitCase{std::string("loadPauseMenu"), ""}));

TEST_F(BattleFixture, ExitToTheLoadScreenPassesItsParameters) {
    game->exitGame(false, std::string(exitLoadGameOverScene));
    harness.stepFrames(1);
    // The pointer form of any_cast gives null for a wrong type and also for the empty entry that
    // operator[] creates when the scene was never entered, so the next check covers both.
    const auto* params = std::any_cast<SaveSceneParams>(&enteredParams["saveGameScene"]);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->type, "load");
    EXPECT_EQ(params->previousScene, "mainMenuScene");
    EXPECT_FALSE(params->isPopup);
}

TEST_F(BattleFixture, ExitWithoutTeardownKeepsTheBattleScene) {
    startScene();
    game->exitGame(false);
    EXPECT_EQ(scene->cleanups, 0);
}

TEST_F(BattleFixture, RemoveCancelsEverythingAndClearsTheButtonsButKeepsTheController) {
    game->iceSpellButton = std::make_shared<FakeSpellButton>();
    int ticks = 0;
    tnt.newTimer(10, [&] { ++ticks; });
    game->remove();
    // 100 ms is ten times the timer's delay, so a count of 0 means it was cancelled and not merely
    // still waiting.
    harness.stepMs(100);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(tnt.timers().empty());
    EXPECT_FALSE(game->iceSpellButton);
    EXPECT_EQ(game, controller);
}

TEST_F(BattleFixture, TheControllerStartsWithItsFieldsAndAFreshCampaign) {
    EXPECT_EQ(game->session, 1234);
    EXPECT_FALSE(game->paused);
    EXPECT_FALSE(game->isLoading);
    EXPECT_TRUE(game->achievements.empty());
    EXPECT_TRUE(game->tutorialArmory && game->tutorialMagicShop && game->tutorialShopChoose);
    EXPECT_TRUE(game->walkthrough.armory.empty() && game->walkthrough.magic.empty());
    EXPECT_EQ(LEVELS.size(), 101);
    EXPECT_TRUE(controller->listensToAppEvents());

    // The option is read while a controller is created, so it has to change before create().
    options.tutorial = false;
    // A new controller takes the time in whole seconds as its session, so the clock is read just
    // before and a difference of 2 seconds is allowed.
    const auto before = std::chrono::system_clock::now();
    auto other = gameController::create();
    EXPECT_FALSE(other->tutorialArmory || other->tutorialMagicShop || other->tutorialShopChoose);
    EXPECT_NEAR(static_cast<double>(other->session),
                static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count()),
                2);
}

// ---- the two stats presets ----

TEST_F(BattleFixture, TheProloguePresetFieldByField) {
    // The three optional fields are filled first to show that the preset empties them and does not
    // merely leave them alone.
    stats.date = "x";
    stats.session = 5;
    stats.powerSpellTimer = 7;
    game->resetStats();
    EXPECT_EQ(stats.lifes, 10);
    EXPECT_EQ(stats.level, 1);
    EXPECT_EQ(stats.score, 0);
    EXPECT_EQ(stats.money, 0);
    EXPECT_EQ(stats.wallHp, 2500);
    for (const auto* e : {&stats.magic.fire, &stats.magic.ice, &stats.magic.lightning, &stats.magic.poison}) {
        EXPECT_EQ(e->level, 7);
    }
    EXPECT_EQ(stats.magic.ap.level, 6);
    EXPECT_EQ(stats.magic.mana.level, 11);
    EXPECT_EQ(stats.magic.mana.value, 100);
    EXPECT_EQ(stats.magic.mana.current, 0);
    EXPECT_EQ(stats.archer.strength.level, 5);
    EXPECT_EQ(stats.archer.defence.level, 4);
    EXPECT_EQ(stats.archer.speed.level, 5);
    EXPECT_EQ(stats.archer.autofire.level, 2);
    EXPECT_EQ(stats.archer.addarcher.level, 3);
    // One check serves all three optionals: it fails if any of them still holds a value.
    EXPECT_FALSE(stats.date || stats.session || stats.powerSpellTimer);
}

TEST_F(BattleFixture, TheNewGamePresetFieldByField) {
    stats.session = 5;
    game->resetStatsToZero();
    EXPECT_EQ(stats.lifes, 10);
    EXPECT_EQ(stats.level, 2);
    EXPECT_EQ(stats.score, 0);
    EXPECT_EQ(stats.money, 0);
    EXPECT_EQ(stats.wallHp, 0);
    for (const auto* e : {&stats.magic.fire, &stats.magic.ice, &stats.magic.lightning, &stats.magic.poison}) {
        EXPECT_EQ(e->level, 0);
    }
    EXPECT_EQ(stats.magic.ap.level, 1);
    EXPECT_EQ(stats.magic.mana.level, 1);
    EXPECT_EQ(stats.magic.mana.value, 100);
    EXPECT_EQ(stats.magic.mana.current, 0);
    // Archer skills start at level 1, not 0 like the elements. Level 1 is the state before a
    // purchase: a defence at that level has no hp row.
    for (const auto* s : {&stats.archer.strength, &stats.archer.defence, &stats.archer.speed, &stats.archer.autofire,
                          &stats.archer.addarcher}) {
        EXPECT_EQ(s->level, 1);
    }
    EXPECT_FALSE(stats.date || stats.session || stats.powerSpellTimer);
    // No element at the top level, no fortification row.
    EXPECT_FALSE(currentSkill("defence") && currentSkill("defence")->hp);
}

} // namespace
} // namespace velmar::testing
