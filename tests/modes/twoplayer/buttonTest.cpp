// The fire-rain button: the recharge over running match time, the drag and its refusals, the five
// fireballs and whom they hurt.

#include "tests/modes/twoplayer/matchFixture.hpp"

#include <algorithm>
#include <set>

namespace velmar::testing {
namespace {

// Fixture for the tests of the button that casts the fireball spell. A test fills a button without
// waiting out the whole recharge, drags from the button's own point to the field, and then reads
// the fireballs found in the projectile layer.
class SpellButton : public MatchFixture {
protected:
    // The finished recharge only reaches the button at the ring's next step, so time must run
    // after the call. Fifteen steps take about 18800 ms, or some 1253 ms each, and 1300 ms covers
    // one. A failing ASSERT here leaves this helper only, not the calling test.
    void charge(int player) {
        game->finishSpellRecharge(player);
        harness.stepMs(1300);
        ASSERT_TRUE(buttonOf(player)->isCharged());
    }
    engine::Vec2 buttonPoint(int player) const { return buttonOf(player)->localToContent({0, 0}); }
    // Fireballs in the layer now.
    std::vector<std::shared_ptr<Objectile>> fireballs() const {
        std::vector<std::shared_ptr<Objectile>> out;
        // The layer can hold actors of other types, so the cast keeps just the fireballs.
        for (const auto& a : actorsOf(game->objectilesGroup))
            if (auto f = std::dynamic_pointer_cast<Objectile>(a)) out.push_back(f);
        return out;
    }
    // The enemy is out of its portal and halted before it is placed, so the steps that follow do
    // not walk it away from the point.
    EnemyPtr standingEnemy(int player, float x, float y) {
        auto e = aliveEnemy(player);
        halt(e);
        e->x = x;
        e->y = y;
        return e;
    }
};

TEST_F(SpellButton, ItChargesAfterFifteenStepsOfRunningMatchNotCountingTheHelp) {
    quietSchedule();
    startMatch(true);
    // These 30 seconds pass under the help and are longer than a whole recharge, so a ring that
    // ran here would already be full at the first check.
    harness.stepMs(30000);
    harness.tap(160, 300, 1);
    // 18700 ms is just short of the full recharge and the next 100 ms cross it, which pins the end
    // to a window of 100 ms.
    harness.stepMs(18700);
    EXPECT_FALSE(buttonOf(1)->isCharged());
    EXPECT_FALSE(buttonOf(1)->activeAnimation());
    harness.stepMs(100);
    EXPECT_TRUE(buttonOf(1)->isCharged());
    EXPECT_TRUE(buttonOf(2)->isCharged());
    EXPECT_TRUE(buttonOf(1)->activeAnimation());
    EXPECT_DOUBLE_EQ(hudOf(1)->manaCurrent, 1000);
    // Player 2 starts the match with 900 mana and player 1 with 0. A full charge adds 1000 to
    // each.
    EXPECT_DOUBLE_EQ(hudOf(2)->manaCurrent, 1900);
}

TEST_F(SpellButton, TheRechargeRingShowsAroundTheButtonBeneathIt) {
    startMatch();
    for (int player : {1, 2}) {
        const auto button = buttonOf(player);
        const auto ring = button->spellProgressBar;
        ASSERT_TRUE(ring->isVisible && ring->alpha > 0) << player;
        EXPECT_EQ(ring->localToContent({0, 0}).x, button->localToContent({0, 0}).x);
        const float buttonSize = button->localBox().w * button->xScale;
        const float ringSize = ring->width() * ring->xScale;
        // Both sizes are widths after scaling. The margin of 4 is for the whole width, so a
        // centred ring shows more than 2 units on each side.
        EXPECT_GT(ringSize, buttonSize + 4) << "the ring must stand out around the button of player " << player;
        const auto& layer = game->interfaceGroup->children();
        const auto at = [&](const std::shared_ptr<engine::DisplayObject>& o) { return std::find(layer.begin(), layer.end(), o); };
        // Children are drawn from first to last, so the smaller position lies beneath. A ring
        // missing from the layer would give the end position and fail here.
        EXPECT_LT(at(ring), at(button));
    }
}

TEST_F(SpellButton, NoCastBehindTheOwnLineNearTheButtonOrOnACancel) {
    quietSchedule();
    startMatch();
    charge(1);
    const auto at = buttonPoint(1);
    harness.touchBegan(1, at.x, at.y);
    // The offset of 10 and 15 is a distance of about 18, under the 20 a drag needs to start.
    harness.touchMoved(1, at.x - 10, at.y - 15); // within 20 units
    EXPECT_FALSE(buttonOf(1)->isDragging());
    // Player 1's line is at y 440, so 450 is behind it. The finger is now far from the button, so
    // only the line can refuse the drag.
    harness.touchMoved(1, at.x - 60, 450); // behind player 1's line
    EXPECT_FALSE(buttonOf(1)->isDragging());
    harness.touchMoved(1, 200, 300);
    ASSERT_TRUE(buttonOf(1)->isDragging());
    EXPECT_FLOAT_EQ(buttonOf(1)->dragObject()->x, 200);
    harness.touchMoved(1, 200, 455); // back behind the line
    EXPECT_FALSE(buttonOf(1)->isDragging());
    harness.touchEnded(1, 200, 455);
    // A whole rain takes about 2000 ms, so a cast started by mistake would have shown fireballs by
    // now.
    harness.stepMs(2500);
    EXPECT_TRUE(fireballs().empty());
    EXPECT_TRUE(buttonOf(1)->isCharged());

    // The refused release left the charge in place, so a second finger can start a new drag
    // without another recharge.
    harness.touchBegan(2, at.x, at.y);
    harness.touchMoved(2, 200, 300);
    harness.touchCancelled(2, 200, 300);
    EXPECT_FALSE(buttonOf(1)->isDragging());
    harness.stepMs(2500);
    EXPECT_TRUE(fireballs().empty());
    EXPECT_TRUE(buttonOf(1)->isCharged());
}

TEST_F(SpellButton, AReleaseOnTheFieldRainsFiveFireballs400MsApartInTheSquare) {
    quietSchedule();
    startMatch();
    charge(2);
    const double mana = hudOf(2)->manaCurrent;
    const auto at = buttonPoint(2);
    harness.touchBegan(1, at.x, at.y);
    harness.touchMoved(1, 150, 330); // player 2 rains on player 1's half
    harness.touchEnded(1, 150, 330);
    EXPECT_FALSE(buttonOf(2)->isCharged());
    EXPECT_TRUE(buttonOf(2)->spellProgressBar->isCounting());
    EXPECT_DOUBLE_EQ(hudOf(2)->manaCurrent, mana - 1000);
    const double start = harness.nowMs();
    // This is the full side of the square centred on the release point, so a fireball may lie at
    // most half of it away on either axis.
    const double side = props.aoeRange * buttonOf(2)->aoe();
    std::vector<double> times;
    // The set holds shared pointers, which keeps removed fireballs alive. No later fireball can
    // then reuse an old address and be taken for one already seen.
    std::set<std::shared_ptr<Objectile>> seen;
    while (harness.nowMs() - start < 3000) {
        // Stepping a single frame at a time dates each fireball to the frame in which it appears.
        harness.stepFrames(1);
        for (const auto& f : fireballs()) {
            if (!seen.insert(f).second) continue;
            times.push_back(harness.nowMs() - start);
            EXPECT_LE(std::abs(f->x - 150), side / 2 + 1);
            EXPECT_LE(std::abs(f->y - 330), side / 2 + 1);
            EXPECT_FLOAT_EQ(f->rotation, 180);
        }
    }
    ASSERT_EQ(times.size(), 5u);
    // The first fireball comes after one full delay, not at the release: index 0 is due at 400 ms
    // and index 4 at 2000 ms. The loop ran to 3000 ms, so a sixth would have been counted.
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], 400.0 * (i + 1), 40) << i;
}

