/*
 * Checks the HUD both as a display and as the place where gold, mana and wall points are spent.
 * build() makes a HUD for player 1 from the current stats, so a test sets its stats first and
 * builds afterwards. Gold and score are written through to stats, while mana and the wall ball are
 * followed in the HUD's own fields and shown by shifting a mask. Regeneration and the fuse run on
 * the harness clock.
 */
#include "tests/battle/battleFixture.hpp"

#include "engine/display/text.hpp"

namespace velmar::testing {
namespace {

class HudTest : public BattleFixture {
protected:
    std::shared_ptr<Hud> build() {
        auto hud = Hud::create();
        game->setHud(1, hud);
        game->interfaceGroup->insert(hud);
        hud->setLife(stats.lifes);
        return hud;
    }
    // A fortification of defence level 2 at `hp` of its full hit points.
    double wallAt(double hp) {
        // Call this before build(), which takes the ball's full amount from the defence level. The
        // full hit points are returned so that tests need not repeat the figure from the skill
        // table.
        stats.archer.defence.level = 2;
        stats.wallHp = hp;
        return *currentSkill("defence")->hp;
    }
};

TEST_F(HudTest, ShowsScoreGoldAndLivesFromStats) {
    stats.score = 1234;
    stats.money = 56;
    stats.lifes = 7;
    auto hud = build();
    EXPECT_EQ(hud->scoreText()->text(), "1234");
    EXPECT_EQ(hud->moneyText()->text(), "56");
    EXPECT_EQ(hud->lifeText()->text(), "7");
    EXPECT_FLOAT_EQ(hud->moneyText()->x, 240);
    EXPECT_FLOAT_EQ(hud->moneyText()->anchorX, 1);
    EXPECT_EQ(hud->pause->parent(), game->interfaceGroup);
    EXPECT_TRUE(battleTouch()->isRegistered(*hud->pause));
}

TEST_F(HudTest, GoldIsRefusedOnlyBelowZero) {
    stats.money = 30;
    auto hud = build();
    // Spending the exact balance is allowed: 30 - 30 leaves 0. One more would give -1, so it is
    // refused and the balance stays as it was.
    EXPECT_TRUE(hud->depleteMoney(30));
    EXPECT_EQ(stats.money, 0);
    EXPECT_EQ(hud->moneyText()->text(), "0");
    EXPECT_FALSE(hud->depleteMoney(1));
    EXPECT_EQ(stats.money, 0);
    hud->addMoney(5);
    EXPECT_EQ(stats.money, 5);
    EXPECT_EQ(hud->moneyText()->text(), "5");
    hud->scoreUp(9);
    EXPECT_EQ(stats.score, 9);
    EXPECT_EQ(hud->scoreText()->text(), "9");
}

TEST_F(HudTest, GoldStillWorksThroughARemovedHud) {
    stats.money = 100;
    // An owned element is what gives the HUD its regeneration timer; without it there would be no
    // timer whose end could be checked.
    stats.magic.fire.level = 1;
    auto hud = build();
    ASSERT_TRUE(hud->manaRecoverTimer);
    hud->remove();
    EXPECT_TRUE(hud->isRemoved());
    EXPECT_FALSE(hud->manaRecoverTimer);
    EXPECT_FALSE(battleTouch()->isRegistered(*hud->pause));
    // The game still hands out the removed HUD, and gold must go on working through it, as it does
    // after leaving for the shop: 100 - 60 = 40, 41 is refused, and 2 more make 42.
    EXPECT_TRUE(game->hud(1)->depleteMoney(60));
    EXPECT_EQ(stats.money, 40);
    EXPECT_FALSE(game->hud(1)->depleteMoney(41));
    game->hud(1)->addMoney(2);
    EXPECT_EQ(stats.money, 42);
}

TEST_F(HudTest, ManaIsRefusedOnlyBelowTheCost) {
    stats.magic.mana.current = 40;
    auto hud = build();
    // The cost is a share of the full amount, not a number of points: 0.4 of 100 takes exactly the
    // 40 there are. recoverMana() below takes points instead.
    EXPECT_TRUE(hud->depleteMana(0.4));
    EXPECT_DOUBLE_EQ(hud->manaCurrent, 0);
    EXPECT_FALSE(hud->depleteMana(0.01));
    EXPECT_DOUBLE_EQ(hud->manaCurrent, 0);
    hud->recoverMana(150);
    EXPECT_DOUBLE_EQ(hud->manaCurrent, 150); // no upper bound
    EXPECT_FLOAT_EQ(hud->manaBall()->maskY, Hud::ballMaskY(150, 100));
}

TEST_F(HudTest, TheBallMasksTwoEndsAndAnEmptyFullAmount) {
    EXPECT_FLOAT_EQ(Hud::ballMaskY(100, 100), -15);
    EXPECT_FLOAT_EQ(Hud::ballMaskY(0, 100), 14);
    EXPECT_FLOAT_EQ(Hud::ballMaskY(50, 100), -0.5f);
    EXPECT_LT(Hud::ballMaskY(150, 100), -15);
    // A new game owns no fortification: full 0 shows an empty ball.
    EXPECT_FLOAT_EQ(Hud::ballMaskY(0, 0), 14);
    stats = makeStats();
    stats.wallHp = 0;
    auto hud = build();
    EXPECT_DOUBLE_EQ(hud->redAmount, 0);
    EXPECT_FLOAT_EQ(hud->wallBall()->maskY, 14);
}

TEST_F(HudTest, TheWallBallClampsAtZeroAndAtTheDefenceHp) {
    const double full = wallAt(1);
    auto hud = build();
    EXPECT_DOUBLE_EQ(hud->redAmount, full);
    // 1 - 5 would be -4 and is held at 0. Unlike gold and mana, the loss is not refused, so the
    // call still returns true.
    EXPECT_TRUE(hud->depleteRed(5));
    EXPECT_DOUBLE_EQ(hud->redCurrent, 0);
    EXPECT_FLOAT_EQ(hud->wallBall()->maskY, 14);
    // A negative loss repairs, and whatever exceeds the full hit points is dropped.
    EXPECT_TRUE(hud->depleteRed(-(full + 500)));
    EXPECT_DOUBLE_EQ(hud->redCurrent, full);
    EXPECT_FLOAT_EQ(hud->wallBall()->maskY, -15);
    hud->depleteRed(full / 4);
    EXPECT_DOUBLE_EQ(hud->redCurrent, full - full / 4);
}

TEST_F(HudTest, SetLifeShowsANegativeCountAsZero) {
    auto hud = build();
    hud->setLife(-1);
    EXPECT_EQ(hud->lifeText()->text(), "0");
    // setLife() changes only the shown number; the count in stats stays untouched.
    EXPECT_EQ(stats.lifes, 10);
}

TEST_F(HudTest, ManaRegeneratesOnTheRecoverTimerAndMayOvershootByLessThanATick) {
    stats.magic.fire.level = 1;
    auto hud = build();
    ASSERT_TRUE(hud->manaRecoverTimer);
    EXPECT_EQ(hud->manaRecoverTimer->name, "recover");
    const double tick = hud->manaAmount / hud->fullRecoverTime / 10;
    // Starting half a tick short makes one tick overshoot by the other half. For an amount of 100
    // and a recover time of 20, a tick is 0.5 and mana goes from 99.75 to 100.25; from there on it
    // counts as full and the later ticks add nothing.
    hud->manaCurrent = hud->manaAmount - tick / 2;
    harness.stepMs(hud->recoveryDelay + 40);
    EXPECT_DOUBLE_EQ(hud->manaCurrent, hud->manaAmount + tick / 2);
    harness.stepMs(hud->recoveryDelay * 3);
    EXPECT_DOUBLE_EQ(hud->manaCurrent, hud->manaAmount + tick / 2);
    // Paused with the game.
    hud->manaCurrent = 0;
    game->pause();
    harness.stepMs(hud->recoveryDelay * 3);
    EXPECT_DOUBLE_EQ(hud->manaCurrent, 0);
}

TEST_F(HudTest, WithoutAnElementThereIsNoRegeneration) {
    auto hud = build();
    EXPECT_FALSE(hud->manaRecoverTimer);
}

TEST_F(HudTest, TheFuseBurnsDownOverTheGivenTime) {
    auto hud = build();
    hud->levelTimer(3000);
    EXPECT_FLOAT_EQ(hud->fuse()->maskX, -50);
    EXPECT_FLOAT_EQ(hud->fuseFlame()->x, 308);
    harness.stepMs(1500);
    // Halfway between -50 and -344 is -197. The tolerance of 5 equals about 50 ms of burning and
    // allows for the frame steps.
    EXPECT_NEAR(hud->fuse()->maskX, -197, 5);
    harness.stepMs(1600);
    EXPECT_FLOAT_EQ(hud->fuse()->maskX, -344);
    EXPECT_FLOAT_EQ(hud->fuseFlame()->x, 15);
    // A restart starts from full again.
    hud->levelTimer(1000);
    EXPECT_FLOAT_EQ(hud->fuse()->maskX, -50);
}

TEST_F(HudTest, ThePauseButtonOpensThePauseScreen) {
    startScene();
    auto hud = build();
    tapOn(hud->pause);
    EXPECT_TRUE(controller->currentPauseScreen());
    EXPECT_TRUE(game->paused);
}

} // namespace
} // namespace velmar::testing
