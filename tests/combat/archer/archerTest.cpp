// Archers on the manual clock: touch shots and their aim, the automatic target, mana per arrow, the
// reload by speed level, one automatic-fire timer and one reload over pauses and touch shots, a
// target removed during the draw, the overlap fade, the bow sound and removal.

#include "archerFixture.hpp"

#include "game/combat/archerRules.hpp"

namespace velmar::testing {
namespace {

// Builds on the fixture's archers with a 500 ms reload, so the waits below are chosen around that
// number: 550 or 600 ms outlasts a reload, 400 ms does not.
class ArcherShots : public ArcherFixture {
protected:
    // Steps until the archer has let its arrow go (the 25 ms draw), at most a few frames.
    ArrowPtr nextArrow(std::size_t before) {
        // `before` is the number of arrows in the layer just before the shot. The older arrows
        // must stay in the layer during these frames, since the new one is recognised only by the
        // count rising. Without a new arrow the result is null, so callers assert it before use.
        for (int i = 0; i < 5 && arrows().size() <= before; ++i) frames(1);
        const auto now = arrows();
        return now.size() > before ? now.back() : nullptr;
    }
    // The huge hit points keep the enemy alive through arrows of 10 damage, so it stays a target
    // for the whole test.
    EnemyPtr farEnemy(double x = 160, double y = 100) { return spawn(definition("skeleton", 1e9), x, y); }
};

// The target is 100 right and 100 up, so the angle is 45 and falls in the hero30 band. The aim
// turns and readiness ends at once, but the arrow and its statistics are checked only after the
// draw.
TEST_F(ArcherShots, ATouchShotAimsDrawsLaunchesAndReloads) {
    ArcherPtr archer = makeArcher(160);
    archer->shoot({260, VELMAR.archersLineBottom - 100});
    EXPECT_EQ(archer->animation->sequence(), "hero30");
    EXPECT_NEAR(archer->angle, 45, 1e-6);
    EXPECT_FALSE(archer->isReady);
    EXPECT_TRUE(arrows().empty()) << "the arrow leaves at the end of the draw";
    ArrowPtr a = nextArrow(0);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->userShot);
    EXPECT_FLOAT_EQ(a->rotation, static_cast<float>(archer->angle));
    EXPECT_FLOAT_EQ(a->x, 160);
    EXPECT_FLOAT_EQ(a->y, static_cast<float>(VELMAR.archersLineBottom - 5));
    // The archer scales its speed for the screen height when it shoots, unlike the fixture's
    // launch(), which uses the speed as given.
    EXPECT_DOUBLE_EQ(a->speed, 0.3 * VELMAR.heightMultiplier);
    EXPECT_EQ(statNumber("arrowShotNum"), 1);
    EXPECT_EQ(soundCount("bow_release"), 1);
    EXPECT_TRUE(archer->timeOfLastShot);
    // 400 ms is inside the 500 ms reload; another 150 ms makes 550 and passes its end, which also
    // clears timeOfLastShot.
    ms(400);
    EXPECT_FALSE(archer->isReady);
    ms(150);
    EXPECT_TRUE(archer->isReady);
    EXPECT_FALSE(archer->timeOfLastShot);