TEST_F(SpellButton, FireballsHurtEnemiesOfBothDirectionsButNotBeyondALineOrInAPortal) {
    quietSchedule();
    startMatch();
    auto down = standingEnemy(1, 160, 250);
    auto up = standingEnemy(2, 170, 245);
    auto beyond = standingEnemy(1, 160, 450);
    // This enemy is created without waiting for it to come alive. The 500 ms stepped below end
    // well inside its 1500 ms in the portal, and it stands no farther from the first impact than
    // the enemy at 170, 245, which is hurt.
    auto inPortal = level()->createEnemy(1);
    inPortal->x = 150;
    inPortal->y = 250;
    const double full = down->settings->hp;
    buttonOf(1)->createObjectile({160, 270});
    // This impact is 20 units below the enemy at y 450, just as the first is 20 below the one at
    // 250. Distance therefore cannot explain why this enemy is spared; the line at 440 does.
    buttonOf(1)->createObjectile({160, 470});
    harness.stepMs(500);
    EXPECT_LT(down->settings->hp, full);
    EXPECT_LT(up->settings->hp, full);
    EXPECT_EQ(beyond->settings->hp, full);
    EXPECT_EQ(inPortal->settings->hp, full);
}

TEST_F(SpellButton, EachButtonHasItsOwnPlayersSpell) {
    startMatch();
    ASSERT_NE(buttonOf(1)->spellType, buttonOf(2)->spellType);
    EXPECT_EQ(buttonOf(1)->spellType->player, 1);
    EXPECT_EQ(buttonOf(2)->spellType->player, 2);
    EXPECT_GT(buttonOf(1)->damage(), 0);
    EXPECT_FLOAT_EQ(buttonOf(2)->rotation, 180);
    EXPECT_FLOAT_EQ(buttonOf(2)->x, 60);
    // The two buttons mirror each other about x 160, one 100 units to the left and the other 100
    // to the right.
    EXPECT_FLOAT_EQ(buttonOf(1)->x, 260);
}

