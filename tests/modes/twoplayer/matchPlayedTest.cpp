// A whole match on the manual clock: the two-player start through the loading screen into the
// battlefield, the help dismissed, player 1 shooting every enemy in his zone and raining fire when
// his button is charged, player 2 idle, until player 2's edge is reached; then both read the
// result and player 1 leaves for the main menu.
// The main menu's two-player button is not on this branch: the start is run as the menu runs it.

#include "tests/modes/twoplayer/matchFixture.hpp"

namespace velmar::testing {
namespace {

class MatchPlayed : public MatchFixture {
protected:
    // Player 1: a tap at the nearest living enemy in his zone when his archer is ready.
    void playerOneShoots() {
        auto archer = archerOf(1);
        if (!archer || !archer->isReady) return;
        EnemyPtr best;
        for (const auto& e : enemiesOf(1)) {
            if (!e->isAlive() || !twoplayer::inShootingZone(1, e->y)) continue;
            if (!best || e->y > best->y) best = e;
        }
        if (best) harness.tap(best->x, best->y, ++touchIds);
    }
    // Player 1's fire rain on player 2's half once charged.
    void playerOneRains() {
        auto button = buttonOf(1);
        if (!button || !button->isCharged()) return;
        const auto at = button->localToContent({0, 0});
        harness.touchBegan(++touchIds, at.x, at.y);
        harness.touchMoved(touchIds, 160, 180);
        harness.touchEnded(touchIds, 160, 180);
        ++rains;
    }
    int rains = 0;
};

TEST_F(MatchPlayed, PlayerOneDefendsAndPlayerTwoLoses) {
    options.multiplayerHelp = true;
    const std::string next = twoplayer::prepareMatch();
    harness.runtime().scenes().gotoScene("loadingScene", "", next);
    harness.stepFrames(30); // the crossfade
    ASSERT_EQ(harness.runtime().scenes().currentSceneName(), "multiplayerLevel");
    ASSERT_TRUE(level());
    harness.tap(160, 300, ++touchIds); // the help
    ASSERT_FALSE(game->paused);

    int frames = 0;
    const int limit = 30 * 60 * 5;
    while (game->levelInstance && frames < limit) {
        harness.stepFrames(1);
        ++frames;
        if (frames % 3 == 0) playerOneShoots();
        if (frames % 30 == 0) playerOneRains();
    }
    ASSERT_LT(frames, limit) << "no loser within five minutes";
    harness.stepFrames(2);
    EXPECT_EQ(controller()->deathmatchLooser, 2);
    EXPECT_EQ(harness.runtime().scenes().currentSceneName(), twoplayer::gameOverSceneName);
    EXPECT_GT(deathmatchStats[1].score, 0);
    EXPECT_GT(rains, 0);
    EXPECT_EQ(enteredCount(twoplayer::gameOverSceneName), 1);
    EXPECT_TRUE(harness.find("panelWinner"));

    press(harness.findAll("exitGame")[0]);
    harness.stepFrames(30);
    EXPECT_EQ(harness.runtime().scenes().currentSceneName(), "mainMenuScene");
    EXPECT_TRUE(ARMORY.empty());
    EXPECT_FALSE(VELMAR.gameType);
    EXPECT_EQ(errorsWith(""), 0);
}

} // namespace
} // namespace velmar::testing