    archer->shoot({100, VELMAR.archersLineBottom + 30});
    EXPECT_EQ(archer->animation->sequence(), "hero-80") << "below the line, to the left";
}

TEST_F(ArcherShots, TheAutomaticTargetIsTheNearestLivingEnemyAboveAndBelowTheHud) {
    ArcherPtr archer = makeArcher(160);
    const double line = VELMAR.archersLineBottom;
    spawn(definition("skeleton"), 160, props.hudY);       // at the HUD's line: ignored
    spawn(definition("skeleton"), 165, line);             // level with the archer: ignored
    spawn(definition("skeleton"), 160, line + 30);        // below: ignored
    EnemyPtr dead = spawn(definition("skeleton", 1), 160, line - 20);
    dead->death();
    // Each of the four enemies fails for a different reason, so a null result here shows that all
    // the exclusions hold together.
    EXPECT_FALSE(archer->chooseNearestEnemy());
    // Both are 60 sideways and 80 up, a distance of 100, so only the layer order can decide. The
    // later enemy at 40 and 60 is about 72 away and wins although it comes last in the layer.
    EnemyPtr left = spawn(definition("skeleton"), 100, line - 80);
    EnemyPtr right = spawn(definition("skeleton"), 220, line - 80);
    EXPECT_EQ(archer->chooseNearestEnemy(), left) << "a tie goes to the earlier in the layer";
    EnemyPtr nearer = spawn(definition("skeleton"), 200, line - 60);
    EXPECT_EQ(archer->chooseNearestEnemy(), nearer);
}

// With no mana the arrow turns regular, yet the shot is still counted under fire and as an arrow
// used. Only magicUsed, which follows a successful payment, stays at zero.
TEST_F(ArcherShots, ARefusedManaPaymentShootsAPlainArrowThatStillCounts) {
    stats.magic.fire.level = 1;
    stats.magic.ice.level = 1;
    game->fireSpellButton = std::make_shared<SelectableButton>(true);
    hud->manaCurrent = 0;
    ArcherPtr archer = makeArcher(160);
    archer->shoot({160, 100});
    ArrowPtr plain = nextArrow(0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->type, ElementCode::regular);
    EXPECT_EQ(plain->arrowTypeTable.arrowType, "regular_arrow");
    EXPECT_EQ(statNumber("magicArrowShotFire"), 1);
    EXPECT_EQ(statNumber("arrowsUsed"), 1);
    EXPECT_EQ(statNumber("magicUsed"), 0);
    EXPECT_EQ(hud->manaCurrent, 0);

    // The wait passes the first reload, so the second shot is taken by a ready archer.
    ms(600);
    hud->manaCurrent = 100;
    game->iceSpellButton = std::make_shared<SelectableButton>(true); // both selected: fire first
    archer->shoot({160, 100});
    ArrowPtr fire = nextArrow(arrows().size());
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->type, ElementCode::fire);
    EXPECT_EQ(statNumber("magicArrowShotFire"), 2);
    EXPECT_EQ(statNumber("magicArrowShotIce"), 0);
    EXPECT_EQ(statNumber("magicUsed"), 1);
    // The price is manaPerHit as a fraction of 100, and it is taken once although both spells are
    // selected.
    EXPECT_DOUBLE_EQ(hud->manaCurrent, 100 - 100 * *currentSpell("fire")->special->arrow.manaPerHit);
}

// The two ways of reloading must both end in a ready archer. Up to level 5 a bar measures the
// reload and is hidden, not dropped, at its end, so the next shot can restart the same object.
// From level 6 there is no bar and reloadTimer does the work.
TEST_F(ArcherShots, BelowSpeedSixAnimatedArrowsAndOneReloadBarFromSixStillArrowsAndATimer) {
    stats.archer.speed.level = 5;
    ArcherPtr archer = makeArcher(160);
    archer->shoot({160, 100});
    ArrowPtr first = nextArrow(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->sprite);
    ASSERT_TRUE(archer->progressBar);
    const auto bar = archer->progressBar;
    ms(600);
    EXPECT_EQ(archer->progressBar->alpha, 0) << "hidden once the reload ends";
    archer->shoot({160, 100});
    nextArrow(arrows().size());
    EXPECT_EQ(archer->progressBar, bar) << "built once, restarted";
    EXPECT_EQ(archer->progressBar->alpha, 1);

    stats.archer.speed.level = 6;
    // This archer is built after the level is raised, and stands apart from the first, which
    // already owns a bar.
    ArcherPtr fast = makeArcher(80);
    fast->shoot({80, 100});
    ArrowPtr still = nextArrow(arrows().size());
    ASSERT_TRUE(still);
    EXPECT_FALSE(still->sprite);
    EXPECT_FALSE(fast->progressBar);
    EXPECT_TRUE(fast->reloadTimer);
    ms(550);
    EXPECT_TRUE(fast->isReady);
}

// The arrow aims at the enemy's y plus half its scaled height, ahead of it on its way down. The
// position is compared in the frame the arrow is first seen, because the enemy keeps walking.
TEST_F(ArcherShots, TheAutomaticShotLeadsAWalkingEnemyByHalfItsHeight) {
    EnemyPtr e = spawn(definition("skeleton", 1e9), 160, 150);
    e->goTo({160, 460});
    ArcherPtr archer = makeArcher(160, autofire(100));
    until([&] { return !arrows().empty(); }, 30);
    ASSERT_FALSE(arrows().empty());
    const ArrowPtr a = arrows().front();
    EXPECT_FALSE(a->userShot);
    EXPECT_EQ(a->enemy.lock(), e);
    EXPECT_NEAR(a->target.y, e->y + e->height() * e->yScale / 2, 0.01);
    EXPECT_NEAR(a->target.x, e->x, 0.01);
}

