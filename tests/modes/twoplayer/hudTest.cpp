// The HUD: the automatic and manual sends of kills, the block after five quick sends, the slide-off
// and the mana bookkeeping.

#include "tests/modes/twoplayer/matchFixture.hpp"

namespace velmar::testing {
namespace {

// Checks how one player's kills become enemies on the other's side, by hand or by the clock. Each
// test starts a match whose own schedule stays silent and whose enemies crawl, so the sends
// account for the enemies counted. Kills go straight to a HUD, taps pass through the touch
// harness, and stepping the manual clock runs out countdowns and blocks.
class HudSends : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // A fatal assertion in the base returns just from its own function, so without this check
        // a match would start on a half-built fixture.
        if (HasFatalFailure()) return;
        quietSchedule();
        startMatch();
        slowEnemies();
    }
    void kills(int player, int n) {
        for (int i = 0; i < n; ++i) hudOf(player)->addKill();
    }
    void tapSpawn(int player) { tapAt(hudOf(player)->spawnButton(), ++touchIds); }
    std::size_t sentTo(int player) const { return enemiesOf(player).size(); }
};

// Sends fall 5, 10 and 15 seconds after the first kill; the two kills added 300 ms later do not
// restart the countdown.
TEST_F(HudSends, ThreeFastKillsReachTheOpponentFiveSecondsApart) {
    kills(1, 1);
    harness.stepMs(300);
    kills(1, 2);
    EXPECT_EQ(hudOf(1)->kills, 3);
    EXPECT_EQ(deathmatchStats[1].score, 3);
    const double start = harness.nowMs() - 300;
    // Steps to a time counted from the first kill; subtracting the current clock keeps step
    // rounding from adding up.
    auto at = [&](double ms) { harness.stepMs(start + ms - harness.nowMs()); };
    at(4900);
    EXPECT_EQ(sentTo(2), 0u);
    at(5100);
    EXPECT_EQ(sentTo(2), 1u);
    at(9900);
    EXPECT_EQ(sentTo(2), 1u);
    at(10100);
    EXPECT_EQ(sentTo(2), 2u);
    at(15100);
    EXPECT_EQ(sentTo(2), 3u);
    EXPECT_EQ(hudOf(1)->kills, 0);
    EXPECT_EQ(hudOf(1)->spawnFrame(), MultiplayerHud::frameIdle);
    at(30000);
    EXPECT_EQ(sentTo(2), 3u);
    EXPECT_EQ(sentTo(1), 0u);
}

// Seven kills less five sends leave two, so the sixth tap fails because of the block and not for
// lack of kills. The checks near 1800 and 1900 ms bracket its end.
TEST_F(HudSends, FiveTapsSendFiveAtOnceThenTheButtonIsBlockedFor1875Ms) {
    kills(2, 7);
    for (int i = 0; i < 5; ++i) tapSpawn(2);
    EXPECT_EQ(sentTo(1), 5u);
    EXPECT_EQ(hudOf(2)->kills, 2);
    EXPECT_TRUE(hudOf(2)->isBlocked());
    EXPECT_EQ(hudOf(2)->spawnFrame(), MultiplayerHud::frameBlocked);
    EXPECT_FALSE(battleTouch()->isRegistered(*hudOf(2)->spawnButton()));
    tapSpawn(2);
    EXPECT_EQ(sentTo(1), 5u);
    harness.stepMs(1800);
    EXPECT_TRUE(hudOf(2)->isBlocked());
    harness.stepMs(100);
    EXPECT_FALSE(hudOf(2)->isBlocked());
    EXPECT_EQ(hudOf(2)->spawnFrame(), MultiplayerHud::frameReady);
    EXPECT_EQ(hudOf(2)->spawnCount, 0);
    EXPECT_EQ(hudOf(2)->pendingDepletes(), 0u);
    tapSpawn(2);
    EXPECT_EQ(sentTo(1), 6u);
}

// The first four taps have left spawnCount by 5100 ms, so the later four bring it to four, one
// short of a block. The enemies add up as 4 + 1 + 4 = 9.
TEST_F(HudSends, FourTapsAWaitAndFourMoreDoNotBlock) {
    kills(1, 12);
    for (int i = 0; i < 4; ++i) tapSpawn(1);
    harness.stepMs(5100); // one automatic send meanwhile, not counted
    EXPECT_EQ(hudOf(1)->spawnCount, 0);
    for (int i = 0; i < 4; ++i) tapSpawn(1);
    EXPECT_FALSE(hudOf(1)->isBlocked());
    EXPECT_EQ(hudOf(1)->spawnCount, 4);
    EXPECT_EQ(sentTo(2), 9u);
}

