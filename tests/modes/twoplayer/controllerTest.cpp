// The match's controller: the pause screen and its two buttons, the application's suspend and
// return, the pickups and their effects, and the exit to the main menu.

#include "tests/modes/twoplayer/matchFixture.hpp"

namespace velmar::testing {
namespace {

// Fixture for the tests of pausing, suspending, pickups and leaving the match. Its helpers take
// chance out of the pickups: a seed is searched whose first draws all succeed, a kill is described
// for one player, and the pickup it yields is left to land and then tapped. Which kind comes out
// then depends only on the state a test has set up.
class Controller : public MatchFixture {
protected:
    // A seed whose first `n` draws in [0, 1) are all below `below`.
    static std::uint32_t seedWithDraws(int n, double below) {
        // The search has no upper bound and relies on the generator repeating its draws for a
        // given seed. With three draws below 0.2, about one seed in 125 fits, so it ends quickly.
        for (std::uint32_t s = 1;; ++s) {
            engine::Random r(s);
            bool fits = true;
            for (int i = 0; i < n && fits; ++i) fits = r.real() < below;
            if (fits) return s;
        }
    }

    DropRequest killOf(int player) const {
        DropRequest request;
        request.x = 160;
        // The kill is placed in the half of the player it counts for: 320 is below the middle at
        // 240 and 160 is above it.
        request.y = player == 1 ? 320 : 160;
        request.money = 1;
        request.player = player;
        return request;
    }

    // A pickup of the kill's player with every draw a success.
    std::shared_ptr<Drop> pickupFor(int player) {
        // Three draws cover the three kinds, hammer, speed and spell. The seed is set immediately
        // before the kill, since any draw in between would shift the sequence.
        random.seed(seedWithDraws(3, 0.2));
        return game->createMoney(killOf(player));
    }

    // Lets the pickup land and taps it with a finger of either half.
    void collect(const std::shared_ptr<Drop>& drop) {
        // The limit of 120 frames turns a pickup that never lands into a failed assertion instead
        // of an endless loop.
        for (int i = 0; i < 120 && !drop->hasLanded(); ++i) harness.stepFrames(1);
        ASSERT_TRUE(drop->hasLanded());
        // A new touch id each time keeps this tap apart from earlier fingers.
        tapAt(drop, ++touchIds);
    }