// The enemy stands far to the right, so the new aim has to differ from the starting one.
TEST_F(ArcherShots, AnAutomaticDrawStartsInThePreviousAimAndTurnsAtItsEnd) {
    ArcherPtr archer = makeArcher(160, autofire(100));
    EXPECT_EQ(archer->animation->sequence(), "hero");
    EnemyPtr e = farEnemy(300, 300);
    until([&] { return archer->animation->isPlaying(); }, 10);
    EXPECT_EQ(archer->animation->sequence(), "hero") << "the draw plays the old aim";
    ArrowPtr a = nextArrow(0);
    ASSERT_TRUE(a);
    EXPECT_EQ(archer->animation->sequence(), std::string(aimSequence(archer->angle)));
    // Without this check the line above would also pass if the new angle happened to fall in the
    // hero band.
    EXPECT_NE(archer->animation->sequence(), "hero");
}

// Whether a resume starts a timer depends on whether one is held, not on whether it still runs. A
// touch shot lets go of it, so the next resume creates one; a fired timer stays held, so later
// resumes add nothing.
TEST_F(ArcherShots, TheTimerHeldAfterTouchAndAutomaticShotsAcrossAPause) {
    farEnemy();
    ArcherPtr archer = makeArcher(160, autofire(300));
    ASSERT_TRUE(archer->autoShootTimer);
    archer->shoot({160, 100});
    EXPECT_FALSE(archer->autoShootTimer) << "a touch shot drops the pending timer";
    nextArrow(0);
    controller->pause();
    controller->resume();
    ASSERT_TRUE(archer->autoShootTimer) << "a resume during the reload starts one";
    const auto started = archer->autoShootTimer;
    controller->pause();
    controller->resume();
    EXPECT_EQ(archer->autoShootTimer, started) << "never a second";
    // The timer fires before the reload ends: automatic fire may begin early.
    ms(320);
    // The 300 ms timer has fired after 320 ms, while the 500 ms reload is still going on.
    EXPECT_FALSE(started->isRegistered());
    EXPECT_EQ(archer->autoShootTimer, started) << "a fired timer stays held";
    nextArrow(1);
    controller->pause();
    controller->resume();
    EXPECT_EQ(archer->autoShootTimer, started) << "after an automatic shot a resume starts none";
}

class NoTimerMultiplication : public ArcherShots, public ::testing::WithParamInterface<int> {};

// A leaked timer would start a second chain of shots, seen as two arrows closer together than 800
// ms. The first four rounds try to cause that; the second part then measures the steady rhythm.
TEST_P(NoTimerMultiplication, PausesAndTouchShotsNeverAddAutomaticFire) {
    stats.archer.speed.level = GetParam();
    farEnemy();
    ArcherPtr archer = makeArcher(160, autofire(300));
    // Touch shots with pauses inside their reloads, and pauses everywhere.
    for (int round = 0; round < 4; ++round) {
        watchShots(100);
        archer->shoot({160, 100});
        watchShots(100);
        controller->pause();
        controller->resume();
        watchShots(100);
        controller->pause();
        controller->resume();
    }
    // Only the times are cleared. Arrows already seen stay remembered, so those still flying are
    // not counted as new shots.
    shotTimes.clear();
    // The pauses come every 150 ms, more often than the 300 ms interval, so a resume that began
    // the interval afresh would hold back the fire and miss the lower limit of five shots.
    for (int i = 0; i < 40; ++i) {
        watchShots(150);
        controller->pause();
        controller->resume();
    }
    // One chain: draw, 500 ms reload, 300 ms interval.
    ASSERT_GE(shotTimes.size(), 5u);
    for (std::size_t i = 1; i < shotTimes.size(); ++i)
        EXPECT_GE(shotTimes[i] - shotTimes[i - 1], 800 - 1) << "shot " << i;
    // In whole numbers 6000 / 800 is 7, and one more for a shot near the start makes 8.
    EXPECT_LE(shotTimes.size(), static_cast<std::size_t>(6000 / 800 + 1));
}

// Level 5 reloads with the bar and level 6 with the timer, so both ways are covered.
INSTANTIATE_TEST_SUITE_P(SpeedLevels, NoTimerMultiplication, ::testing::Values(5, 6));

