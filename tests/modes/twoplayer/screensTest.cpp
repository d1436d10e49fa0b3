// Pictures of the match for docs/screens: the help, a match in play, the result.

#include "tests/modes/twoplayer/matchFixture.hpp"

namespace velmar::testing {
namespace {

// Plays one two-player match through the harness and saves a picture at each of four points: the
// help, the match with touches held, the moment after they end, and the result. The order matters,
// because each picture is taken in the state the steps before it left.
class MatchScreens : public MatchFixture {
protected:
    MatchScreens() : MatchFixture(drawnSettings()) {}
};

TEST_F(MatchScreens, TheHelpAMatchInPlayAndTheResult) {
    quietSchedule();
    startMatch(true);
    harness.stepFrames(2);
    EXPECT_TRUE(screenshot("twoplayer_help.png"));
    harness.tap(160, 300, 1);
    harness.stepMs(600);
    for (int p : {1, 2}) {
        auto e = aliveEnemy(p);
        harness.stepMs(700);
        level()->createEnemy(p == 1 ? 2 : 1);
    }
    hudOf(1)->addKill();
    deathmatchStats[2].wallHp = 60;
    // The wall object gets the same 60 as the stored stats, so both agree in the picture.
    level()->wall2->setHp(60);
    level()->wall2->setProperFrame(false);
    game->finishSpellRecharge(2);
    harness.stepMs(1300);
    harness.touchBegan(1, 120, 330);
    harness.touchBegan(2, 200, 140);
    const auto at = buttonOf(2)->localToContent({0, 0});
    harness.touchBegan(3, at.x, at.y);
    harness.touchMoved(3, 170, 300);
    harness.stepFrames(4);
    EXPECT_TRUE(screenshot("twoplayer_match.png"));
    // Each touch ends where it last was, the third where its move took it.
    harness.touchEnded(1, 120, 330);
    harness.touchEnded(2, 200, 140);
    harness.touchEnded(3, 170, 300);
    harness.stepMs(450);
    EXPECT_TRUE(screenshot("twoplayer_fire.png"));

    controller()->deathmatchLooser = 2;
    level()->declareLoser(2);
    harness.stepFrames(3);
    EXPECT_TRUE(screenshot("twoplayer_result.png"));
}

} // namespace
} // namespace velmar::testing
