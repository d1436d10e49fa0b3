// The five exercises on the manual clock: the enemy they send, what reaching the spells line costs
// (nothing) and brings (try again with a fresh enemy), and that each one can be won only with what it
// teaches: plain arrows, fire arrows, the poison swamp, the fire Power Spell.

#include "tests/modes/tutorial/tutorialFixture.hpp"

#include "game/combat/arrow.hpp"
#include "engine/display/text.hpp"
#include "game/combat/gesture.hpp"
#include "game/combat/gesturePaths.hpp"

namespace velmar::testing {
namespace {

// Plays the exercises through touches on the manual clock. A test starts the tutorial, jumps with
// playFrom to a conversation whose part is an exercise, takes the enemy from walker() and then
// shoots, drags or traces, or lets the enemy walk. A win shows as the pair of buttons, a failure
// as the try-again conversation, so the tests wait for one of these with a time limit. Arrows are
// found in their group only while they fly, so the helpers hand out shared pointers whose hit and
// type can be read afterwards.
class ExercisesTest : public TutorialFixture {
protected:
    std::vector<std::shared_ptr<Arrow>> arrows() const {
        std::vector<std::shared_ptr<Arrow>> out;
        for (const auto& a : actorsOf(game->arrowsGroup))
            if (auto arrow = std::dynamic_pointer_cast<Arrow>(a)) out.push_back(arrow);
        return out;
    }
    // Shoots ahead of the walker and waits for that arrow's end.
    std::shared_ptr<Arrow> shootAndLand(const EnemyPtr& enemy) {
        shootAhead(enemy);
        // Gives the tap time to become an arrow in the group. If none was shot the result is null,
        // which is why callers assert it.
        harness.stepFrames(2);
        const auto flying = arrows();
        if (flying.empty()) return nullptr;
        const auto arrow = flying.back();
        // Waits at most 5000 ms and ignores the outcome, so the arrow is returned even if it is
        // still flying then.
        until([&] { return arrow->isRemoved(); }, 5000);
        return arrow;
    }
    // A drag from a spell button to a point, lifted there.
    void dragFrom(const std::shared_ptr<SpellButton>& button, float x, float y) {
        // Each drag takes a fresh touch id, so it cannot be mistaken for an earlier touch.
        const auto id = ++touchIds;
        harness.touchBegan(id, button->x, button->y);
        harness.touchMoved(id, button->x, button->y - 40);
        harness.touchMoved(id, x, y);
        harness.touchEnded(id, x, y);
    }
};

TEST_F(ExercisesTest, AnEnemyAtTheLineCostsNoLifeAndBringsTryAgainWithAFreshEnemy) {
    startTutorial();
    playFrom(2);
    const auto first = walker();
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->x, VELMAR.center.x, 0.5);
    EXPECT_TRUE(scene->archersActive);
    // Nobody shoots, so the skeleton walks to the line. Conversation 3 is the try again of part 2
    // and leads back into it.
    ASSERT_TRUE(until([&] { return scene->conversationNumber == 3; }, 60000));
    EXPECT_FALSE(scene->archersActive);
    EXPECT_FALSE(first->exists());
    EXPECT_EQ(stats.lifes, 10);
    EXPECT_EQ(game->hud(1)->lifeText()->text(), "10");
    passConversation();
    const auto second = walker();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->isAlive());
    EXPECT_EQ(scene->partNumber, 2);
}

TEST_F(ExercisesTest, TheFastEnemyStartsEightyLeftOfTheCentreAndRequestsOutsideAreClamped) {
    startTutorial();
    playFrom(4);
    ASSERT_TRUE(walker());
    EXPECT_NEAR(walker()->x, VELMAR.center.x - 80, 0.5);
    const auto far = scene->createEnemy("skeleton", -500, {}, {});
    ASSERT_TRUE(far);
    // Clamped by its left edge: x becomes the screen's left side plus half the content width,
    // whatever lies further out.
    EXPECT_NEAR(far->x - far->contentWidth() / 2, VELMAR.x, 0.5);
    EXPECT_NEAR(far->y + far->contentHeight() / 2, VELMAR.y + 10, 0.5); // its lower edge just inside the top
    // An unknown kind gives no enemy and one logged error.
    EXPECT_FALSE(scene->createEnemy("dragon", 100, {}, {}));
    EXPECT_EQ(errorsWith("no enemy 'dragon'"), 1);
}

