#include "tests/scenes/flowFixture.hpp"

#include "game/battle/spellParticleTypes.hpp"

namespace velmar::testing {
namespace {

class LoadingSceneTest : public FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        // The group is the one the controller holds as enemiesGroup, so a resume pass finds a
        // sprite to rebuild, and the actor counts how often that happens.
        enemy = std::make_shared<SpriteCountingActor>();
        enemies->insert(enemy);
    }
    void loadEverything() { loadAllAnimations(); }
    std::shared_ptr<ResumeScene> resumeScene() {
        return std::dynamic_pointer_cast<ResumeScene>(harness.runtime().scenes().sceneObject("resumeScene"));
    }
    std::shared_ptr<SpriteCountingActor> enemy;
};

TEST_F(LoadingSceneTest, HandsTheMapsToTheControllerMakesTheSpellTypesAndCrossfadesToTheLevel) {
    // Stands for a type left over from an earlier scene; it must be gone once the level is
    // entered.
    particles->newParticleType("menuRays", {});
    enter("loadingScene", LoadingParams{"level", {}, {}});
    EXPECT_TRUE(game->isLoading);
    EXPECT_TRUE(harness.find("blank_loading.jpg"));
    advance(900);
    EXPECT_EQ(enteredCount("level"), 0) << "the screen waits 1000 ms before loading";
    advance(3000);
    ASSERT_EQ(enteredCount("level"), 1);
    EXPECT_TRUE(game->otherAnimations && game->animations && game->arrowAnimations && game->obstacleAnimations);
    // Compares pointers: the controller shares the loader's map and does not get a copy.
    EXPECT_EQ(game->animations, animationsLoader.enemyAnimations);
    EXPECT_EQ(particleTypeRuns, 1);
    EXPECT_FALSE(particles->hasParticleType("menuRays")) << "the particle system is cleaned up first";
    for (const auto name : spellParticleTypeNames) EXPECT_TRUE(particles->hasParticleType(name)) << name;
    EXPECT_TRUE(game->isLoading) << "the battle scene clears it";
    EXPECT_NE(std::any_cast<LoadedSceneParams>(&enteredParams["level"]), nullptr);
    EXPECT_EQ(errorsWith(""), 0) << "every glyph and picture of the screen exists";
}

TEST_F(LoadingSceneTest, ALaterStartChangesSceneAboutASecondAfterTheScreenShows) {
    loadEverything();
    enter("loadingScene", LoadingParams{"tutorialLevel", {}, {}});
    // The maps are ready, so only the wait of 1000 ms is left: 950 ms falls just short of it, and
    // 100 more pass it.
    advance(950);
    EXPECT_EQ(enteredCount("tutorialLevel"), 0);
    advance(100);
    EXPECT_EQ(enteredCount("tutorialLevel"), 1);
    EXPECT_EQ(particleTypeRuns, 1);
}

TEST_F(LoadingSceneTest, ATwoPlayerStartCleansTheParticlesButMakesNoSpellTypes) {
    loadEverything();
    // The cleanup must happen for two players as well; only the making of the spell types is left
    // out.
    particles->newParticleType("menuRays", {});
    enter("loadingScene", LoadingParams{"multiplayerLevel", {}, {}});
    advance(1100);
    EXPECT_EQ(enteredCount("multiplayerLevel"), 1);
    EXPECT_EQ(particleTypeRuns, 0);
    EXPECT_FALSE(particles->hasParticleType("menuRays"));
    EXPECT_FALSE(particles->hasParticleType("snowParticleType"));
}

TEST_F(LoadingSceneTest, ASuspendDuringLoadingPassesTheResumePopupThenCrossfades100msLater) {
    loadEverything();
    enter("loadingScene", LoadingParams{"level", {}, {}});
    // Well inside the screen's first 1000 ms, so the app returns before the maps are handed over.
    // The return is only noted in a flag, for the popup to deal with later.
    advance(300);
    harness.suspend();
    harness.resume();
    EXPECT_TRUE(game->resumeAfterPopupClosed);
    advance(750); // the screen's load answers at once: the resume popup opens
    ASSERT_EQ(currentPopup(), "resumeScene");
    EXPECT_EQ(game->animations, nullptr) << "the popup reloads what a suspend released";
    EXPECT_EQ(enteredCount("level"), 0);
    advance(1000); // the popup's own wait and its pass
    EXPECT_EQ(currentPopup(), "");
    EXPECT_EQ(infoLines("RESUME CALLED"), 1);
    EXPECT_EQ(enteredCount("level"), 0) << "a plain 100 ms wait follows the popup";
    advance(100);
    EXPECT_EQ(enteredCount("level"), 1);
    EXPECT_FALSE(game->resumeAfterPopupClosed);
    EXPECT_NE(game->animations, nullptr);
}

TEST_F(LoadingSceneTest, TwoReturnsWithinOnePassGiveOneMorePassAndOneClose) {
    loadEverything();
    int closes = 0;
    // Opens the popup without a loading scene, with a callback that counts how often it closes.
    harness.runtime().scenes().showPopup("resumeScene", {}, [&closes] { ++closes; });
    EXPECT_EQ(game->animations, nullptr);
    animationsLoader.clean(); // the enemy map is rebuilt in timed steps during the pass
    // Just past the popup's wait, so its first pass has begun; the cleaned map keeps that pass
    // busy while the two returns come in.
    advance(1050);
    ASSERT_EQ(resumeScene()->passes(), 1);
    for (int i = 0; i < 2; ++i) {
        harness.suspend();
        harness.resume();
    }
    EXPECT_TRUE(game->resumeAfterPopupClosed);
    EXPECT_TRUE(game->callAfterResume) << "the controller leaves its completion to the open popup";
    advance(3000);
    // Two returns during one pass are merged into a single extra pass, which makes two and not
    // three. The popup closes once, and the enemy is rebuilt once in spite of both passes.
    EXPECT_EQ(resumeScene()->passes(), 2);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(currentPopup(), "");
    EXPECT_FALSE(game->callAfterResume) << "run once and cleared";
    EXPECT_FALSE(controllerOf()->suspensionHandled());
    EXPECT_EQ(enemy->restored, 1);
    EXPECT_NE(game->animations, nullptr);
    EXPECT_EQ(infoLines("resumeAfterPopupClosed"), 1);
}

TEST_F(LoadingSceneTest, WithoutEnemiesThePopupClosesAfterItsPass) {
    loadEverything();
    // Without a group there is no sprite whose rebuild could end the pass, and the popup still has
    // to close.
    game->enemiesGroup.reset();
    int closes = 0;
    harness.runtime().scenes().showPopup("resumeScene", {}, [&closes] { ++closes; });
    advance(1100);
    EXPECT_EQ(closes, 1);
}

class LoadingScreenshotTest : public FlowFixture {
protected:
    LoadingScreenshotTest() : FlowFixture(drawnSettings()) {}
};

TEST_F(LoadingScreenshotTest, TheLoadingScreen) {
    enter("loadingScene", LoadingParams{"level", {}, {}});
    // Two frames are far less than the 1000 ms wait, so the loading screen is still showing.
    harness.stepFrames(2);
    EXPECT_TRUE(screenshot("loading_screen.png"));
}

} // namespace
} // namespace velmar::testing