TEST_F(SpellButton, BothPlayersDragAtOnceWhileAThirdFingerShoots) {
    quietSchedule();
    startMatch();
    charge(1);
    charge(2);
    const auto at1 = buttonPoint(1);
    const auto at2 = buttonPoint(2);
    harness.touchBegan(1, at1.x, at1.y);
    harness.touchBegan(2, at2.x, at2.y);
    harness.touchMoved(1, 200, 150); // player 1 rains on player 2's half
    harness.touchMoved(2, 120, 330); // and player 2 on player 1's
    ASSERT_TRUE(buttonOf(1)->isDragging());
    ASSERT_TRUE(buttonOf(2)->isDragging());
    EXPECT_FLOAT_EQ(buttonOf(1)->dragObject()->y, 150);
    EXPECT_FLOAT_EQ(buttonOf(2)->dragObject()->y, 330);

    harness.touchBegan(3, 100, 300); // player 1's zone, while both drags are held
    // An archer that has just shot is not ready, so this shows that the third finger fired for
    // player 1 and for him alone.
    EXPECT_FALSE(archerOf(1)->isReady);
    EXPECT_TRUE(archerOf(2)->isReady);
    harness.touchEnded(3, 100, 300);
    EXPECT_TRUE(buttonOf(1)->isDragging()) << "another finger leaves the drag alone";

    harness.touchEnded(1, 200, 150);
    harness.touchEnded(2, 120, 330);
    EXPECT_FALSE(buttonOf(1)->isCharged());
    EXPECT_FALSE(buttonOf(2)->isCharged());
    std::set<std::shared_ptr<Objectile>> seen;
    const double start = harness.nowMs();
    while (harness.nowMs() - start < 2500) {
        harness.stepFrames(1);
        for (const auto& f : fireballs()) seen.insert(f);
    }
    int onTwo = 0, onOne = 0;
    // The casts at y 150 and 330 lie 90 units on either side of the middle at 240, so the half a
    // fireball is in tells whose cast it came from. Reading y is still possible after its removal
    // because the set holds it.
    for (const auto& f : seen) (f->y < 240 ? onTwo : onOne)++;
    EXPECT_EQ(onTwo, 5);
    EXPECT_EQ(onOne, 5);
}

TEST_F(SpellButton, ACastWaitsWhileTheMatchIsPausedAndTouchesAreIgnored) {
    quietSchedule();
    startMatch();
    charge(1);
    const auto at = buttonPoint(1);
    game->pause();
    harness.touchBegan(1, at.x, at.y);
    harness.touchMoved(1, 200, 300);
    EXPECT_FALSE(buttonOf(1)->isDragging());
    harness.touchEnded(1, 200, 300);
    game->resume();
    EXPECT_TRUE(buttonOf(1)->isCharged());
    buttonOf(1)->castSpell({160, 300}, 1000);
    // The first fireball is due at 400 ms, so the pause comes with one cast begun and four
    // fireballs still to come.
    harness.stepMs(500);
    game->pause();
    const auto fallen = fireballs().size();
    // The remaining fireballs would all fall within this time if their timer ran on during the
    // pause.
    harness.stepMs(5000);
    EXPECT_EQ(fireballs().size(), fallen);
    game->resume();
    harness.stepMs(2000);
    // The cast has now had 2500 ms of running match, past the last fireball at 2000 ms, so at most
    // that one may still be in the layer.
    EXPECT_TRUE(fireballs().empty() || fireballs().size() == 1);
}

} // namespace
} // namespace velmar::testing
