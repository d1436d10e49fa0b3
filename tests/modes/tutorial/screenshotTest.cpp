// Pictures of the tutorial drawn with the software renderer: the hand of the shot demonstration, the
// hand tracing the Power Spell, and the fire-arrow exercise with its enemy on the way.

#include "tests/modes/tutorial/tutorialFixture.hpp"

namespace velmar::testing {
namespace {

class TutorialScreens : public TutorialFixture {
protected:
    TutorialScreens() : TutorialFixture(drawnSettings()) {}
};

TEST_F(TutorialScreens, TheShotDemonstrationsHand) {
    startTutorial();
    harness.stepMs(700);
    EXPECT_TRUE(screenshot("tutorial_conversation.png"));
    passConversation();
    harness.stepMs(1000);
    ASSERT_TRUE(scene->hand);
    EXPECT_TRUE(screenshot("tutorial_demonstration_hand.png"));
}

TEST_F(TutorialScreens, TheHandTracingThePowerSpell) {
    startTutorial();
    playFrom(12);
    ASSERT_TRUE(until([&] { return scene->gestureImage != nullptr; }, 8000));
    harness.stepMs(1200);
    EXPECT_TRUE(screenshot("tutorial_power_spell_demonstration.png"));
}

TEST_F(TutorialScreens, TheFireArrowExercise) {
    startTutorial();
    playFrom(7);
    const auto fire = scene->spellButton("fire");
    harness.tap(fire->x, fire->y, ++touchIds);
    harness.stepMs(2500);
    ASSERT_TRUE(walker());
    shootAhead(walker());
    harness.stepMs(250);
    EXPECT_TRUE(screenshot("tutorial_exercise.png"));
}

} // namespace
} // namespace velmar::testing
