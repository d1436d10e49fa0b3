// The battlefield: its build, two fingers shooting at once, the help, the portals, the kills, the
// depth sort and the loss.

#include "tests/modes/twoplayer/matchFixture.hpp"

namespace velmar::testing {
namespace {

using Field = MatchFixture;

// The two sides mirror each other about y 240: the lines lie at 40 and 440, the archers at 20 and
// 460. Player 2's archer and wall are turned by 180 degrees to face him.
TEST_F(Field, TheMatchStandsWithTwoOfEverythingAndPlayerTwosThingsTurned) {
    startMatch();
    EXPECT_EQ(VELMAR.gameType, "multi");
    EXPECT_EQ(VELMAR.multiType, "deathmatch");
    EXPECT_DOUBLE_EQ(VELMAR.archersLineTop, 40);
    EXPECT_DOUBLE_EQ(VELMAR.archersLineBottom, 440);
    for (int p : {1, 2}) {
        ASSERT_TRUE(hudOf(p)) << p;
        ASSERT_TRUE(archerOf(p)) << p;
        ASSERT_TRUE(buttonOf(p)) << p;
        EXPECT_DOUBLE_EQ(archerOf(p)->waitBeforeNextShot, 400);
        EXPECT_DOUBLE_EQ(archerOf(p)->damage, 7);
        EXPECT_FALSE(buttonOf(p)->isCharged());
    }
    EXPECT_FLOAT_EQ(archerOf(1)->y, 460);
    EXPECT_FLOAT_EQ(archerOf(2)->y, 20);
    EXPECT_FLOAT_EQ(archerOf(2)->rotation, 180);
    ASSERT_TRUE(level()->wall && level()->wall2);
    EXPECT_DOUBLE_EQ(level()->wall->hp(), 100);
    EXPECT_FLOAT_EQ(std::dynamic_pointer_cast<Obstacle>(level()->wall2)->rotation, 180);
    EXPECT_EQ(hudOf(1)->manaCurrent, 0);
    // Player 2 begins with 900 mana and player 1 with none, so mana expectations in the other
    // tests differ by that amount.
    EXPECT_EQ(hudOf(2)->manaCurrent, 900);
    EXPECT_EQ(ARMORY.size(), DEATHMATCH_ARMORY.size());
}

TEST_F(Field, TwoFingersInTheTwoHalvesShootAtOnce) {
    quietSchedule();
    startMatch();
    harness.touchBegan(1, 100, 300); // player 1's zone
    // No frame runs between the two touches, so neither archer's shot may depend on the other
    // finger having been handled in an earlier frame.
    harness.touchBegan(2, 220, 100); // player 2's zone, same frame
    EXPECT_FALSE(archerOf(1)->isReady);
    EXPECT_FALSE(archerOf(2)->isReady);
    harness.stepFrames(3);
    EXPECT_EQ(arrowCount(), 2u);
    harness.touchEnded(1, 100, 300);
    harness.touchEnded(2, 220, 100);
    // 600 ms is longer than the reload of 400 ms, so both archers must be ready again.
    harness.stepMs(600);
    EXPECT_TRUE(archerOf(1)->isReady);
    EXPECT_TRUE(archerOf(2)->isReady);
}

TEST_F(Field, OnlyABeginningInsideTheTouchersZoneShootsAndNothingWhilePaused) {
    startMatch();
    struct Case {
        float y;
        // The rows sit close to the borders. y 240 still belongs to player 2 and 241 to player 1;
        // 41 and 439 are just inside the lines, while 30 and 450 are behind them and shoot
        // nothing.
        int shooter; // 0: none
    } cases[] = {{240, 2}, {241, 1}, {450, 0}, {30, 0}, {439, 1}, {41, 2}};
    for (const auto& c : cases) {
        // Without this wait an archer still reloading from the previous row would look as if it
        // had shot in this one.
        harness.stepMs(600); // both reloaded
        const bool ready1 = archerOf(1)->isReady, ready2 = archerOf(2)->isReady;
        ASSERT_TRUE(ready1 && ready2);
        harness.touchBegan(++touchIds, 160, c.y);
        harness.touchEnded(touchIds, 160, c.y);
        EXPECT_EQ(!archerOf(1)->isReady, c.shooter == 1) << c.y;
        EXPECT_EQ(!archerOf(2)->isReady, c.shooter == 2) << c.y;
    }
    harness.stepMs(600);
    // A move or an end shoots nothing.
    harness.touchMoved(++touchIds, 160, 300);
    harness.touchEnded(touchIds, 160, 300);
    EXPECT_TRUE(archerOf(1)->isReady);
    game->pause();
    harness.tap(160, 300, ++touchIds);
    EXPECT_TRUE(archerOf(1)->isReady);
    game->resume();
}

TEST_F(Field, TheHelpHoldsTheMatchUntilATouchThenTheFanfareAndOneMusic) {
    startMatch(true);
    ASSERT_TRUE(level()->helpShown());
    EXPECT_TRUE(game->paused);
    EXPECT_FALSE(level()->schedule()->released());
    // 20 seconds are longer than a whole recharge, so a ring that is still counting has been held
    // by the help.
    harness.stepMs(20000); // the spell rings wait too
    EXPECT_TRUE(buttonOf(1)->spellProgressBar->isCounting());
    harness.tap(160, 300, 5);
    EXPECT_FALSE(game->paused);
    EXPECT_TRUE(level()->schedule()->released());
    harness.stepMs(600);
    EXPECT_TRUE(level()->help().top->isRemoved());
    EXPECT_EQ(playsOf("fanfare_sfx.ogg"), 1);
    harness.stepMs(2000);
    ASSERT_TRUE(level()->bgMusic.has_value());
    int music = 0;
    // Each play of a file with "war_" in its name adds one, so music started twice would give 2.
    for (const auto& p : audio->played()) music += p.file.filename().string().find("war_") != std::string::npos;
    EXPECT_EQ(music, 1);
}

TEST_F(Field, WithoutTheHelpTheEnemiesAreReleasedAtOnceAndNoFanfarePlays) {
    startMatch(false);
    EXPECT_FALSE(level()->helpShown());
    EXPECT_TRUE(level()->schedule()->released());
    harness.stepMs(3000);
    EXPECT_EQ(playsOf("fanfare_sfx.ogg"), 0);
    EXPECT_FALSE(level()->bgMusic.has_value());
}

TEST_F(Field, AnEnemyInItsPortalIsNotAliveForItsFirst1500Ms) {
    quietSchedule();
    startMatch();
    auto e = level()->createEnemy(1);
    ASSERT_TRUE(e);
    EXPECT_FLOAT_EQ(e->y, 250);
    // Child 0 is drawn first, which puts a new enemy behind all the others.
    EXPECT_EQ(game->enemiesGroup->child(0), e); // at the back
    ASSERT_EQ(controller()->portalsGroup->numChildren(), 1u);
    harness.stepMs(1400);
    EXPECT_FALSE(e->isAlive());
    // A fireball or a blow passes through it.
    const double hp = e->settings->hp;
    DeathmatchSpell(2).objectileHit(e);
    EXPECT_EQ(e->settings->hp, hp);
    // The enemy is now 1600 ms old, past its 1500 ms in the portal. It was still not alive at 1400
    // ms.
    harness.stepMs(200);
    EXPECT_TRUE(e->isAlive());
    EXPECT_TRUE(e->settings->isMoving);
    // This brings the total to 3100 ms, just past the portal's life of 3000 ms.
    harness.stepMs(1500); // the portal lives 3000 ms
    EXPECT_EQ(controller()->portalsGroup->numChildren(), 0u);
}

TEST_F(Field, AKillCountsForThePlayerTheEnemyWalksTowardsWhoeverKilledIt) {
    quietSchedule();
    startMatch();
    // The number given to an enemy is the player it walks towards, not the one who fights it.
    auto e = aliveEnemy(1);
    ASSERT_TRUE(e);
    // Player 2's fire kills an enemy walking towards player 1.
    e->settings->hp = 1;
    // With 1 hit point left, a single hit of player 2's spell kills. The kill still goes to player
    // 1, whose spawn button becomes ready through it.
    DeathmatchSpell(2).objectileHit(e);
    EXPECT_FALSE(e->isAlive());
    EXPECT_EQ(hudOf(1)->kills, 1);
    EXPECT_EQ(hudOf(2)->kills, 0);
    EXPECT_EQ(deathmatchStats[1].score, 1);
    EXPECT_EQ(hudOf(1)->spawnFrame(), MultiplayerHud::frameReady);
}

TEST_F(Field, TheNearestToItsEdgeIsDrawnInFrontAndThoseInPortalsBehind) {
    quietSchedule();
    startMatch();
    auto far1 = aliveEnemy(1);
    auto near2 = aliveEnemy(2);
    // Both enemies are halted so that only the positions set below decide the order.
    halt(far1);
    halt(near2);
    harness.stepMs(1000);
    auto portal = level()->createEnemy(1);
    harness.stepFrames(2);
    const auto& kids = game->enemiesGroup->children();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids.front(), portal);
    // Player 1's enemies are measured from the bottom edge and player 2's from the top, so plain y
    // values do not give the order.
    far1->y = 300;
    near2->y = 60; // 60 from the top edge; far1 is 160 from the bottom
    harness.stepFrames(2);
    EXPECT_EQ(game->enemiesGroup->children().back(), near2);
    // The distances are swapped: near2 is now 200 from the top while far1 has come close to the
    // bottom, so far1 must move to the front.
    near2->y = 200;
    far1->y = 430;
    harness.stepFrames(2);
    EXPECT_EQ(game->enemiesGroup->children().back(), far1);
}

TEST_F(Field, TwoArrivalsInOneFrameDeclareOneLoserAndChangeSceneOnce) {
    quietSchedule();
    startMatch();
    // With player 2's wall down, nothing stops his enemies on the way and they reach him.
    knockDown(level()->wall2);
    auto a = level()->createEnemy(2);
    auto b = level()->createEnemy(2);
    ASSERT_TRUE(a && b);
    // Created in the same frame and given the same x, the two walk alike and arrive together. The
    // second arrival must not declare the loss again.
    b->x = a->x; // the same walk
    // The loop ends when the battlefield is gone. The limit of 3000 frames keeps a loss that never
    // comes from hanging the test.
    for (int i = 0; i < 3000 && game->levelInstance; ++i) harness.stepFrames(1);
    harness.stepFrames(3);
    EXPECT_EQ(enteredCount(twoplayer::gameOverSceneName), 1);
    EXPECT_EQ(controller()->deathmatchLooser, 2);
    EXPECT_FALSE(game->levelInstance);
    EXPECT_TRUE(game->paused);
    EXPECT_FALSE(game->enemiesGroup);
    EXPECT_EQ(harness.runtime().scenes().currentSceneName(), twoplayer::gameOverSceneName);
}

TEST_F(Field, TheLossCleansEverythingUpAndDropsEveryTouchRegistration) {
    quietSchedule();
    startMatch();
    // The loss empties the controller's containers, so the HUD and the button are held here to
    // check their registrations afterwards.
    auto hud1 = hudOf(1);
    auto button1 = buttonOf(1);
    hudOf(1)->manaCurrent = 0;
    knockDown(level()->wall);
    aliveEnemy(1);
    for (int i = 0; i < 3000 && game->levelInstance; ++i) harness.stepFrames(1);
    ASSERT_FALSE(game->levelInstance);
    auto* touch = battleTouch();
    EXPECT_FALSE(touch->isRegistered(*hud1->pauseButton()));
    EXPECT_FALSE(touch->isRegistered(*hud1->spawnButton()));
    EXPECT_FALSE(touch->isRegistered(*button1));
    EXPECT_TRUE(button1->isRemoved());
    EXPECT_TRUE(controller()->buttons.empty());
    EXPECT_TRUE(controller()->archers.empty());
    // Timers may remain in the list after the loss, provided each is unregistered or paused, so
    // that none can still fire.
    EXPECT_TRUE(tnt.timers().empty() || std::none_of(tnt.timers().begin(), tnt.timers().end(),
                                                     [](const auto& t) { return t->isRegistered() && !t->paused; }));
}

TEST_F(Field, ScheduledPairsComeOneForEachPlayerPlayerOneFirst) {
    // The levels and delays are globals that must be set before the match starts. The second
    // level's wait of 100 seconds keeps it out of this test.
    MULTIPLAYER_LEVELS.resize(2);
    MULTIPLAYER_LEVELS[0].timeBeforeLevel = 1000;
    MULTIPLAYER_LEVELS[1].timeBeforeLevel = 100000;
    MULTIPLAYER_SPAWNS = {500, 500, 500};
    startMatch();
    harness.stepMs(1400);
    EXPECT_TRUE(enemies().empty());
    // The first pair is due at 1000 + 500 = 1500 ms: nothing at 1400, two enemies at 1600.
    harness.stepMs(200);
    auto all = enemies();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(enemiesOf(1).size(), 1u);
    EXPECT_EQ(enemiesOf(2).size(), 1u);
    // The second pair is due 500 ms after the first, at 2000 ms, and the clock now stands at 2100.
    harness.stepMs(500);
    EXPECT_EQ(enemies().size(), 4u);
    // The third delay would end at 2500 ms. The clock passes 5000 with still four enemies, so the
    // last delay brings no pair.
    harness.stepMs(3000);
    EXPECT_EQ(enemies().size(), 4u); // three delays, two pairs
    for (const auto& e : enemies()) {
        EXPECT_GE(e->x, *MULTIPLAYER_LEVELS[0].enemy.minX);
        EXPECT_LE(e->x, *MULTIPLAYER_LEVELS[0].enemy.maxX);
    }
}

} // namespace
} // namespace velmar::testing
