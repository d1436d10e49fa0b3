// The tutorial's controller on the manual clock: the lesson record, no drops, the pause that keeps
// the audio going, the pause screen's exits, the suspend and return with the resume popup and the
// advert gate, and the hand-over to the campaign at the lesson's end.

#include "tests/modes/tutorial/tutorialFixture.hpp"

#include "game/battle/pauseScreen.hpp"
#include "game/battle/statsPresets.hpp"

namespace velmar::testing {
namespace {

class TutorialControllerTest : public TutorialFixture {
protected:
    std::shared_ptr<PauseScreen> screen() const { return controller->currentPauseScreen(); }
    // Button 0 takes play up again and button 1 leaves for the main menu. A pause screen must be
    // open, since screen() is dereferenced directly.
    void pressScreenButton(int index) { press(screen()->buttons()[static_cast<std::size_t>(index)]); }
    // A looping sound playing on a channel of its own.
    engine::audio::Channel loopingSound() {
        engine::audio::PlayOptions options;
        // Endless repeats, so a later isPlaying check cannot fail merely because the clip ran out
        // while the clock was stepped.
        options.loops = -1;
        return audio->play(VELMAR.sounds.at("blaze"), options);
    }
};

TEST_F(TutorialControllerTest, TheLessonRecordGivesOneArcherNoWallAndFireAtTheTop) {
    // The record is already in place before the scene exists: the fixture's SetUp calls resetStats
    // on the controller.
    EXPECT_EQ(stats.lifes, 10);
    EXPECT_EQ(stats.level, 1);
    EXPECT_EQ(stats.magic.fire.level, 8);
    EXPECT_EQ(stats.magic.poison.level, 3);
    EXPECT_EQ(stats.magic.ap.level, 6);
    EXPECT_EQ(stats.magic.mana.level, 11);
    startTutorial();
    ASSERT_EQ(scene->archers.size(), 1u);
    const auto& archer = scene->archers.front();
    EXPECT_DOUBLE_EQ(archer->damage, 20);
    EXPECT_DOUBLE_EQ(archer->waitBeforeNextShot, 1000);
    EXPECT_NEAR(archer->x, VELMAR.center.x, 0.5);
    EXPECT_FALSE(scene->wall);
    EXPECT_DOUBLE_EQ(stats.magic.mana.current, 100);
    for (const char* element : {"fire", "ice", "lightning", "poison"}) {
        const auto button = scene->spellButton(element);
        ASSERT_TRUE(button) << element;
        EXPECT_FALSE(battleTouch()->isRegistered(*button)) << element; // shown, but takes no touches
    }
    // The enemies are drawn above the arrows and the archer.
    EXPECT_GT(scene->indexOf(*game->enemiesGroup), scene->indexOf(*game->archersGroup));
    EXPECT_GT(scene->indexOf(*game->archersGroup), scene->indexOf(*game->arrowsGroup));
    EXPECT_TRUE(particles->hasEmitter("fireWallEmitter"));
    EXPECT_TRUE(particles->hasEmitter("swampEmitter"));
    EXPECT_FALSE(particles->hasEmitter("snowEmitter"));
    // An empty result means that no money object was made for the request.
    EXPECT_FALSE(controller->createMoney(DropRequest{}));
}

TEST_F(TutorialControllerTest, PauseFreezesTimersActorsAndParticlesWhileTheAudioPlaysOn) {
    startTutorial();
    playFrom(2);
    const auto enemy = walker();
    ASSERT_TRUE(enemy);
    const auto channel = loopingSound();
    int ticks = 0;
    // Due after 100 ms, so the 2000 ms stepped during the pause would fire it if timers still ran.
    // After the resume 200 ms are enough for its single tick.
    tnt.newTimer(100, [&] { ++ticks; });
    ASSERT_TRUE(controller->pauseScreen());
    EXPECT_FALSE(controller->pauseScreen()); // already paused: nothing more
    // Read after the pause has begun, so it is the frozen position that both later comparisons
    // start from.
    const double y = enemy->y;
    harness.stepMs(2000);
    EXPECT_EQ(ticks, 0);
    EXPECT_FLOAT_EQ(enemy->y, static_cast<float>(y));
    EXPECT_TRUE(particles->isFrozen());
    EXPECT_FALSE(scene->listening());
    EXPECT_FALSE(audio->isPaused());
    EXPECT_TRUE(audio->isPlaying(channel));
    pressScreenButton(0);
    EXPECT_FALSE(game->paused);
    harness.stepMs(200);
    EXPECT_EQ(ticks, 1);
    EXPECT_GT(enemy->y, y);
    EXPECT_FALSE(particles->isFrozen());
    EXPECT_TRUE(scene->listening());
}

TEST_F(TutorialControllerTest, ThePauseScreenNeedsTheSceneAndItsExitLeadsToTheMainMenu) {
    EXPECT_FALSE(controller->pauseScreen()); // during the loading screen
    startTutorial();
    ASSERT_TRUE(controller->pauseScreen());
    // Marks the record as changed. The spell levels already hold the lesson's values, so the money
    // is what shows that leaving really resets it.
    stats.money = 500;
    pressScreenButton(1);
    harness.stepFrames(3);
    EXPECT_EQ(enteredCount("mainMenuScene"), 1);
    EXPECT_FALSE(game->levelInstance);
    EXPECT_EQ(stats.money, 0); // the lesson record again
    EXPECT_EQ(stats.magic.fire.level, 8);
    EXPECT_FALSE(controller->listensToSystemEvents());
}

TEST_F(TutorialControllerTest, TheEndHandsOverToAFreshCampaignAtThePrologueWithTheStatisticsKept) {
    startTutorial();
    statistics.statIncrement("monstersKilled", 4);
    // exitGame puts another controller into game, so the old one is held here to compare the two
    // and to see that it let its level go.
    const auto tutorial = game;
    game->exitGame(true, std::string(exitTutorialFinished));
    ASSERT_TRUE(game);
    EXPECT_NE(game, tutorial);
    EXPECT_FALSE(std::dynamic_pointer_cast<TutorialController>(game));
    EXPECT_TRUE(std::dynamic_pointer_cast<CampaignController>(game));
    EXPECT_GT(game->session, 0);
    EXPECT_FALSE(game->username);
    EXPECT_EQ(VELMAR.gameType, "single");
    // Compared with a freshly built prologue record instead of fixed numbers, so a change of the
    // prologue's values does not break this test.
    const Stats prologue = prologueStats();
    EXPECT_EQ(stats.level, prologue.level);
    EXPECT_EQ(stats.magic.fire.level, prologue.magic.fire.level);
    EXPECT_EQ(stats.archer.addarcher.level, prologue.archer.addarcher.level);
    EXPECT_EQ(loadingNext, std::vector<std::string>{"level"});
    // The statistics live outside stats, so the fresh campaign record must leave the 4 counted in
    // the lesson alone.
    EXPECT_DOUBLE_EQ(statistics.number("monstersKilled"), 4);
    EXPECT_FALSE(tutorial->levelInstance);
    EXPECT_TRUE(scene->isRemoved());
    game->exitGame(false, std::string(exitLoadPauseMenu)); // the campaign's own listeners go
}

TEST_F(TutorialControllerTest, ASuspendPausesReleasesTheSpritesOnceAndTheReturnRestoresThroughTheGate) {
    startTutorial();
    playFrom(2);
    const auto enemy = walker();
    ASSERT_TRUE(enemy && enemy->animation);
    harness.suspend();
    ASSERT_TRUE(screen());
    EXPECT_TRUE(game->paused);
    // The pause screen exists but stays off the stage, and with it its buttons, until the popup
    // has closed and the advert gate has answered.
    EXPECT_FALSE(screen()->isAttached());
    EXPECT_FALSE(enemy->animation);
    EXPECT_FALSE(game->animations);
    EXPECT_TRUE(controller->spritesReleased());
    game->animations = enemyMap; // what the resume popup reloads
    harness.resume();
    harness.stepFrames(2);
    EXPECT_EQ(enteredCount("resumeScene"), 1);
    harness.suspend(); // a second round before the popup closes releases nothing again
    harness.resume();
    harness.stepFrames(2);
    // Still 1 after two returns: while the first popup is open, the second return opens no other.
    EXPECT_EQ(enteredCount("resumeScene"), 1);
    EXPECT_FALSE(screen()->isAttached());
    harness.runtime().scenes().hidePopup();
    harness.stepFrames(2);
    // Two suspends but one closed popup, so the gate is asked once.
    EXPECT_EQ(advertGates, 1);
    EXPECT_TRUE(screen()->isAttached());
    EXPECT_TRUE(game->paused); // play goes on from the pause screen
}

TEST_F(TutorialControllerTest, ARefusingAdvertGateStillGivesThePauseButtonsBack) {
    startTutorial();
    // The hook now counts the request and returns false without running its continuation, so the
    // buttons have to come back by way of that result.
    gateRefuses = true;
    harness.suspend();
    harness.resume();
    harness.stepFrames(2);
    harness.runtime().scenes().hidePopup();
    harness.stepFrames(2);
    EXPECT_EQ(advertGates, 1);
    ASSERT_TRUE(screen());
    EXPECT_TRUE(screen()->isAttached());
}

TEST_F(TutorialControllerTest, SoundsPausedByTheReturnGoOnWithResumeGame) {
    startTutorial();
    const auto channel = loopingSound();
    harness.suspend();
    harness.resume();
    harness.stepFrames(2);
    // Unlike the plain pause, which lets the audio play on, the return from a suspend leaves it
    // paused until button 0 is pressed.
    EXPECT_TRUE(audio->isPaused());
    harness.runtime().scenes().hidePopup();
    harness.stepFrames(2);
    pressScreenButton(0);
    EXPECT_FALSE(audio->isPaused());
    EXPECT_TRUE(audio->isPlaying(channel));
}

TEST_F(TutorialControllerTest, ASuspendDuringTheLoadingScreenChangesNothing) {
    harness.suspend();
    harness.resume();
    harness.stepFrames(2);
    EXPECT_FALSE(game->paused);
    EXPECT_FALSE(controller->spritesReleased());
    EXPECT_EQ(enteredCount("resumeScene"), 0);
    EXPECT_FALSE(audio->isPaused());
}

TEST_F(TutorialControllerTest, ThePowerSpellBecomesReadyOnlyThroughTheLesson) {
    startTutorial();
    const auto fire = scene->spellButton("fire");
    game->startAnimatingPowerSpell();
    EXPECT_FALSE(fire->powerSpellAnimating()); // not ready
    // Set by hand in place of the exercise that grants it, so the start is tested with and without
    // readiness.
    game->powerSpellReady = true;
    game->startAnimatingPowerSpell();
    EXPECT_TRUE(fire->powerSpellAnimating());
    ASSERT_TRUE(game->powerSpell);
    EXPECT_EQ(*game->powerSpell, game->fireSpellButton);
    game->resetPowerSpellTimer();
    EXPECT_FALSE(fire->powerSpellAnimating());
    EXPECT_FALSE(game->powerSpellReady);
    // After 200 seconds of game time the spell is still not ready, so no recharge has run in the
    // background.
    harness.stepMs(200000);
    EXPECT_FALSE(game->powerSpellReady);
    EXPECT_FALSE(fire->powerSpellAnimating());
}

} // namespace
} // namespace velmar::testing
