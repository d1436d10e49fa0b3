/*
 * Checks pausing, resuming and the pause screen. pause freezes timers, transitions, particles and
 * audio, and with a level running and no loading it also stops the scene listener and the actors;
 * resume reverses this. pauseScreen pauses the game and places a screen on the interface layer,
 * whose buttons resume, exit or open the save screen as a popup. That popup holds callbacks that
 * either attach the pause screen again or tear the battle down before a load. Each test calls
 * startScene first, so that there is a level instance to act on.
 */
#include "tests/battle/battleFixture.hpp"

#include "engine/display/shapes.hpp"

namespace velmar::testing {
namespace {

class PauseTest : public BattleFixture {};

TEST_F(PauseTest, PauseStopsEveryTimerTweenActorAndTheSceneListenerAndResumeRestartsThem) {
    startScene();
    int ticks = 0;
    tnt.newTimer(500, [&] { ++ticks; });
    auto target = engine::Group::create();
    root->insert(target);
    TransitionParams move;
    move.time = 500;
    move.x = 100;
    tnt.newTransition(target, move);
    // The recovery timer, paused on its own as between levels.
    controller->resetPowerSpellTimer();
    controller->powerSpellRecoverTimer->pause();
    // The test keeps its own handle, because the controller drops its pointer once the timer
    // fires.
    const auto recovery = controller->powerSpellRecoverTimer;

    // Actors in these five layers are paused and resumed. The obstacle added afterwards is the
    // counterexample: its layer is left out of the walk.
    std::vector<std::shared_ptr<CountingActor>> actors;
    for (const auto& layer : {game->enemiesGroup, game->arrowsGroup, game->archersGroup, game->objectilesGroup,
                              game->collectablesGroup}) {
        actors.push_back(addActor(layer));
    }
    auto obstacle = addActor(game->obstaclesGroup);
    harness.stepFrames(1);
    const int framesBefore = scene->frames;

    game->pause();
    EXPECT_TRUE(game->paused);
    EXPECT_TRUE(particles->isFrozen());
    EXPECT_TRUE(audio->isPaused());
    // 1000 ms is twice the length of the timer and the move, so both would have finished if the
    // pause had missed them.
    harness.stepMs(1000);
    EXPECT_EQ(ticks, 0);
    EXPECT_LT(target->x, 100);
    EXPECT_EQ(scene->frames, framesBefore);
    EXPECT_FALSE(scene->listening());
    for (const auto& a : actors) EXPECT_EQ(a->pauses, 1);
    EXPECT_EQ(obstacle->pauses, 0);

    game->resume();
    EXPECT_FALSE(game->paused);
    EXPECT_FALSE(particles->isFrozen());
    EXPECT_FALSE(audio->isPaused());
    // 600 ms covers what is left of the 500, so the timer fires exactly once and the move reaches
    // its end.
    harness.stepMs(600);
    EXPECT_EQ(ticks, 1);
    EXPECT_FLOAT_EQ(target->x, 100);
    EXPECT_GT(scene->frames, framesBefore);
    for (const auto& a : actors) EXPECT_EQ(a->resumes, 1);
    // resume restarts the recovery timer that was paused on its own.
    EXPECT_FALSE(recovery->paused);
    // A full delay is stepped although part of it has already run, so the timer is due wherever it
    // was paused.
    harness.stepMs(props.powerSpellRecoverDelay);
    EXPECT_TRUE(game->powerSpellReady);
}

TEST_F(PauseTest, WhileLoadingOrWithoutASceneTheActorsAndListenerAreLeftAlone) {
    startScene();
    auto enemy = addActor(game->enemiesGroup);
    game->isLoading = true;
    game->pause();
    // While loading, the pause must leave the scene listener on and the actors untouched, and the
    // resume must not wake actors that were never paused.
    EXPECT_TRUE(scene->listening());
    EXPECT_EQ(enemy->pauses, 0);
    game->resume();
    EXPECT_EQ(enemy->resumes, 0);

    game->isLoading = false;
    // With no level instance there is nothing to walk, yet the paused flag is still set.
    game->levelInstance.reset();
    game->pause();
    EXPECT_EQ(enemy->pauses, 0);
    EXPECT_TRUE(game->paused);
}

TEST_F(PauseTest, ActorsRemovedDuringTheWalkAreSkipped) {
    startScene();
    auto first = addActor(game->enemiesGroup);
    auto second = addActor(game->enemiesGroup);
    // Removes another actor from inside its own pauseActor, so the layer changes while pause is
    // still going through it.
    struct Remover : CountingActor {
        std::shared_ptr<CountingActor> victim;
        void pauseActor() override {
            CountingActor::pauseActor();
            victim->removeActor();
        }
    };
    auto remover = std::make_shared<Remover>();
    remover->victim = second;
    // The remover must come before its victim in the walk; otherwise second would be paused before
    // it is removed.
    game->enemiesGroup->insert(0, remover);
    game->pause();
    EXPECT_EQ(first->pauses, 1);
    EXPECT_EQ(second->pauses, 0);
}

// ---- the pause screen ----

class PauseScreenTest : public BattleFixture {
protected:
    std::shared_ptr<PauseScreen> screen() const { return controller->currentPauseScreen(); }
};

TEST_F(PauseScreenTest, OpensOnTopOfTheInterfaceLayerWithItsThreeButtons) {
    startScene();
    // Another child goes in first, so being last in the list, and therefore on top, is a real
    // result.
    game->interfaceGroup->insert(engine::Group::create());
    ASSERT_TRUE(game->pauseScreen());
    ASSERT_TRUE(screen());
    EXPECT_EQ(game->interfaceGroup->children().back(), screen());
    EXPECT_TRUE(game->paused);
    const auto& buttons = screen()->buttons();
    EXPECT_EQ(buttons[0]->name, "resumeGame");
    EXPECT_EQ(buttons[1]->name, "exitGame");
    EXPECT_EQ(buttons[2]->name, "loadGameHeader");
    EXPECT_FLOAT_EQ(buttons[0]->y, static_cast<float>(VELMAR.center.y - 40));
    EXPECT_FLOAT_EQ(buttons[2]->y, static_cast<float>(VELMAR.center.y + 120));
    // Every label, however long its translation, stays inside its frame's 8-unit border.
    for (const auto& button : buttons) {
        ASSERT_TRUE(button->caption && button->normal);
        // The caption's width is multiplied by its scale, as a long label may be shrunk to fit.
        // The 16 is the border of 8 on both sides.
        EXPECT_LE(button->caption->width() * button->caption->xScale, button->normal->width() - 16) << button->name;
    }
    EXPECT_EQ(screen()->dim()->fillColor.a, 220);
    // The dim rectangle swallows a touch on the field.
    EXPECT_TRUE(harness.tap(20, 400));
}

TEST_F(PauseScreenTest, RefusedWhilePausedLoadingOrWithoutAnInterfaceLayer) {
    startScene();
    game->pause();
    EXPECT_FALSE(game->pauseScreen());
    game->resume();
    game->isLoading = true;
    EXPECT_FALSE(game->pauseScreen());
    // The refusal must come before any pausing, or the game would stay frozen with no screen to
    // resume it from.
    EXPECT_FALSE(game->paused);
    game->isLoading = false;
    game->interfaceGroup.reset();
    EXPECT_FALSE(game->pauseScreen());
    EXPECT_FALSE(game->paused);
    // The missing layer is reported once; the two earlier refusals, for a paused and a loading
    // game, add no such message.
    EXPECT_EQ(errorsWith("no interface layer"), 1);
    EXPECT_FALSE(screen());
}

TEST_F(PauseScreenTest, ResumeButtonRemovesTheScreenRunsTheActionAndResumes) {
    startScene();
    int resumedActions = 0;
    ASSERT_TRUE(game->pauseScreen([&] { ++resumedActions; }));
    // The screen is held here because currentPauseScreen gives null after the press, and its
    // removed state is still to be checked.
    const auto opened = screen();
    press(opened->buttons()[0]);
    EXPECT_TRUE(opened->isRemoved());
    EXPECT_FALSE(screen());
    EXPECT_EQ(resumedActions, 1);
    EXPECT_FALSE(game->paused);
    EXPECT_TRUE(scene->listening());
    // The dim rectangle no longer takes touches.
    EXPECT_FALSE(battleTouch()->isRegistered(*opened->dim()));
}

TEST_F(PauseScreenTest, ExitButtonLeavesForTheMainMenu) {
    startScene();
    ASSERT_TRUE(game->pauseScreen());
    press(screen()->buttons()[1]);
    harness.stepFrames(1);
    EXPECT_EQ(harness.runtime().scenes().currentSceneName(), "mainMenuScene");
    EXPECT_EQ(scene->cleanups, 1);
}

TEST_F(PauseScreenTest, LoadButtonOpensTheSaveScreenWhoseCallbacksReattachAndExit) {
    startScene();
    ASSERT_TRUE(game->pauseScreen());
    const auto opened = screen();
    press(opened->buttons()[2]);
    ASSERT_EQ(harness.runtime().scenes().currentPopupName(), "saveGameScene");
    // The pause screen is detached but not removed, so the popup's back callback can put the same
    // object up again.
    EXPECT_FALSE(opened->isAttached());
    const auto* params = std::any_cast<SaveSceneParams>(&enteredParams["saveGameScene"]);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->type, "load");
    EXPECT_TRUE(params->isPopup);
    params->backCallback();
    EXPECT_TRUE(opened->isAttached());
    // This callback takes the exit path: the dim rectangle gives up its touches, the scene is
    // cleaned up once and no timer is left.
    params->beforeLoad();
    EXPECT_FALSE(battleTouch()->isRegistered(*opened->dim()));
    EXPECT_EQ(scene->cleanups, 1);
    EXPECT_TRUE(tnt.timers().empty());
    harness.stepFrames(1);
    // "loadPauseMenu" changes no scene: the save screen goes on with its load.
    EXPECT_EQ(enteredCount("mainMenuScene"), 0);
}

TEST_F(PauseScreenTest, AttachAndDetachDoNothingOnceTheScreenIsGone) {
    startScene();
    ASSERT_TRUE(game->pauseScreen());
    const auto opened = screen();
    press(opened->buttons()[0]);
    ASSERT_TRUE(opened->isRemoved());
    // Late callbacks from a popup may arrive after the screen is gone. They must neither bring it
    // back nor pause the running game.
    game->attachCallbacks();
    EXPECT_FALSE(opened->isAttached());
    game->detachCallbacks();
    EXPECT_FALSE(game->paused);
}

TEST_F(PauseScreenTest, HudPauseButtonStillWorksAfterARefusal) {
    startScene();
    auto hud = Hud::create();
    game->setHud(1, hud);
    game->interfaceGroup->insert(hud);
    game->interfaceGroup->toFront(hud->pause);
    game->pause(); // the help overlay
    // The game is already paused, so no screen opens. The button must stay registered for touches,
    // or the player could not open the screen later.
    tapOn(hud->pause);
    EXPECT_FALSE(screen());
    EXPECT_TRUE(battleTouch()->isRegistered(*hud->pause));
    game->resume();
    tapOn(hud->pause);
    ASSERT_TRUE(screen());
    // An opened screen takes the HUD button off touch, and its resume button registers it again.
    EXPECT_FALSE(battleTouch()->isRegistered(*hud->pause));
    press(screen()->buttons()[0]);
    EXPECT_TRUE(battleTouch()->isRegistered(*hud->pause));
}

} // namespace
} // namespace velmar::testing
