/*
 * Follows a suspend and the return from it through the controller. In a battle the suspend
 * prepares a detached pause screen, releases the actors and covers the stage; the return opens the
 * resumeScene popup, and closing that passes the advert gate and attaches the pause screen.
 * suspensionHandled and resumeUnderWay record how far this has got, so repeated events neither
 * release nor continue twice. The shops, the game over scene, a running load and an open popup
 * each shorten or postpone that path.
 */
#include "tests/battle/battleFixture.hpp"

namespace velmar::testing {
namespace {

// The application's suspend and return in each situation the controller meets.
class SuspendTest : public BattleFixture {
protected:
    engine::SceneManager& scenes() { return harness.runtime().scenes(); }
    std::shared_ptr<PauseScreen> screen() const { return controller->currentPauseScreen(); }
    // A frame is stepped after hiding the popup, so that the work waiting for its closing has run
    // before the caller checks it.
    void closePopup() {
        scenes().hidePopup();
        harness.stepFrames(1);
    }
};

TEST_F(SuspendTest, InABattleReleasesOnceReloadsOnceAndContinuesOnce) {
    startScene();
    auto enemy = addActor(game->enemiesGroup);
    harness.suspend();
    ASSERT_TRUE(screen());
    EXPECT_FALSE(screen()->isAttached());
    EXPECT_EQ(scene->touchReleases, 1);
    EXPECT_EQ(enemy->released, 1);
    EXPECT_EQ(game->animations, nullptr);
    ASSERT_TRUE(game->loadingWhileSuspended);
    // The cover must be the last child of the stage, which puts it above everything else drawn
    // there.
    EXPECT_EQ(harness.stage()->children().back(), game->loadingWhileSuspended);
    // Its "loading" text stands centred, 150 below the centre.
    const auto cover = std::dynamic_pointer_cast<engine::Group>(game->loadingWhileSuspended);
    ASSERT_TRUE(cover && cover->numChildren() > 0);
    const auto text = engine::boundsInParent(*cover->children().back());
    EXPECT_NEAR(text.x + text.w / 2, VELMAR.center.x, 1);
    EXPECT_NEAR(text.y + text.h / 2, VELMAR.center.y + 150, 1);
    EXPECT_TRUE(native.activityIndicator());
    EXPECT_TRUE(controller->suspensionHandled());

    // A second suspension before the return releases nothing more.
    controller->onSuspend();
    EXPECT_EQ(enemy->released, 1);

    harness.resume();
    EXPECT_EQ(scenes().currentPopupName(), "resumeScene");
    EXPECT_EQ(enteredCount("resumeScene"), 1);
    EXPECT_TRUE(controller->resumeUnderWay());
    // The gate has to wait while the popup is open; it is passed once the popup closes.
    EXPECT_EQ(advertGates, 0);
    closePopup();
    EXPECT_EQ(advertGates, 1);
    EXPECT_TRUE(screen()->isAttached());
    EXPECT_FALSE(game->loadingWhileSuspended);
    EXPECT_FALSE(native.activityIndicator());
    EXPECT_FALSE(controller->suspensionHandled());
    EXPECT_FALSE(controller->resumeUnderWay());
    EXPECT_TRUE(game->paused); // play continues from the pause screen
}

TEST_F(SuspendTest, InTheShopsNothingIsReleasedAndTheReturnDoesNothing) {
    game->inTheShop = true;
    auto enemy = addActor(game->enemiesGroup);
    // Kept for comparison: in a battle the suspend sets animations to null, while here the same
    // pointer must remain.
    const auto animations = game->animations;
    harness.suspend();
    EXPECT_FALSE(screen());
    EXPECT_EQ(enemy->released, 0);
    EXPECT_EQ(game->animations, animations);
    harness.resume();
    EXPECT_TRUE(scenes().currentPopupName().empty());
    EXPECT_EQ(advertGates, 0);
    EXPECT_FALSE(controller->suspensionHandled());
}

TEST_F(SuspendTest, DuringTheGameOverSceneNothingHappens) {
    game->loadedScene = "gameOverScene";
    harness.suspend();
    EXPECT_FALSE(controller->suspensionHandled());
}

TEST_F(SuspendTest, WhileLoadingOnlyNotesTheSuspensionAndCompletesAtOnceWithoutTheGate) {
    game->isLoading = true;
    auto enemy = addActor(game->enemiesGroup);
    harness.suspend();
    EXPECT_EQ(enemy->released, 0);
    EXPECT_FALSE(game->loadingWhileSuspended);
    EXPECT_TRUE(controller->suspensionHandled());
    // With a load in progress the return opens no popup. It sets resumeAfterPopupClosed and clears
    // the handled mark within the same call.
    harness.resume();
    EXPECT_TRUE(game->resumeAfterPopupClosed);
    EXPECT_TRUE(scenes().currentPopupName().empty());
    EXPECT_EQ(advertGates, 0);
    EXPECT_FALSE(controller->suspensionHandled());
}

TEST_F(SuspendTest, WithTheResumeScreenOpenTheContinuationWaitsInCallAfterResume) {
    startScene();
    harness.suspend();
    // The popup is already open when the application returns, so the controller stores its
    // continuation in callAfterResume and opens no second one.
    scenes().showPopup("resumeScene"); // opened by the loading screen
    harness.resume();
    EXPECT_TRUE(game->resumeAfterPopupClosed);
    ASSERT_TRUE(game->callAfterResume);
    EXPECT_EQ(advertGates, 0);
    // Moved out before the call, so the running function stays alive even if it assigns
    // callAfterResume again.
    auto step = std::move(game->callAfterResume);
    step();
    EXPECT_EQ(advertGates, 1);
    EXPECT_TRUE(screen()->isAttached());
}

TEST_F(SuspendTest, ASecondReturnWhileTheFirstIsUnderWayOnlyAsksForOneMoreLoad) {
    startScene();
    auto enemy = addActor(game->enemiesGroup);
    harness.suspend();
    harness.resume();
    ASSERT_EQ(scenes().currentPopupName(), "resumeScene");
    // The popup from the first return is still open. This second round releases nothing and enters
    // no new popup; it leaves a request in resumeAfterPopupClosed, and closing the popup passes
    // the gate once.
    harness.suspend();
    harness.resume();
    EXPECT_EQ(enemy->released, 1);
    EXPECT_TRUE(game->resumeAfterPopupClosed);
    EXPECT_EQ(enteredCount("resumeScene"), 1);
    closePopup();
    EXPECT_EQ(advertGates, 1);
}

TEST_F(SuspendTest, WithTheSaveScreenOpenTheSheetsAreReloadedWhenItCloses) {
    startScene();
    auto enemy = addActor(game->enemiesGroup);
    ASSERT_TRUE(game->pauseScreen());
    press(screen()->buttons()[2]);
    ASSERT_EQ(scenes().currentPopupName(), "saveGameScene");
    harness.suspend();
    EXPECT_EQ(enemy->released, 1);
    harness.resume();
    // The cover goes so the save screen can be used; no reload yet.
    EXPECT_FALSE(game->loadingWhileSuspended);
    EXPECT_TRUE(game->resumeAfterPopupClosed);
    EXPECT_EQ(enteredCount("resumeScene"), 0);
    // Three frames pass to show that the reload waits for the save screen to close and not just
    // for a later frame.
    harness.stepFrames(3);
    EXPECT_EQ(enteredCount("resumeScene"), 0);
    // Two closings are needed: the first ends the save screen and brings up resumeScene, the
    // second passes the gate and attaches the pause screen.
    closePopup();
    EXPECT_EQ(scenes().currentPopupName(), "resumeScene");
    EXPECT_EQ(enteredCount("resumeScene"), 1);
    closePopup();
    EXPECT_EQ(advertGates, 1);
    EXPECT_TRUE(screen()->isAttached());
    EXPECT_FALSE(controller->suspensionHandled());
}

TEST_F(SuspendTest, ExitGameStopsListeningToTheApplication) {
    startScene();
    // The exit takes the controller off the application's events, so the suspend below does not
    // reach it and nothing is marked as handled.
    game->exitGame(true);
    EXPECT_FALSE(controller->listensToAppEvents());
    harness.suspend();
    EXPECT_FALSE(controller->suspensionHandled());
}

} // namespace
} // namespace velmar::testing