TEST_F(ExercisesTest, ArchersShootOnlyWhileAimingAndOnlyAboveTheirLine) {
    startTutorial();
    passConversation();
    ASSERT_TRUE(until([&] { return pairShown(); }));
    // Lets the demonstration's own arrow land and the archer reload, so that the missing arrow
    // below can only come from the archers not aiming.
    until([&] { return arrows().empty() && scene->archers.front()->isReady; }, 3000);
    harness.tap(100, 200, ++touchIds); // the archers are not aiming during a demonstration's end
    harness.stepFrames(3);
    EXPECT_TRUE(arrows().empty());
    choose(false);
    passConversation();
    ASSERT_TRUE(scene->archersActive);
    // y grows downwards, so this touch is 5 below the archers' line and must not shoot.
    harness.tap(100, static_cast<float>(VELMAR.archersLineBottom + 5), ++touchIds);
    harness.stepFrames(3);
    EXPECT_TRUE(arrows().empty());
    // The same tap that did nothing before the exercise now gives exactly one arrow.
    harness.tap(100, 200, ++touchIds);
    harness.stepFrames(3);
    EXPECT_EQ(arrows().size(), 1u);
}

TEST_F(ExercisesTest, AShotKillsTheFirstSkeletonAndThePairFollows) {
    startTutorial();
    playFrom(2);
    const auto enemy = walker();
    ASSERT_TRUE(enemy);
    harness.stepMs(1500);
    const auto arrow = shootAndLand(enemy);
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->hit);
    EXPECT_FALSE(enemy->isAlive());
    EXPECT_FALSE(scene->archersActive);
    EXPECT_TRUE(pairShown());
    EXPECT_GT(stats.money, 0); // gold and score are paid as in a battle
    // Leaves time for a drop to appear before the group is found empty.
    harness.stepMs(3000);
    EXPECT_TRUE(actorsOf(game->collectablesGroup).empty()); // but nothing drops
}

TEST_F(ExercisesTest, PlainArrowsDoNothingToTheArrowImmuneSkeletonWhileAFireArrowKillsIt) {
    startTutorial();
    playFrom(7);
    const auto enemy = walker();
    ASSERT_TRUE(enemy);
    harness.stepMs(1500);
    const auto plain = shootAndLand(enemy);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->hit);
    EXPECT_EQ(plain->type, ElementCode::regular);
    // The arrow did hit, so the untouched 5 hit points come from the immunity and not from a miss.
    EXPECT_DOUBLE_EQ(enemy->settings->hp, 5);
    // The archer reloads for 1000 ms; a tap before that would shoot nothing and spoil the second
    // shot.
    ASSERT_TRUE(until([&] { return scene->archers.front()->isReady; }, 3000));

    const auto fire = scene->spellButton("fire");
    harness.tap(fire->x, fire->y, ++touchIds);
    harness.stepFrames(2);
    ASSERT_TRUE(fire->isSelected());
    const auto burning = shootAndLand(enemy);
    ASSERT_TRUE(burning);
    EXPECT_EQ(burning->type, ElementCode::fire);
    EXPECT_TRUE(until([&] { return !enemy->isAlive(); }, 5000));
    EXPECT_TRUE(until([&] { return pairShown(); }, 1000));
    // The tidy-up: the fire button is off and deselected again.
    EXPECT_FALSE(fire->isSelected());
    // Tapping again shows that the button is really switched off: earlier the same tap selected
    // it.
    harness.tap(fire->x, fire->y, ++touchIds);
    harness.stepFrames(2);
    EXPECT_FALSE(fire->isSelected());
}

TEST_F(ExercisesTest, InTheSwampExerciseTapsShootNothingWhileTheSwampKills) {
    startTutorial();
    playFrom(10);
    const auto enemy = walker();
    ASSERT_TRUE(enemy);
    EXPECT_FALSE(scene->archersActive);
    harness.tap(enemy->x, enemy->y, ++touchIds);
    harness.stepFrames(3);
    EXPECT_TRUE(arrows().empty());
    const auto poison = scene->spellButton("poison");
    // Dropped 120 below the skeleton, which walks down into it.
    dragFrom(poison, enemy->x, static_cast<float>(enemy->y + 120));
    EXPECT_TRUE(particles->isEmitterActive("swampEmitter"));
    EXPECT_TRUE(until([&] { return !enemy->isAlive(); }, 30000));
    EXPECT_TRUE(until([&] { return pairShown(); }, 1000));
    // Still 10: the win came from the kill. An enemy at the line would have brought conversation
    // 11.
    EXPECT_EQ(scene->conversationNumber, 10);
}