// The kill is spent on a release inside the button, not on the press, so the same kill serves both
// presses.
TEST_F(HudSends, APressThatSlidesOffSendsNothingOneThatWobblesInsideSends) {
    kills(1, 1);
    auto button = hudOf(1)->spawnButton();
    const auto at = button->localToContent({0, 0});
    harness.touchBegan(1, at.x, at.y);
    EXPECT_EQ(hudOf(1)->spawnFrame(), MultiplayerHud::frameIdle);
    harness.touchMoved(1, at.x + 60, at.y - 60);
    EXPECT_EQ(hudOf(1)->spawnFrame(), MultiplayerHud::frameReady);
    harness.touchEnded(1, at.x + 60, at.y - 60);
    EXPECT_EQ(sentTo(2), 0u);
    EXPECT_EQ(hudOf(1)->kills, 1);

    harness.touchBegan(2, at.x, at.y);
    harness.touchMoved(2, at.x + 2, at.y + 1);
    harness.touchEnded(2, at.x + 2, at.y + 1);
    EXPECT_EQ(sentTo(2), 1u);
    EXPECT_EQ(hudOf(1)->spawnFrame(), MultiplayerHud::frameIdle);
}

// Leaving the button must look at the kills again: putting the ready frame back regardless would
// offer a send with no kill behind it.
TEST_F(HudSends, SlidingOffAfterTheAutomaticSendTookTheLastKillShowsIdle) {
    kills(1, 1);
    const auto at = hudOf(1)->spawnButton()->localToContent({0, 0});
    harness.touchBegan(1, at.x, at.y);
    harness.stepMs(5100); // the automatic send takes it during the press
    EXPECT_EQ(sentTo(2), 1u);
    harness.touchMoved(1, at.x + 60, at.y - 60);
    EXPECT_EQ(hudOf(1)->spawnFrame(), MultiplayerHud::frameIdle);
    harness.touchEnded(1, at.x + 60, at.y - 60);
    EXPECT_EQ(sentTo(2), 1u);
}

TEST_F(HudSends, ATapWithoutKillsDoesNothing) {
    tapSpawn(1);
    EXPECT_EQ(sentTo(2), 0u);
    EXPECT_EQ(hudOf(1)->spawnFrame(), MultiplayerHud::frameIdle);
    EXPECT_EQ(hudOf(1)->spawnCount, 0);
}

// Player 2's single tap is still counted when player 1's block ends at 1900 ms, and has expired by
// 1900 + 3200 = 5100 ms.
TEST_F(HudSends, OnePlayersBlockLeavesTheOthersCountdownsAlone) {
    kills(2, 2);
    tapSpawn(2);
    ASSERT_EQ(hudOf(2)->pendingDepletes(), 1u);
    kills(1, 5);
    for (int i = 0; i < 5; ++i) tapSpawn(1);
    ASSERT_TRUE(hudOf(1)->isBlocked());
    harness.stepMs(1900);
    EXPECT_FALSE(hudOf(1)->isBlocked());
    EXPECT_EQ(hudOf(2)->pendingDepletes(), 1u);
    EXPECT_EQ(hudOf(2)->spawnCount, 1);
    harness.stepMs(3200);
    EXPECT_EQ(hudOf(2)->spawnCount, 0);
}

// From 900, a spend of 1000 is refused whole; two recoveries give 2900, and the same spend then
// leaves 1900.
TEST_F(HudSends, ManaHasNoCapAndARefusedSpendChangesNothing) {
    auto hud = hudOf(2);
    EXPECT_FALSE(hud->depleteMana(1000));
    EXPECT_DOUBLE_EQ(hud->manaCurrent, 900);
    hud->recoverMana(1000);
    hud->recoverMana(1000);
    EXPECT_DOUBLE_EQ(hud->manaCurrent, 2900);
    EXPECT_TRUE(hud->depleteMana(1000));
    EXPECT_DOUBLE_EQ(hud->manaCurrent, 1900);
}

} // namespace
} // namespace velmar::testing
