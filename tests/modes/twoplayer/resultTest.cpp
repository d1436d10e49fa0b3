// The result scene: each half reads its own result, either exit ends the match once.

#include "tests/modes/twoplayer/matchFixture.hpp"

namespace velmar::testing {
namespace {

// Plays a match to its end and inspects the result scene that follows. One helper forces a chosen
// player to lose by letting an enemy through, the other looks up a panel inside one half of the
// screen. The tests then read the panels, check that a running boost timer is gone, and leave by
// the exit buttons.
class Result : public MatchFixture {
protected:
    // A match lost by `player`: its first enemy walks through the fallen wall.
    void lose(int player) {
        // With the scheduled enemies held back, the enemy made below decides who loses.
        quietSchedule();
        startMatch();
        knockDown(player == 1 ? level()->wall : level()->wall2);
        level()->createEnemy(player);
        // The level instance goes away when the match ends; the limit of 4000 frames turns a match
        // that never ends into a failure instead of a hang.
        for (int i = 0; i < 4000 && game->levelInstance; ++i) harness.stepFrames(1);
        harness.stepFrames(2);
        ASSERT_EQ(harness.runtime().scenes().currentSceneName(), twoplayer::gameOverSceneName);
    }
    // Gives null both for a missing half and for a name absent from it, so a wrong layout fails
    // the expectation without a null access.
    std::shared_ptr<engine::DisplayObject> in(const char* half, const char* name) const {
        auto group = harness.find(half);
        return group ? engine::findAllByName(group, name).empty() ? nullptr : engine::findAllByName(group, name).front()
                     : nullptr;
    }
};

TEST_F(Result, PlayerTwoLosingPutsTheWinnerBelowAndTheLoserAboveTurned) {
    lose(2);
    EXPECT_TRUE(in("half1", "panelWinner"));
    EXPECT_TRUE(in("half2", "panelLooser"));
    EXPECT_FLOAT_EQ(harness.find("half2")->rotation, 180);
}

TEST_F(Result, PlayerOneLosingPutsTheLoserBelow) {
    lose(1);
    EXPECT_TRUE(in("half1", "panelLooser"));
    EXPECT_TRUE(in("half2", "panelWinner"));
}

// The loser is set by hand because the scene is entered without a played ending. One frame is far
// short of the timer's 10000 ms, so it must have been cancelled, not run out.
TEST_F(Result, ARunningSpeedBoostLeavesNoTimerBehind) {
    quietSchedule();
    startMatch();
    auto boost = tnt.newTimer(10000, [] {});
    game->speedUpTimer[1] = boost;
    controller()->deathmatchLooser = 1;
    harness.runtime().scenes().gotoScene(twoplayer::gameOverSceneName);
    harness.stepFrames(1);
    EXPECT_FALSE(game->speedUpTimer.count(1));
    EXPECT_FALSE(boost->isRegistered());
}

// Both fingers are down before either lifts, and no frame runs between the two releases, so the
// second exit arrives before the first has had a frame to change the scene.
TEST_F(Result, BothExitButtonsPressedAtOnceEndTheMatchOnce) {
    lose(1);
    const auto buttons = harness.findAll("exitGame");
    ASSERT_EQ(buttons.size(), 2u);
    const auto a = buttons[0]->localToContent({0, 0});
    const auto b = buttons[1]->localToContent({0, 0});
    harness.touchBegan(1, a.x, a.y);
    harness.touchBegan(2, b.x, b.y);
    harness.touchEnded(1, a.x, a.y);
    harness.touchEnded(2, b.x, b.y);
    harness.stepFrames(4);
    EXPECT_EQ(enteredCount("mainMenuScene"), 1);
    EXPECT_TRUE(ARMORY.empty());
    EXPECT_TRUE(DEATHMATCH_ARMORY.empty());
    EXPECT_FALSE(VELMAR.gameType);
    EXPECT_EQ(deathmatchStats[2].score, 0);
    EXPECT_TRUE(controller()->exited());
}

TEST_F(Result, EitherExitButtonEndsTheMatchForBoth) {
    lose(2);
    press(harness.findAll("exitGame")[1]);
    harness.stepFrames(2);
    EXPECT_EQ(enteredCount("mainMenuScene"), 1);
    EXPECT_EQ(harness.runtime().scenes().currentSceneName(), "mainMenuScene");
}

} // namespace
} // namespace velmar::testing