TEST_F(ArcherShots, AnAutomaticTargetRemovedDuringTheDrawIsShotWhereItWasSeen) {
    EnemyPtr e = farEnemy(200, 200);
    ArcherPtr archer = makeArcher(160, autofire(100));
    until([&] { return archer->animation->isPlaying(); }, 10);
    ASSERT_EQ(archer->autoShootEnemy.lock(), e);
    // The place is copied before the removal, and the arrow must go exactly there, without the
    // half height added for a walking enemy.
    const Position seen{e->x, e->y};
    e->removeEnemy();
    ArrowPtr a = nextArrow(0);
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->target.x, seen.x);
    EXPECT_DOUBLE_EQ(a->target.y, seen.y);
    ms(550);
    EXPECT_TRUE(archer->isReady) << "the reload and ready cycle completes";
    // Losing the target must not break the chain: after the reload a running timer is needed, or
    // the archer would never fire by itself again.
    ASSERT_TRUE(archer->autoShootTimer);
    EXPECT_TRUE(archer->autoShootTimer->isRegistered());
}

// The callback is asked at the end of a reload. The first time it shoots again from inside the
// call and answers false, so the archer goes straight into a second reload without becoming ready;
// the second time it answers true.
TEST_F(ArcherShots, TheReadinessCallbackDecidesAndMayShootAgain) {
    int asked = 0;
    ArcherPtr archer = makeArcher(160, nullptr, [&](Archer& a) {
        ++asked;
        if (asked == 1) {
            a.shoot({100, 100}); // constant fire: the touch is still held
            return false;
        }
        return true;
    });
    archer->shoot({160, 100});
    nextArrow(0);
    ms(520);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(archer->isReady);
    frames(2);
    EXPECT_EQ(arrows().size(), 2u);
    ms(550);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(archer->isReady);
}

TEST_F(ArcherShots, HalfAlphaWhileAnEnemyPastTheLineStandsOnTheArcher) {
    ArcherPtr archer = makeArcher(160);
    // Ten units above archersLineBottom already counts as past the line.
    EnemyPtr e = spawn(definition("skeleton", 1e9), 160, VELMAR.archersLineBottom - 10);
    frames(1);
    EXPECT_FLOAT_EQ(archer->alpha, 0.5f);
    e->x = 300;
    frames(1);
    EXPECT_FLOAT_EQ(archer->alpha, 1.0f);
    e->x = 160;
    e->y = 100; // above the line: not past it
    frames(1);
    EXPECT_FLOAT_EQ(archer->alpha, 1.0f);
}

// The rows are not activated, so the archers never fire by themselves, yet having a row is enough
// to share the sound. Two shots give one sound, a shot after the reload gives the second, and two
// archers without a row add one each, making four.
TEST_F(ArcherShots, ArchersWithAnAutofireRowShareOneBowSoundPerReload) {
    ArcherPtr a = makeArcher(100, autofire(300, false));
    ArcherPtr b = makeArcher(200, autofire(300, false));
    a->shoot({100, 100});
    b->shoot({200, 100});
    nextArrow(0);
    frames(2);
    EXPECT_EQ(soundCount("bow_release"), 1);
    ms(600);
    a->shoot({100, 100});
    frames(3);
    EXPECT_EQ(soundCount("bow_release"), 2);

    ArcherPtr c = makeArcher(60);
    ArcherPtr d = makeArcher(260);
    c->shoot({60, 100});
    d->shoot({260, 100});
    frames(3);
    EXPECT_EQ(soundCount("bow_release"), 4) << "archers without the row always play it";
}

TEST_F(ArcherShots, ARemovedArcherShootsNoMore) {
    farEnemy();
    ArcherPtr archer = makeArcher(160, autofire(100));
    archer->shoot({160, 100});
    nextArrow(0);
    archer->removeArcher();
    // A second removal must change nothing and log no error.
    archer->removeArcher();
    EXPECT_TRUE(archer->isRemoved());
    EXPECT_FALSE(archer->isReady);
    // nextArrow() records no times, so the arrow already flying is noted as new by watchShots(),
    // which explains the one extra. The 3000 ms leave room for many 100 ms intervals.
    const std::size_t shot = shotTimes.size();
    watchShots(3000);
    EXPECT_EQ(shotTimes.size(), shot + 1) << "only the arrow already in flight";
    EXPECT_TRUE(errors.empty());
}

// The pause comes before any frame has run, so the 25 ms draw is still open. wasAnimating records
// that a draw was playing, and the 500 ms wait would have finished it many times over.
TEST_F(ArcherShots, APauseHoldsTheDrawAndTheResumeFinishesIt) {
    ArcherPtr archer = makeArcher(160);
    archer->shoot({160, 100});
    controller->pause();
    EXPECT_TRUE(archer->isPaused);
    EXPECT_TRUE(archer->wasAnimating);
    ms(500);
    EXPECT_TRUE(arrows().empty());
    controller->resume();
    EXPECT_FALSE(archer->isPaused);
    EXPECT_TRUE(nextArrow(0));
}

} // namespace
} // namespace velmar::testing
