// Status effects and chains on real enemies: poison ticks, slows and their ownership, a slow pace,
// shocks, freezes, chain lightning, the wall's stages, the dark boss's cycle and the two-player fireball.

#include "combatFixture.hpp"

#include "game/combat/chainLightning.hpp"
#include "game/combat/darkBossRay.hpp"
#include "game/combat/enemyObjectile.hpp"
#include "game/combat/objectile.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"

namespace velmar::testing {
namespace {

// The tests set up real enemies, walls, rays and projectiles, let game time run with ms, frames or
// until, and read the resulting state. Much of what they check is order in time: a status outlives
// another, a wall falls during a charge, or a boss is removed while its ray burns. The two helpers
// build the hits, and each fills in just the fields its kind of status needs.
class StatusEffects : public CombatFixture {
protected:
    // The slow's own time stays at its default here; tickTime is how long the poison lasts, and
    // speed is the pace the enemy is slowed to.
    static StatusHit poison(double dmg, double tickTime, double speed = 0.5) {
        StatusHit s;
        s.dmg = dmg;
        s.tickTime = tickTime;
        s.slow.speed = speed;
        return s;
    }
    static StatusHit ice(double speed, double time) {
        StatusHit s;
        s.slow.speed = speed;
        s.slow.time = time;
        return s;
    }
};

TEST_F(StatusEffects, PoisonTicksEveryFourHundredMsAndWaitsThroughAPause) {
    EnemyPtr e = spawn(definition("skeleton", 1000), 100, 200);
    e->poisonHit(poison(100, 2000));
    // 100 damage over 2000 ms at one tick per 400 ms makes 5 ticks of 20, so 410 ms holds exactly
    // one: 1000 - 20 = 980.
    ms(410);
    EXPECT_DOUBLE_EQ(e->settings->hp, 980);
    game->pause();
    ms(2000);
    EXPECT_DOUBLE_EQ(e->settings->hp, 980);
    game->resume();
    // With the 410 ms before the pause this makes 2110 ms of running time, just past the fifth
    // tick at 2000. Had the pause counted, the poison would have been over before the resume.
    ms(1700);
    EXPECT_DOUBLE_EQ(e->settings->hp, 900) << "5 ticks of 20";
    EXPECT_FALSE(e->settings->poisoned);

    EnemyPtr f = spawn(definition("skeleton", 1000), 150, 200);
    // 2100 / 400 is 5.25, which counts as 6 ticks. The damage is shared among all six, so the
    // total stays 100, and the last tick falls at 2400 ms, inside the 2500 waited.
    f->poisonHit(poison(100, 2100));
    ms(2500);
    EXPECT_NEAR(f->settings->hp, 900, 1e-9) << "6 ticks of 100 / 6";
}

TEST_F(StatusEffects, EachStatusTintsTheWalkFromTheSameFrameAndItsEndTakesTheTintAway) {
    struct Case {
        const char* tint;
        std::function<void(Enemy&)> apply;
        double lastsMs;
    };
    StatusHit burn;
    burn.dmg = 10;
    burn.tickTime = 800;
    const Case cases[] = {
        {"movement_poison", [](Enemy& e) { e.poisonHit(poison(10, 800)); }, 800},
        {"movement_fire", [burn](Enemy& e) { e.fireHit(burn); }, 800},
        {"movement_ice", [](Enemy& e) { e.iceHit(ice(0.8, 800)); }, 800},
    };
    for (const Case& c : cases) {
        EnemyPtr e = spawn(definition("skeleton", 1000), 100, 100);
        e->goTo({100, 460});
        // The walk has to be some frames in, or a tinted sequence that restarted from its first
        // frame would look the same as one that goes on.
        ASSERT_TRUE(until([&] { return e->animation->frame() >= 3; }));
        const std::size_t frame = e->animation->frame();
        c.apply(*e);
        EXPECT_EQ(e->currentSequence(), c.tint);
        EXPECT_TRUE(e->settings->waitingForTimer) << c.tint;
        StatusHit other = burn;
        // The second status must differ from the first, so ice is tried on a burning enemy and
        // fire on the other two. It arrives while waitingForTimer is still set, and the tint must
        // not change.
        if (std::string(c.tint) == "movement_fire") e->iceHit(ice(0.5, 800));
        else e->fireHit(other);
        EXPECT_EQ(e->currentSequence(), c.tint) << "no second status while the switch settles";
        frames(1);
        EXPECT_FALSE(e->settings->waitingForTimer) << c.tint;
        EXPECT_GE(e->animation->frame(), frame) << c.tint << ": the tinted walk goes on from the same frame";
        // One frame of leeway, since the walk may advance during the single frame that settles the
        // switch.
        EXPECT_LE(e->animation->frame(), frame + 1) << c.tint;
        ms(c.lastsMs + 100);
        EXPECT_EQ(e->currentSequence(), "movement") << c.tint << " ended";
        e->removeEnemy();
    }

    EnemyDefinition def = definition("dark_boss", 1000);
    EnemyPtr boss = spawn(def, 100, 100);
    boss->goTo({100, 460});
    boss->poisonHit(poison(10, 800));
    // Both statuses take hold on the boss, as the two flags show; only the change of sequence is
    // left out.
    boss->iceHit(ice(0.5, 800));
    EXPECT_EQ(boss->currentSequence(), "movement") << "the boss shows no tint";
    EXPECT_TRUE(boss->settings->poisoned);
    EXPECT_TRUE(boss->settings->slowed);
}

TEST_F(StatusEffects, AStatusWithNoTimeTicksOnce) {
    EnemyPtr e = spawn(definition("skeleton", 1000), 100, 200);
    // A tickTime of 0 still gives one tick, which carries the whole 30: 1000 - 30 = 970. The long
    // wait shows that no second one follows.
    e->poisonHit(poison(30, 0));
    ms(1000);
    EXPECT_DOUBLE_EQ(e->settings->hp, 970);
}

TEST_F(StatusEffects, AFrozenEnemyDiesToTheNextTick) {
    EnemyPtr e = spawn(definition("skeleton", 1000), 100, 200);
    e->poisonHit(poison(10, 2000));
    ms(5);
    e->freezeEnemy(5000);
    EXPECT_TRUE(e->settings->isFrozen);
    // The first tick comes at 400 ms, within the 455 that have passed. It would take only 10 / 5 =
    // 2 of the 1000 hit points, so the death comes from being frozen, and the kill is counted for
    // poison.
    ms(450);
    EXPECT_FALSE(e->isAlive());
    EXPECT_EQ(statistics.number("magicSpellKill_poison"), 1);
}

TEST_F(StatusEffects, AWeakerIceIsIgnoredButRestartsItsTimer) {
    EnemyPtr e = spawn(definition("skeleton"), 100, 100);
    e->goTo({100, 460});
    e->iceHit(ice(0.5, 1000));
    EXPECT_EQ(e->settings->actualEnemySpeed, 0.5);
    ms(600);
    // The first ice would end at 1000 ms. This one, at 600, leaves the speed at 0.5 but moves the
    // end to 1600, so the enemy is still slow at 1200 and free at 1700.
    e->iceHit(ice(0.8, 1000));
    EXPECT_EQ(e->settings->actualEnemySpeed, 0.5) << "the weaker slow is ignored";
    ms(600);
    EXPECT_TRUE(e->settings->slowed) << "the timer restarted with the second slow's time";
    ms(500);
    EXPECT_FALSE(e->settings->slowed);
    EXPECT_FALSE(e->currentSpell);
    EXPECT_FLOAT_EQ(e->animation->timeScale, 1);
}

TEST_F(StatusEffects, AStrongerPoisonTakesOverSoTheIceEndRestoresNothing) {
    EnemyPtr e = spawn(definition("skeleton", 1000), 100, 100);
    e->goTo({100, 460});
    e->iceHit(ice(0.8, 500));
    ms(10);
    // A speed of 0.6 is slower than the ice's 0.8, so the poison takes over currentSpell. When the
    // ice runs out at 500 ms the slow is no longer its own, and it must leave the speed and the
    // time scale alone.
    e->poisonHit(poison(10, 4000, 0.6));
    EXPECT_EQ(e->currentSpell, "poison");
    ms(700);
    EXPECT_EQ(e->currentSpell, "poison");
    EXPECT_EQ(e->settings->actualEnemySpeed, 0.6);
    EXPECT_FLOAT_EQ(e->animation->timeScale, 0.6f);
}

TEST_F(StatusEffects, ASlowPaceWalksAtHalfWithAPauseAfterEachPass) {
    EnemyDefinition slow = definition("skeleton");
    slow.speed = 0.4;
    EnemyPtr e = spawn(slow, 100, 100);
    ASSERT_TRUE(e->settings->movementDelay);
    // The walk plays at half pace, and the pause makes up the rest: 0.5 - 0.4 = 0.1 of the
    // movement time. The same sum gives the 0.4 of a pass for the speed of 0.1 in the next test.
    EXPECT_NEAR(*e->settings->movementDelay, e->settings->originalMovementTime * 0.1, 1e-9);
    e->goTo({100, 460});
    EXPECT_FLOAT_EQ(e->animation->timeScale, 0.5f);
    ASSERT_TRUE(until([&] { return e->movementDelayTimer != nullptr; }));
    const float y = e->y;
    frames(1);
    EXPECT_FLOAT_EQ(e->y, y) << "stands during the pause";
}

TEST_F(StatusEffects, ASecondWalkPauseLogsAndReplacesThePendingOne) {
    EnemyDefinition slow = definition("skeleton");
    slow.speed = 0.1; // a pause of 0.4 of a pass, longer than a frame of the walk
    EnemyPtr e = spawn(slow, 100, 100);
    e->goTo({100, 460});
    ASSERT_TRUE(until([&] { return e->movementDelayTimer != nullptr; }));
    // The shared pointer keeps the first timer alive after the enemy has replaced it, so its
    // cancellation can still be checked below.
    const auto first = e->movementDelayTimer;
    // A walk that plays on through the pause (as a shock's new walk does) ends a pass while it is pending.
    e->animation->play();
    // Jumping to the last frame ends the pass almost at once, while the first pause is still
    // pending.
    e->animation->setFrame(e->animation->numFrames());
    ASSERT_TRUE(until([&] { return e->movementDelayTimer && e->movementDelayTimer != first; }, 20));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("enemy movement delayTimer set twice!!"), std::string::npos);
    EXPECT_FALSE(first->isRegistered()) << "the pending pause is cancelled, not left to resume the walk";
    const auto second = e->movementDelayTimer;
    const float y = e->y;
    // The position is checked on every frame of the second pause, because a resume left over from
    // the first would move the enemy before this one ends.
    while (second->isRegistered()) {
        ASSERT_FLOAT_EQ(e->y, y) << "stands for the whole of the second pause";
        frames(1);
    }
    frames(3);
    EXPECT_GT(e->y, y) << "walks on after it";
}

TEST_F(StatusEffects, AShockPushesBackAndAnUnslowDuringItWaitsForItsEnd) {
    EnemyPtr e = spawn(definition("skeleton"), 100, 100);
    e->goTo({100, 460});
    // The ice runs out at 300 ms, about 290 ms into the shock of 1000. Its end is only noted in
    // needsToBeUnslowed, and slowed stays true until the shock is over.
    e->iceHit(ice(0.5, 300));
    ms(10);
    const double start = e->y;
    const double speed = e->settings->transitionSpeed;
    e->moveAfterShock(1000);
    EXPECT_TRUE(e->settings->isShocked);
    ms(500);
    EXPECT_EQ(e->settings->needsToBeUnslowed, "ice");
    EXPECT_TRUE(e->settings->slowed);
    ASSERT_TRUE(until([&] { return !e->settings->isShocked; }, 100));
    // A shock of 1000 ms carries the enemy back by half that time at its walking speed, with 2
    // units allowed for whole frames.
    EXPECT_NEAR(e->y, start - speed * 500, 2) << "back by 500 ms of forward walk";
    ms(10);
    EXPECT_FALSE(e->settings->slowed);
    const float y = e->y;
    frames(3);
    EXPECT_GT(e->y, y) << "walks on";
}

TEST_F(StatusEffects, AShockWithoutADirectionDoesNotMove) {
    EnemyPtr e = spawn(definition("skeleton"), 100, 100);
    // The target is the enemy's own position, so there is no direction to be pushed back along,
    // and the shock must not start at all.
    e->goTo({100, 100});
    e->moveAfterShock(1000);
    EXPECT_FALSE(e->settings->isShocked);
}

TEST_F(StatusEffects, AChainJumpsEveryTwoHundredMsFromTheMarkerOfADeadTarget) {
    EnemyPtr a = spawn(definition("skeleton", 1000), 100, 200);
    EnemyPtr b = spawn(definition("skeleton", 5), 130, 200);
    EnemyPtr c = spawn(definition("skeleton", 1000), 160, 200);
    EnemyPtr d = spawn(definition("skeleton", 1000), 130, 230);
    // Factors are used from the back: with 2 strikes the first bolt takes entry 1, so 10 x 1.0
    // kills b with its 5 hit points, and the jump takes entry 0. c and d both stand 30 from b, but
    // 60 and about 42 from a, so the jump has to start from the place where b died.
    ASSERT_TRUE(newLightning(ChainSource{a, {a->x, a->y}}, b, 2, {0.5, 1.0}, 40, 10, 1));
    EXPECT_FALSE(b->isAlive()) << "the first bolt uses the last factor: 10 x 1.0";
    EXPECT_EQ(game->chainLightningSounds, 1);
    EXPECT_EQ(statistics.number("magicArrowKill_lightning"), 1);
    // Either c or d may be picked, so the test counts how many were struck and later takes the
    // lower of the two hit points.
    auto struck = [&] { return (c->settings->hp < 1000) + (d->settings->hp < 1000); };
    frames(3);
    EXPECT_EQ(struck(), 0);
    ASSERT_TRUE(until([&] { return struck() > 0; }, 10));
    EXPECT_EQ(struck(), 1) << "one jump, from where the dead target stood";
    EXPECT_NEAR(std::min(c->settings->hp, d->settings->hp), 995, 1e-9) << "the jump uses the entry before: 10 x 0.5";
    EXPECT_EQ(game->chainLightningSounds, 2);
    ms(2000);
    // chainLightningSounds counts live bolts, so it must be back at 0 once the chain has ended.
    EXPECT_EQ(game->chainLightningSounds, 0);
    EXPECT_EQ(struck(), 1) << "a chain of two entries strikes at most two enemies";
    EXPECT_DOUBLE_EQ(a->settings->hp, 1000);
}

TEST_F(StatusEffects, AChainStopsWithNoPickOrNoFactor) {
    EnemyPtr a = spawn(definition("skeleton", 1000), 100, 200);
    EnemyPtr far = spawn(definition("skeleton", 1000), 300, 200);
    // The one other enemy is 200 units off, so nothing is picked and no bolt is counted.
    a->chainLightning(1, 10, 3, {1, 1, 1}, 40);
    EXPECT_EQ(game->chainLightningSounds, 0);
    EnemyPtr b = spawn(definition("skeleton", 1000), 120, 200);
    // b is now only 20 away, so the missing fourth factor alone stops the chain, before any damage
    // or sound count.
    a->chainLightning(1, 10, 4, {1, 1, 1}, 40);
    EXPECT_DOUBLE_EQ(b->settings->hp, 1000) << "no factor for 4 jumps";
    EXPECT_EQ(game->chainLightningSounds, 0);
}

TEST_F(StatusEffects, TheTenthLiveBoltIsSilent) {
    EnemyPtr a = spawn(definition("skeleton", 100000), 100, 200);
    EnemyPtr b = spawn(definition("skeleton", 100000), 120, 200);
    // All ten bolts are made without any time passing, so they are live together: the counter
    // reaches 10 while the sound is played 9 times.
    for (int i = 0; i < 10; ++i) newLightning(ChainSource{a, {a->x, a->y}}, b, 1, {1}, 40, 1, 1);
    EXPECT_EQ(game->chainLightningSounds, 10);
    EXPECT_EQ(soundCount("chain_lightning"), 9);
}

TEST_F(StatusEffects, WallStagesAndTheirSounds) {
    auto wall = buildWall(2500);
    struct Step {
        double hp;
        int stage;
    };
    // The stage goes by the share of the full 2500: 1650 is 66% and 825 is 33%, and a value right
    // on the limit already belongs to the worse stage. Zero and anything below it is stage 4, the
    // fallen wall.
    for (const Step s : {Step{1651, 1}, Step{1650, 2}, Step{1000, 2}, Step{825, 3}, Step{1, 3}, Step{0, 4}, Step{-30, 4}}) {
        wall->setHp(s.hp);
        wall->setProperFrame(true);
        EXPECT_EQ(wall->wallStage, s.stage) << s.hp;
        EXPECT_EQ(wall->img->frame(), static_cast<std::size_t>(s.stage));
    }
    // The seven steps cross three limits and make three sounds in all, so a step that stays within
    // its stage is silent, the second one at stage 4 included.
    EXPECT_EQ(soundCount("wall_stage_1"), 2);
    EXPECT_EQ(soundCount("wall_stage_2"), 1);
    EXPECT_FALSE(wall->isActive);
    EXPECT_FALSE(wall->shadow);
}

TEST_F(StatusEffects, AWallKeepsItsHitPointsInItsPlayersRecord) {
    SkillLevelRow row;
    row.hp = 2500;
    row.dmg = 0;
    row.image = "wall";
    HitRecord blow;
    blow.amount = 10;

    // Single-player: the saved hit points carry over, and each blow goes to the record and the gauge.
    prepareArmory();
    VELMAR.gameType = "single";
    stats.archer.defence.level = 4;
    // 1000 of the row's 2500 is 40%, between the two limits, so the wall starts at stage 2.
    // Measured against the saved 1000 it would look whole.
    stats.wallHp = 1000;
    auto single = Obstacle::decorate(row);
    ASSERT_TRUE(single);
    EXPECT_DOUBLE_EQ(single->hp(), 1000);
    EXPECT_EQ(single->wallStage, 2) << "stages by the row's full hit points";
    single->hit(blow);
    EXPECT_DOUBLE_EQ(stats.wallHp, single->hp());
    EXPECT_EQ(hud->red.size(), 1u);
    single->setHp(500);
    single->setProperFrame(true);
    ASSERT_EQ(single->wallStage, 3);
    const int stageSounds = soundCount("wall_stage_1");
    // 500 was 20% of the full hit points and stage 3; 1200 is 48%, so the wall climbs back to
    // stage 2. The frame has to follow upwards as well as downwards.
    single->setHp(1200); // a hammer's repair
    single->setProperFrame(false);
    EXPECT_EQ(single->wallStage, 2);
    EXPECT_EQ(single->img->frame(), 2u);
    EXPECT_EQ(soundCount("wall_stage_1"), stageSounds) << "a repair changes the frame silently";

    // A two-player match: the row's full hit points, the player's own entry, no gauge.
    VELMAR.gameType = "multi";
    VELMAR.multiType = "deathmatch";
    // The single-player record is set to a value the match must neither read nor write: the new
    // wall has to start at 2500, and this must still be 1000 after the blow.
    stats.wallHp = 1000;
    auto second = Obstacle::decorate(row, 2);
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(second->hp(), 2500);
    EXPECT_FLOAT_EQ(second->img->y - single->img->y, 20) << "20 units lower in a match";
    second->hit(blow);
    EXPECT_DOUBLE_EQ(deathmatchStats[2].wallHp, second->hp());
    EXPECT_LT(second->hp(), 2500);
    EXPECT_DOUBLE_EQ(stats.wallHp, 1000);
    EXPECT_EQ(hud->red.size(), 1u);
}

TEST_F(StatusEffects, RangedEnemiesThrowAndAreNeverStruckBack) {
    auto wall = buildWall(2500, 5);
    EnemyPtr worm = spawn(definition("worm", 50), 160, 150);
    worm->goTo({160, VELMAR.spellsLine});
    // The worm strikes from a distance, so the wall's loss shows that a throw has landed. Its own
    // 50 hit points must be untouched by then.
    ASSERT_TRUE(until([&] { return wall->hp() < 2500; }));
    EXPECT_DOUBLE_EQ(worm->settings->hp, 50);
    EXPECT_GE(soundCount("missile_hit") + soundCount("fireball_hit"), 1);
}

TEST_F(StatusEffects, AProjectileOfAFallenWallFliesOnAndVanishes) {
    auto wall = buildWall(2500);
    EnemyObjectileParams p;
    p.x = 160;
    p.y = 200;
    p.damage = 10;
    p.target = {160, VELMAR.spellsLine};
    p.animation = findRecord(game->otherAnimations, "missile");
    auto projectile = EnemyObjectile::create(p);
    ASSERT_TRUE(projectile);
    game->objectilesGroup->insert(projectile);
    // The wall falls while the projectile is on its way. It must still finish its flight and be
    // removed, and the wall must stay at exactly 0 rather than go negative.
    wall->setHp(0);
    wall->setProperFrame(false);
    ms(1100);
    EXPECT_TRUE(projectile->isRemoved());
    EXPECT_DOUBLE_EQ(wall->hp(), 0);
}

TEST_F(StatusEffects, TheDarkBossRaysFor150FramesThenJumpsThroughItsPortalAndWalksOn) {
    // The wall needs enough hit points to outlast the ray, as a fall would send the boss walking
    // and cut the cycle short.
    buildWall(1000000, 5);
    EnemyPtr boss = spawn(definition("dark_boss", 1000), 160, 150);
    // Each ray hit adds one entry to hud->red, so the growth from here is the number of hits.
    const std::size_t before = hud->red.size();
    boss->goTo({160, VELMAR.spellsLine});
    ASSERT_TRUE(until([&] { return boss->settings->darkBossAttack; }, 2000));
    // The cycle is followed through its sequences in order: ray, portal, portalBack, then
    // movement. Each wait starts where the last one ended, so a skipped stage fails the test.
    ASSERT_TRUE(until([&] { return boss->currentSequence() == "portal"; }, 400));
    EXPECT_EQ(hud->red.size() - before, 150u) << "one hit a frame while the ray burns";
    EXPECT_DOUBLE_EQ(boss->settings->hp, 1000) << "the ray is never struck back";
    ASSERT_TRUE(until([&] { return boss->currentSequence() == "portalBack"; }, 100));
    EXPECT_LE(boss->y, 200);
    EXPECT_GE(boss->y, boss->contentHeight() - 1);
    ASSERT_TRUE(until([&] { return boss->settings->isMoving; }, 100));
    EXPECT_EQ(boss->currentSequence(), "movement");
}

TEST_F(StatusEffects, AWallFallingWhileTheBossChargesSendsItWalkingWithoutARay) {
    auto wall = buildWall(1000000);
    EnemyPtr boss = spawn(definition("dark_boss", 1000), 160, 150);
    boss->goTo({160, VELMAR.spellsLine});
    ASSERT_TRUE(until([&] { return boss->currentSequence() == "charge3"; }, 2000));
    EXPECT_EQ(soundCount("dark_boss_charge"), 1);
    // The fall comes in the last moment before the ray, so the boss must look at the wall again
    // when the charge ends.
    wall->setHp(0);
    wall->setProperFrame(false);
    ASSERT_TRUE(until([&] { return boss->currentSequence() != "charge3"; }, 400));
    EXPECT_EQ(boss->currentSequence(), "movement");
    EXPECT_TRUE(boss->settings->isMoving);
    // The extra frames would bring out a ray that was only delayed.
    frames(30);
    EXPECT_FALSE(boss->darkBossRay);
    EXPECT_FALSE(boss->settings->darkBossAttack);
    EXPECT_EQ(soundCount("dark_boss_attack"), 0) << "no ray was made";
}

TEST_F(StatusEffects, ASecondPlayersProjectileFliesUpTurnedAndStrikesOnlyTheSecondWall) {
    auto first = buildWall(2500);
    VELMAR.gameType = "multi";
    VELMAR.multiType = "deathmatch";
    SkillLevelRow row;
    row.hp = 2500;
    row.dmg = 0;
    row.image = "wall";
    auto second = Obstacle::decorate(row, 2);
    ASSERT_TRUE(second);
    game->obstaclesGroup->insert(second);
    second->y = -200; // stands higher on the field than the first
    level->wall2 = second;
    const ObstacleRect r = second->getRect();
    EnemyObjectileParams p;
    p.player = 2;
    p.x = 160;
    // The flight starts below the second wall and aims above it, so its path has to cross that
    // wall. The first wall, of the same strength, stands elsewhere and shows that player 2's
    // projectile leaves it alone.
    p.y = r.y + r.height + 150;
    p.damage = 10;
    p.target = {160, r.y - r.height - 50};
    p.animation = findRecord(game->otherAnimations, "fireball");
    auto projectile = EnemyObjectile::create(p);
    ASSERT_TRUE(projectile);
    game->objectilesGroup->insert(projectile);
    EXPECT_FLOAT_EQ(projectile->rotation, 180);
    ASSERT_TRUE(until([&] { return projectile->isRemoved(); }, 100));
    EXPECT_LT(second->hp(), 2500);
    EXPECT_DOUBLE_EQ(first->hp(), 2500);
    EXPECT_EQ(soundCount("fireball_hit"), 1);
}

TEST_F(StatusEffects, AFreezeRemovesTheBossRay) {
    buildWall(1000000);
    EnemyPtr boss = spawn(definition("dark_boss", 1000), 160, 150);
    boss->goTo({160, VELMAR.spellsLine});
    ASSERT_TRUE(until([&] { return boss->settings->darkBossAttack; }, 2000));
    // The test holds the ray itself, because the boss drops its own pointer on the freeze and
    // isRemoved could not be asked through it any more.
    auto ray = boss->darkBossRay;
    ASSERT_TRUE(ray);
    boss->freezeEnemy(500, true);
    EXPECT_FALSE(boss->darkBossRay);
    EXPECT_FALSE(boss->settings->darkBossAttack);
    EXPECT_TRUE(ray->isRemoved());
    boss->removeEnemy();
    frames(2);
}

TEST_F(StatusEffects, RemovingTheBossWhileItsRayBurnsEndsTheRayAndItsDamage) {
    auto wall = buildWall(1000000);
    EnemyPtr boss = spawn(definition("dark_boss", 1000), 160, 150);
    boss->goTo({160, VELMAR.spellsLine});
    ASSERT_TRUE(until([&] { return boss->settings->darkBossAttack; }, 2000));
    const auto ray = boss->darkBossRay;
    ASSERT_TRUE(ray);
    boss->removeEnemy();
    EXPECT_TRUE(ray->isRemoved());
    // Read after the removal. A ray still burning would take a hit a frame, so ten frames would
    // show it.
    const double hp = wall->hp();
    frames(10);
    EXPECT_DOUBLE_EQ(wall->hp(), hp);
    ray->finish(); // a late holder's call on the removed ray does nothing
    ray->removeRay();
    frames(10);
    EXPECT_FALSE(boss->exists());
    EXPECT_DOUBLE_EQ(wall->hp(), hp);
}

TEST_F(StatusEffects, TheTwoPlayerFireballHitsOnlyEnemiesThatCanBeAttacked) {
    VELMAR.gameType = "multi";
    VELMAR.multiType = "deathmatch";
    prepareMagic();
    EnemyPtr inside = spawn(definition("skeleton", 1000), 160, 300);
    // This enemy is nearly in line with the fireball but 5 units past the archers' line, where it
    // can no longer be attacked. The other one stands right where the fireball starts.
    EnemyPtr past = spawn(definition("skeleton", 1000), 165, VELMAR.archersLineBottom + 5);
    Objectile::Params p;
    p.spellAnimation = findRecord(game->otherAnimations, "fire");
    p.x = 160;
    p.y = 300;
    p.spell = std::make_shared<DeathmatchSpell>(2);
    auto fireball = Objectile::create(p);
    ASSERT_TRUE(fireball);
    game->objectilesGroup->insert(fireball);
    ms(400);
    EXPECT_TRUE(fireball->isRemoved());
    EXPECT_LT(inside->settings->hp, 1000);
    EXPECT_DOUBLE_EQ(past->settings->hp, 1000);
}

} // namespace
} // namespace velmar::testing