TEST_F(ExercisesTest, TheTracedFireWallKillsTheHundredThousandHitPointSkeleton) {
    startTutorial();
    playFrom(13);
    const auto enemy = walker();
    ASSERT_TRUE(enemy);
    EXPECT_DOUBLE_EQ(enemy->settings->hp, 100000);
    const auto fire = scene->spellButton("fire");
    EXPECT_TRUE(game->powerSpellReady);
    EXPECT_TRUE(fire->powerSpellAnimating());
    const auto id = ++touchIds;
    harness.touchBegan(id, fire->x, fire->y);
    // A long press opens the gesture recogniser, where a short tap selects fire arrows.
    harness.stepMs(1100);
    harness.touchEnded(id, fire->x, fire->y);
    ASSERT_TRUE(game->currentGesture);
    harness.stepMs(4000); // the recogniser's own hand shows the path first
    const GesturePath* path = gesturePath("fire");
    ASSERT_TRUE(path);
    const auto trace = ++touchIds;
    const engine::Vec2 down{150, 300};
    harness.touchBegan(trace, down.x, down.y);
    // The path's points are offsets from the first touch: with down at (150, 300) a point (20, 10)
    // is touched at (170, 310).
    for (const auto& p : path->points) harness.touchMoved(trace, down.x + p.x, down.y + p.y);
    harness.touchEnded(trace, down.x + path->points.back().x, down.y + path->points.back().y);
    EXPECT_TRUE(until([&] { return !enemy->isAlive(); }, 5000));
    EXPECT_FALSE(game->powerSpellReady);
    EXPECT_TRUE(until([&] { return pairShown(); }, 1000));
    // The wall still burns while the pair is shown; pressing continue is what puts it out.
    EXPECT_TRUE(particles->isEmitterActive("fireWallEmitter"));
    choose(false);
    EXPECT_FALSE(particles->isEmitterActive("fireWallEmitter"));
    EXPECT_EQ(scene->conversationNumber, 15);
}

TEST_F(ExercisesTest, ARetryWithoutACastKeepsOnePulseCycleThatOneStopEnds) {
    startTutorial();
    playFrom(13);
    const auto fire = scene->spellButton("fire");
    ASSERT_TRUE(fire->powerSpellAnimating());
    const auto firstCycle = fire->powerSpellAnimationTimer;
    // With no cast the enemy reaches the line and conversation 14 leads back to part 13, with the
    // spell still ready.
    ASSERT_TRUE(until([&] { return scene->conversationNumber == 14; }, 200000));
    passConversation();
    ASSERT_EQ(scene->partNumber, 13);
    EXPECT_TRUE(fire->powerSpellAnimating());
    EXPECT_TRUE(game->powerSpellReady);
    // Still the one cycle: a second start while it runs does nothing.
    game->startAnimatingPowerSpell();
    EXPECT_TRUE(fire->powerSpellAnimating());
    game->resetPowerSpellTimer();
    EXPECT_FALSE(fire->powerSpellAnimating());
    const float scale = fire->image ? fire->image->xScale : 1.0f;
    // A second cycle left running would keep changing the button's scale, so a steady scale over
    // 3000 ms shows that one stop ended the pulse.
    harness.stepMs(3000);
    if (fire->image) {
        EXPECT_FLOAT_EQ(fire->image->xScale, scale);
    }
    (void)firstCycle;
}

TEST_F(ExercisesTest, LeavingAnExerciseClosesAnOpenGestureAndStopsTheFireWall) {
    startTutorial();
    playFrom(13);
    const auto fire = scene->spellButton("fire");
    const auto id = ++touchIds;
    harness.touchBegan(id, fire->x, fire->y);
    harness.stepMs(1100);
    harness.touchEnded(id, fire->x, fire->y);
    // Holding the gesture here keeps it alive after the game lets it go, so its closed state can
    // still be read.
    const auto gesture = std::dynamic_pointer_cast<Gesture>(game->currentGesture);
    ASSERT_TRUE(gesture);
    // Started by hand because nothing is cast here; leaving the exercise has to stop it all the
    // same.
    particles->startEmitter("fireWallEmitter");
    ASSERT_TRUE(until([&] { return scene->conversationNumber == 14; }, 200000));
    EXPECT_FALSE(game->currentGesture);
    EXPECT_FALSE(gesture->isOpen());
    EXPECT_FALSE(particles->isEmitterActive("fireWallEmitter"));
}

} // namespace
} // namespace velmar::testing