    std::shared_ptr<twoplayer::MatchPauseScreen> screen() const { return controller()->currentPauseScreen(); }
};

// ---- the pause screen ----

TEST_F(Controller, PlayerTwosPauseScreenIsTurnedTowardsHimAndTheBackKeysStandsUpright) {
    startMatch();
    tapAt(hudOf(2)->pauseButton(), 1);
    ASSERT_TRUE(screen());
    EXPECT_FLOAT_EQ(screen()->rotation, 180);
    EXPECT_TRUE(game->paused);
    // The pause button that opened the screen takes no touches while it is up. Resuming has to
    // register it again, or the player could pause only once.
    EXPECT_FALSE(battleTouch()->isRegistered(*hudOf(2)->pauseButton()));
    press(screen()->resumeButton());
    EXPECT_FALSE(screen());
    EXPECT_FALSE(game->paused);
    EXPECT_TRUE(battleTouch()->isRegistered(*hudOf(2)->pauseButton()));

    // Called without arguments, as for the back key, the screen belongs to neither player and
    // stays upright.
    EXPECT_TRUE(game->pauseScreen());
    EXPECT_FLOAT_EQ(screen()->rotation, 0);
    EXPECT_EQ(screen()->dim()->fillColor.a, 180);
}

TEST_F(Controller, APauseButtonRefusedWhileThePauseIsOnStaysAlive) {
    startMatch();
    // This pause is on without a screen, so the tap is refused. The button must not be
    // unregistered in that case, because no screen would be there to bring it back on resuming.
    game->pause();
    tapAt(hudOf(1)->pauseButton(), 1);
    EXPECT_FALSE(screen());
    EXPECT_TRUE(battleTouch()->isRegistered(*hudOf(1)->pauseButton()));
    game->resume();
    tapAt(hudOf(1)->pauseButton(), 2);
    EXPECT_TRUE(screen());
}

TEST_F(Controller, BothPauseButtonsAtOnceGiveOneScreenAndBothWorkAfterwards) {
    startMatch();
    const auto at1 = hudOf(1)->pauseButton()->localToContent({-5, -5});
    const auto at2 = hudOf(2)->pauseButton()->localToContent({-5, -5});
    harness.touchBegan(1, at1.x, at1.y);
    // Both fingers go down before either is lifted, so the second release arrives when the first
    // has already opened the screen.
    harness.touchBegan(2, at2.x, at2.y);
    harness.touchEnded(1, at1.x, at1.y);
    harness.touchEnded(2, at2.x, at2.y);
    EXPECT_EQ(harness.findAll("matchPauseScreen").size(), 1u);
    press(screen()->resumeButton());
    ASSERT_FALSE(game->paused);
    EXPECT_TRUE(battleTouch()->isRegistered(*hudOf(1)->pauseButton()));
    EXPECT_TRUE(battleTouch()->isRegistered(*hudOf(2)->pauseButton()));
    tapAt(hudOf(2)->pauseButton(), 3);
    EXPECT_TRUE(screen());
}

TEST_F(Controller, UnderThePauseScreenTapsDoNothingAndSoundsAndParticlesGoOn) {
    startMatch();
    // A kill makes the spawn button ready. Without one, the unchanged count below would prove
    // nothing about the tap being ignored.
    hudOf(1)->addKill();
    ASSERT_TRUE(game->pauseScreen({}, 1));
    harness.tap(150, 300, 1); // the field
    EXPECT_TRUE(archerOf(1)->isReady);
    tapAt(hudOf(1)->spawnButton(), 2);
    EXPECT_EQ(hudOf(1)->kills, 1);
    tapAt(hudOf(2)->pauseButton(), 3);
    EXPECT_EQ(harness.findAll("matchPauseScreen").size(), 1u);
    EXPECT_FALSE(particles->isFrozen());
}

TEST_F(Controller, AMatchPauseStopsTimersActorsAndPortalsButNotAThrownPickup) {
    quietSchedule();
    startMatch();
    auto e = level()->createEnemy(1);
    // The pickup is thrown before the pause, so it is still in the air when the match stops.
    auto drop = pickupFor(1);
    ASSERT_TRUE(drop);
    game->pause();
    EXPECT_FALSE(level()->listening());
    auto portal = std::dynamic_pointer_cast<engine::Sprite>(controller()->portalsGroup->child(0));
    ASSERT_TRUE(portal);
    EXPECT_FALSE(portal->isPlaying());
    const float x = drop->x;
    // 3000 ms is twice the 1500 ms an enemy spends in its portal, so the enemy would be alive by
    // now if the pause did not hold it.
    harness.stepMs(3000);
    EXPECT_FALSE(e->isAlive()); // its portal waits
    EXPECT_NE(drop->x, x);       // the throw went on
    EXPECT_TRUE(drop->hasLanded());
    EXPECT_FALSE(drop->isRemoved()); // its life timer waits
    game->resume();
    EXPECT_TRUE(portal->isPlaying());
    // The portal's wait starts from where it stopped, and 1600 ms is enough for all of its 1500
    // ms.
    harness.stepMs(1600);
    EXPECT_TRUE(e->isAlive());
}

// ---- suspend and return ----

TEST_F(Controller, ASuspendShowsAnUprightDeadScreenAndTheReturnRevivesItAfterTheGate) {
    quietSchedule();
    startMatch();
    auto e = aliveEnemy(1);
    harness.suspend();
    ASSERT_TRUE(screen());
    EXPECT_FLOAT_EQ(screen()->rotation, 0);
    // The screen exists but is detached while the application is away. It is attached again only
    // once the return has passed the gate.
    EXPECT_FALSE(screen()->isAttached());
    EXPECT_TRUE(game->loadingWhileSuspended);
    EXPECT_FALSE(e->animation);
    EXPECT_FALSE(game->animations);
    // A second suspend without a return in between must add nothing, which the counts of one popup
    // and one gate confirm after the return.
    harness.suspend(); // once per suspension
    harness.resume();
    harness.stepFrames(3);
    EXPECT_EQ(resumePopups, 1);
    EXPECT_EQ(advertGates, 1);
    EXPECT_FALSE(game->loadingWhileSuspended);
    ASSERT_TRUE(screen());
    EXPECT_TRUE(screen()->isAttached());
    EXPECT_TRUE(game->animations);
    EXPECT_TRUE(e->animation);
    press(screen()->resumeButton());
    EXPECT_FALSE(game->paused);
}

TEST_F(Controller, AGateThatRefusesStillRevivesTheScreen) {
    startMatch();
    // The gate now answers with a refusal. The screen must come back all the same, or the match
    // would stay paused with no button to resume it.
    gateAnswers = false;
    harness.suspend();
    harness.resume();
    harness.stepFrames(3);
    EXPECT_EQ(advertGates, 1);
    ASSERT_TRUE(screen());
    EXPECT_TRUE(screen()->isAttached());
}

TEST_F(Controller, ASuspendDuringTheHelpNeedsNoScreenAndTheHelpStillResumes) {
    startMatch(true);
    harness.suspend();
    // The help already holds the match paused, so a suspend needs no pause screen of its own.
    EXPECT_FALSE(screen());
    harness.resume();
    harness.stepFrames(3);
    EXPECT_EQ(resumePopups, 1);
    EXPECT_EQ(advertGates, 1);
    // The return must not lift the help's pause. Only the tap below does that and releases the
    // enemies.
    EXPECT_TRUE(game->paused);
    harness.tap(160, 300, 9);
    EXPECT_FALSE(game->paused);
    EXPECT_TRUE(level()->schedule()->released());
}

TEST_F(Controller, ASuspendWithoutABattlefieldIsIgnored) {
    // The match is prepared but not started, so there is no battlefield for the suspend to act on.
    twoplayer::prepareMatch();
    harness.suspend();
    harness.resume();
    harness.stepFrames(2);
    EXPECT_EQ(resumePopups, 0);
    EXPECT_FALSE(game->loadingWhileSuspended);
}

// ---- pickups ----

TEST_F(Controller, AKillGivesAtMostOnePickupInTheOrderHammerSpeedSpell) {
    // Each row blocks some kinds and names the first one left. The hammer needs a damaged wall
    // that still stands, so 50 and 99 give it while 100 and 0 pass on to speed. Speed is blocked
    // by a running boost or by a speed pickup on the field, and spell by a finished ring or a
    // spell pickup on the field. With 99 the hammer wins although both others are blocked.
    struct Case {
        double wallHp;
        bool boostRunning;
        bool speedOnField;
        bool ringDone;
        bool spellOnField;
        const char* expected; // "" none
    } cases[] = {
        {50, false, false, false, false, "hammer"}, {100, false, false, false, false, "speed"},
        {0, false, false, false, false, "speed"},   {100, true, false, false, false, "spell"},
        {100, false, true, false, false, "spell"},  {100, true, false, true, false, ""},
        {100, true, false, false, true, ""},        {99, true, true, true, true, "hammer"},
    };
    quietSchedule();
    startMatch();
    for (const auto& c : cases) {
        for (int p : {1, 2}) {
            deathmatchStats[p].wallHp = c.wallHp;
            auto& timers = game->speedUpTimer;
            // The boost timer of an earlier row must go first, or it would block speed in the rows
            // that expect it.
            timers.erase(p);
            // The timer only has to exist for the boost to count as running. 100 seconds outlast
            // the table and the empty callback changes nothing.
            if (c.boostRunning) timers[p] = tnt.newTimer(100000, [] {});
            game->speedUp[p] = c.speedOnField;
            game->spellSpeedUp[p] = c.spellOnField;
            auto ring = buttonOf(p)->spellProgressBar;
            // Restarting the ring undoes a row that finished it, so that each row begins with a
            // recharge under way.
            ring->startUpdating([] {});
            if (c.ringDone) ring->speedUp();
            const auto before = drops().size();
            auto drop = pickupFor(p);
            EXPECT_EQ(drop ? drop->what : std::string(), c.expected) << c.wallHp << " player " << p;
            EXPECT_EQ(drops().size(), before + (drop ? 1 : 0));
            if (drop) {
                EXPECT_EQ(drop->player, p);
                EXPECT_FLOAT_EQ(drop->rotation, p == 2 ? 180.0f : 0.0f);
                EXPECT_DOUBLE_EQ(drop->topBorder, 70);
                if (drop->what == "hammer") {
                    // The value is a fraction of the full wall: 0.1 of 100 gives the 10 points a
                    // hammer repairs.
                    EXPECT_DOUBLE_EQ(drop->value, 0.1);
                }
                // Removing the pickup clears it from the field before the next row counts the
                // pickups again.
                drop->remove();
            }
        }
    }
}

TEST_F(Controller, ADrawAtTheChanceGivesNothing) {
    startMatch();
    // With a damaged wall, no boost and the ring still counting, all three kinds are possible, so
    // a refusal can only come from the draws.
    deathmatchStats[1].wallHp = 50;
    for (std::uint32_t s = 1; s < 400; ++s) {
        engine::Random probe(s);
        const double a = probe.real(), b = probe.real(), c = probe.real();
        // A draw succeeds only below 0.2, so all three must be at least that. About half of all
        // seeds qualify, and the limit of 400 merely keeps the search finite.
        if (a >= 0.2 && b >= 0.2 && c >= 0.2) {
            random.seed(s);
            EXPECT_FALSE(game->createMoney(killOf(1)));
            return;
        }
    }
    FAIL() << "no seed found";
}

TEST_F(Controller, AHammerCollectedByEitherPlayerRepairsItsOwnersWallByTenCappedAtFull) {
    quietSchedule();
    startMatch();
    struct Case {
        // 50 gains the full 10, while 95 would reach 105 and is capped at 100.
        double before;
        double after;
    } cases[] = {{50, 60}, {95, 100}};
    for (const auto& c : cases) {
        deathmatchStats[1].wallHp = c.before;
        // The wall's points are held both in the player's stats and in the wall itself, so both
        // are set before the repair and both are checked after it.
        level()->wall->setHp(c.before);
        auto drop = pickupFor(1);
        ASSERT_TRUE(drop && drop->what == "hammer");
        drop->x = 160;
        // The tap in the other half shows that the repair follows the pickup's owner and not the
        // finger that takes it.
        drop->y = 150; // lying in player 2's half: player 2 taps it
        collect(drop);
        EXPECT_DOUBLE_EQ(deathmatchStats[1].wallHp, c.after);
        EXPECT_DOUBLE_EQ(level()->wall->hp(), c.after);
        EXPECT_DOUBLE_EQ(deathmatchStats[2].wallHp, 100);
    }
}

TEST_F(Controller, ASpeedPickupMakesTheOwnersReload160MsFor10sOfRunningMatch) {
    quietSchedule();
    startMatch();
    auto drop = pickupFor(2);
    // The walls are full at the start, which rules out the hammer and makes speed the first kind
    // possible.
    ASSERT_TRUE(drop && drop->what == "speed");
    collect(drop);
    EXPECT_DOUBLE_EQ(archerOf(2)->waitBeforeNextShot, 160);
    EXPECT_DOUBLE_EQ(archerOf(1)->waitBeforeNextShot, 400);
    // Collecting clears the mark for a pickup on the field. From here the running timer is what
    // blocks another speed pickup.
    EXPECT_FALSE(game->speedUp[2]);
    harness.stepMs(5000);
    game->pause();
    harness.stepMs(20000);
    game->resume();
    EXPECT_DOUBLE_EQ(archerOf(2)->waitBeforeNextShot, 160);
    // The boost has now run for 5000 + 5100 = 10100 ms of match, just past its 10 seconds. The 20
    // seconds of pause do not count.
    harness.stepMs(5100);
    EXPECT_DOUBLE_EQ(archerOf(2)->waitBeforeNextShot, 400);
    EXPECT_FALSE(game->speedUpTimer.count(2));
}

TEST_F(Controller, ASecondSpeedPickupStartsAFreshTenSeconds) {
    quietSchedule();
    startMatch();
    auto first = pickupFor(1);
    ASSERT_TRUE(first && first->what == "speed");
    collect(first);
    harness.stepMs(6000);
    // A second speed pickup on the field while the first boost runs.
    auto second = money::decorate(VELMAR.img("speed_shop2.png"), "speed");
    second->player = 1;
    second->x = 160;
    second->y = 320;
    second->startX = 160;
    second->startY = 320;
    second->deltaRight = 240;
    second->deltaLeft = 80;
    game->collectablesGroup->insert(second);
    collect(second);
    // 12 seconds after the first pickup its own timer would have ended the boost. The reload of
    // 160 ms shows that the second pickup replaced that timer.
    harness.stepMs(6000); // past the first boost's end
    EXPECT_DOUBLE_EQ(archerOf(1)->waitBeforeNextShot, 160);
    // 6000 + 4500 = 10500 ms after the second pickup, its fresh 10 seconds are over.
    harness.stepMs(4500);
    EXPECT_DOUBLE_EQ(archerOf(1)->waitBeforeNextShot, 400);
}

TEST_F(Controller, ASpellPickupChargesItsOwnersButtonAtTheRingsNextStep) {
    quietSchedule();
    startMatch();
    deathmatchStats[2].wallHp = 100;
    // The full wall rules out the hammer and this timer rules out speed, which leaves the spell.
    game->speedUpTimer[2] = tnt.newTimer(100000, [] {}); // no speed pickup
    auto drop = pickupFor(2);
    ASSERT_TRUE(drop && drop->what == "spell");
    collect(drop);
    EXPECT_FALSE(game->spellSpeedUp[2]);
    harness.stepMs(1300);
    EXPECT_TRUE(buttonOf(2)->isCharged());
    EXPECT_FALSE(buttonOf(1)->isCharged());
    // The early charge brings the same 1000 mana as a normal one, on top of player 2's starting
    // 900.
    EXPECT_DOUBLE_EQ(hudOf(2)->manaCurrent, 1900);
}

TEST_F(Controller, RemovingOnePickupLeavesTheOtherKindsMark) {
    quietSchedule();
    startMatch();
    deathmatchStats[1].wallHp = 100;
    auto speed = pickupFor(1);
    ASSERT_TRUE(speed && speed->what == "speed");
    // The same successful draws now give a spell, because the speed pickup still lying on the
    // field blocks its own kind.
    auto spell = pickupFor(1);
    ASSERT_TRUE(spell && spell->what == "spell");
    spell->remove();
    EXPECT_TRUE(game->speedUp[1]);
    EXPECT_FALSE(game->spellSpeedUp[1]);
    // Had removing the spell cleared the speed mark as well, this kill would give speed again.
    auto next = pickupFor(1); // no second speed pickup while the first lies
    ASSERT_TRUE(next);
    EXPECT_EQ(next->what, "spell");
}

// ---- the exit ----

TEST_F(Controller, TheExitFromThePauseScreenEndsTheMatchOnce) {
    startMatch(true);
    harness.tap(160, 300, 1);
    harness.stepMs(3000); // the fanfare and the music
    // The stats are moved away from their starting values so that the reset at the exit can be
    // seen.
    deathmatchStats[1].score = 12;
    deathmatchStats[2].archer.speed.level = 2;
    // The exit empties the match's own containers, so the HUD, and below it the exit button, are
    // held here to be examined afterwards.
    auto hud = hudOf(1);
    ASSERT_TRUE(game->pauseScreen({}, 2));
    auto exit = screen()->exitButton();
    press(exit);
    // The press has already started the exit. This second call must not enter the main menu again.
    game->exitGame(true);
    harness.stepFrames(3);
    EXPECT_EQ(enteredCount("mainMenuScene"), 1);
    EXPECT_TRUE(ARMORY.empty());
    EXPECT_TRUE(DEATHMATCH_ARMORY.empty());
    EXPECT_FALSE(VELMAR.gameType);
    EXPECT_FALSE(VELMAR.multiType);
    EXPECT_EQ(deathmatchStats[1].score, 0);
    EXPECT_EQ(deathmatchStats[2].archer.speed.level, 1);
    EXPECT_EQ(deathmatchStats[1].magic.powerSpell, 100);
    EXPECT_FALSE(game->levelInstance);
    EXPECT_TRUE(hud->isRemoved());
    EXPECT_FALSE(controller()->listensToAppEvents());
    EXPECT_FALSE(battleTouch()->isRegistered(*exit));
    EXPECT_TRUE(tnt.timers().empty());
}

} // namespace
} // namespace velmar::testing
