// The enemy unit on the manual clock: rewards, drops, walking to the wall and past it, attacks,
// splashes, removal with outside holders.

#include "combatFixture.hpp"

#include "game/combat/chainLightning.hpp"

#include <cmath>
#include <set>

namespace velmar::testing {
namespace {

// Most tests here place an enemy above the wall, send it towards spellsLine and step frames until
// the state of interest appears.
class EnemyLife : public CombatFixture {};

TEST_F(EnemyLife, BuildingDrawsTheScaleScalesTheHitRectanglesAndGivesTheReachByKind) {
    struct Case {
        const char* kind;
        bool longRange;
        bool throws;
    };
    // The five kinds cover the three combinations that occur: close attackers, long-range
    // attackers that throw something, and long-range attackers that don't.
    for (const Case c : {Case{"skeleton", false, false}, Case{"worm", true, true}, Case{"devil", true, true},
                         Case{"creature", true, false}, Case{"dark_boss", true, false}}) {
        EnemyDefinition def = definition(c.kind);
        // The scale is drawn from 0.8 up to but not including 1.2, which is why the upper check
        // below is strict.
        def.scale = {0.8, 1.2, true};
        EnemyPtr e = spawn(def, 100, 100);
        const RecordPtr record = findRecord(game->animations, c.kind);
        ASSERT_TRUE(e && record) << c.kind;
        const EnemySettings& s = *e->settings;
        EXPECT_GE(s.scale, 0.8) << c.kind;
        EXPECT_LT(s.scale, 1.2) << c.kind;
        EXPECT_FLOAT_EQ(e->xScale, static_cast<float>(s.scale));
        EXPECT_EQ(s.isLongRangeAttacker, c.longRange) << c.kind;
        EXPECT_EQ(e->objectileAnimation != nullptr, c.throws) << c.kind;
        if (c.longRange) {
            // The reach is a whole number drawn between 100 and the record's range rounded down;
            // close attackers have 0.
            EXPECT_GE(s.range, 100) << c.kind;
            EXPECT_LE(s.range, std::floor(record->range)) << c.kind;
            EXPECT_EQ(s.range, std::floor(s.range)) << c.kind;
        } else {
            EXPECT_EQ(s.range, 0) << c.kind;
        }
        ASSERT_EQ(s.realRect.size(), record->rect.size()) << c.kind;
        for (std::size_t i = 0; i < s.realRect.size(); ++i) {
            // The record holds fractions of the sprite's size: 0.5 of a width of 80 at a scale of
            // 1.1 gives 44.
            EXPECT_DOUBLE_EQ(s.realRect[i].x, record->rect[i].x * record->w * s.scale) << c.kind;
            EXPECT_DOUBLE_EQ(s.realRect[i].height, record->rect[i].height * record->h * s.scale) << c.kind;
        }
        e->removeEnemy();
    }
}

TEST_F(EnemyLife, ARainbowEnemyHasResistancesOfItsOwnWithOneWeakElement) {
    EnemyDefinition def = definition("skeleton");
    def.rainbow = true;
    // Keeps the definition's object so that the test can check later that the enemy received
    // another one and that this one is unchanged.
    const ResistancesPtr shared = def.resistances;
    std::set<std::string> weakSeen;
    // If the four elements are equally likely, the chance that 40 draws miss one of them is about
    // 1 in 25000, and the fixed seed keeps the result the same in each run.
    for (int i = 0; i < 40; ++i) {
        EnemyPtr e = spawn(def, 100, 100);
        const Resistances& r = *e->settings->resistances;
        EXPECT_NE(e->settings->resistances, shared) << "not the definition's";
        EXPECT_EQ(r.regular.value, 0);
        EXPECT_TRUE(r.regular.resistSpecial);
        int weak = 0;
        // Codes 2 to 5 are the elements other than regular. The key table starts at 0, hence code
        // - 1.
        for (int code = 2; code <= 5; ++code) {
            const Resistance& entry = r.of(code);
            if (entry.value == 0.001 && !entry.resistSpecial) {
                ++weak;
                weakSeen.insert(std::string(resistanceKeys[code - 1]));
            } else {
                EXPECT_EQ(entry.value, 0);
                EXPECT_TRUE(entry.resistSpecial);
            }
        }
        EXPECT_EQ(weak, 1);
        e->removeEnemy();
    }
    EXPECT_EQ(weakSeen.size(), 4u) << "each of fire, ice, lightning and poison can be the weak one";
    EXPECT_EQ(shared->fire.value, 1) << "the definition's own resistances are left alone";
}

TEST_F(EnemyLife, RewardsFullGoldAndTheScoreByHeight) {
    struct Case {
        double y;
        bool attacking;
        long long money;
        long long score;
    };
    const double h = VELMAR.height;
    // With 10 money the score is 10 down to 0.3 of the height, 7 just one unit below that line,
    // and 5 for an attacker. The last case has half of 1, which must still score 1 and not 0.
    for (const Case c : {Case{0.3 * h, false, 10, 10}, Case{0.3 * h + 1, false, 10, 7}, Case{100, true, 10, 5},
                         Case{100, true, 1, 1}}) {
        hud->money = hud->score = 0;
        EnemyPtr e = spawn(definition("skeleton", 5, c.money), 100, c.y);
        // Setting the flag by hand spares the walk to the wall; the score depends on it at the
        // moment of death.
        e->settings->isAttacking = c.attacking;
        HitRecord kill;
        kill.amount = 1000;
        kill.type = ElementCode::regular;
        EXPECT_TRUE(e->hit(kill));
        EXPECT_EQ(hud->money, c.money) << c.y;
        EXPECT_EQ(hud->score, c.score) << c.y;
        // The enemy is still in the layer, so being dead, not being removed, is what turns away
        // the second hit and the second death.
        EXPECT_FALSE(e->hit(kill)) << "a dead enemy takes no second hit";
        EXPECT_FALSE(e->death());
        EXPECT_EQ(hud->money, c.money) << "no double reward";
        e->removeEnemy();
    }
}

TEST_F(EnemyLife, ASummonedEnemyPaysNothingButItsKillIsCounted) {
    EnemyPtr e = spawn(definition("skeleton", 5), 100, 100);
    e->settings->isSummoned = true;
    ASSERT_TRUE(e->death());
    // Waits for the death sequence to stop and then two frames more, so that the checks for no
    // drop and one counted kill come after the point where either would have happened.
    ASSERT_TRUE(until([&] { return e->currentSequence() == "death" && !e->animation->isPlaying(); }));
    frames(2);
    EXPECT_EQ(hud->money, 0);
    EXPECT_EQ(hud->score, 0);
    EXPECT_TRUE(controller->drops.empty());
    EXPECT_EQ(statistics.number("monsterKills_skeleton"), 1);
}

TEST_F(EnemyLife, AsksForTheDropAtDeathFrameTwoAndFadesOutAfterTheSequence) {
    EnemyPtr e = spawn(definition("skeleton", 5, 30), 120, 200);
    ASSERT_TRUE(e->death());
    // The loop ends in the frame in which the request arrives, so the frame number checked next is
    // exact.
    ASSERT_TRUE(until([&] { return !controller->drops.empty(); }));
    EXPECT_EQ(e->animation->frame(), 2u);
    EXPECT_EQ(controller->drops.front().money, 30);
    EXPECT_DOUBLE_EQ(controller->drops.front().x, 120);
    // The kill is counted when the sequence has ended, while the enemy is still there. It is gone
    // 1500 ms later; the extra 100 is a margin.
    ASSERT_TRUE(until([&] { return statistics.number("monstersKilled") == 1; }));
    EXPECT_TRUE(e->exists());
    ms(1000 + 500 + 100);
    EXPECT_FALSE(e->exists());
    EXPECT_EQ(controller->drops.size(), 1u);
}

TEST_F(EnemyLife, StopsAtTheWallBandAndStrikesWithCounterDamageFirst) {
    auto wall = buildWall(2500, 3);
    EnemyPtr e = spawn(definition("skeleton", 100), 160, 200);
    // The goal lies beyond the wall, so stopping there is the wall's doing and not the end of the
    // walk.
    e->goTo({160, VELMAR.spellsLine});
    ASSERT_TRUE(until([&] { return e->settings->isAttacking; }));
    const ObstacleRect r = wall->getRect();
    EXPECT_GE(e->getCoreForObstacles().bottom, r.y - r.height);
    ASSERT_TRUE(until([&] { return wall->hp() < 2500; }));
    // One blow of 10 spread by 20 %. The wait ends at the first loss, so no second blow can be in
    // the sum; red holding one entry confirms it.
    const double lost = 2500 - wall->hp();
    EXPECT_GE(lost, 8);
    EXPECT_LE(lost, 12);
    EXPECT_DOUBLE_EQ(e->settings->hp, 100 - 3) << "struck back by a type-1 hit of 3 (regular 1: no spread)";
    EXPECT_EQ(hud->red.size(), 1u);
    EXPECT_TRUE(props.wallHit);
    // The wall's hit points are kept in stats as well, and the two must stay equal.
    EXPECT_DOUBLE_EQ(stats.wallHp, wall->hp());
}

TEST_F(EnemyLife, AFlyerPassesTheWallAndCostsALife) {
    buildWall();
    std::vector<EnemyPtr> lost;
    // The callback checks the order: the enemy is taken off before the loss is reported. The
    // pointer handed over remains usable, but its settings are gone, as the last check shows.
    EnemyPtr e = spawn(definition("dragon"), 160, 200, [&](const EnemyPtr& who) {
        EXPECT_FALSE(who->exists()) << "removed before the report";
        lost.push_back(who);
    });
    e->goTo({160, VELMAR.spellsLine});
    ASSERT_TRUE(until([&] { return !lost.empty(); }));
    EXPECT_EQ(lost.front(), e);
    EXPECT_FALSE(e->settings);
}

TEST_F(EnemyLife, AFallenWallLetsTheAttackerWalkOn) {
    auto wall = buildWall(2500);
    EnemyPtr e = spawn(definition("skeleton"), 160, 200);
    e->goTo({160, VELMAR.spellsLine});
    // A set attack timer means that the enemy is waiting between two blows. The next test covers
    // the other state, a wall that falls while a blow is in progress.
    ASSERT_TRUE(until([&] { return e->attackTimer != nullptr; }));
    // Setting the hit points to 0 comes first; setProperFrame then acts on that value and makes
    // the wall inactive.
    wall->setHp(0);
    wall->setProperFrame(true);
    EXPECT_FALSE(wall->isActive);
    frames(1);
    EXPECT_TRUE(e->settings->isMoving);
    EXPECT_FALSE(e->settings->isAttacking);
    EXPECT_EQ(e->currentSequence(), "movement");
}

TEST_F(EnemyLife, AWallFallingDuringTheAttackAnimationLetsTheAttackerWalkOnAtItsEnd) {
    auto wall = buildWall(2500);
    EnemyPtr e = spawn(definition("skeleton"), 160, 200);
    e->goTo({160, VELMAR.spellsLine});
    // Frame 2 is before the blow lands, so the attack is under way when the wall falls and has
    // nothing left to hit.
    ASSERT_TRUE(until([&] { return e->isAttackAnim() && e->animation->frame() == 2; }));
    wall->setHp(0);
    wall->setProperFrame(true);
    ASSERT_TRUE(until([&] { return !e->isAttackAnim(); }, 200));
    EXPECT_TRUE(e->settings->isMoving) << "walks on when its running attack ends";
    EXPECT_EQ(e->currentSequence(), "movement");
    // This differs from the fall between two blows, where the flag is cleared.
    EXPECT_TRUE(e->settings->isAttacking) << "a later kill still scores as an attacker's";
    EXPECT_DOUBLE_EQ(wall->hp(), 0) << "its blow found no wall";
}

TEST_F(EnemyLife, AnAttackerKilledByTheCounterDamageStillLandsItsBlow) {
    auto wall = buildWall(2500, 5);
    // With 3 hit points against counter-damage of 5 the enemy dies in its own strike. The strike
    // back comes first, so the blow must not depend on the attacker still being alive.
    EnemyPtr e = spawn(definition("skeleton", 3, 10), 160, 200);
    e->goTo({160, VELMAR.spellsLine});
    ASSERT_TRUE(until([&] { return !e->isAlive(); }));
    EXPECT_LT(wall->hp(), 2500) << "the blow lands";
    EXPECT_EQ(hud->money, 10);
    EXPECT_EQ(hud->score, 5) << "killed while attacking: half its money";
    EXPECT_EQ(e->currentSequence(), "death");
    ms(3000);
    EXPECT_FALSE(e->exists());
    // The text after the check is evaluated only when the check fails, so front() isn't called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EnemyLife, SplashesOnceInItsLifeOneFrameAfterItsFirstBlow) {
    // The wall must outlast many blows, because the attack would end with it.
    auto wall = buildWall(100000);
    EnemyDefinition def = definition("knight", 100);
    def.splashArea = 200;
    EnemyPtr e = spawn(def, 160, 200);
    EnemyPtr near = spawn(definition("skeleton", 1000), 180, 330);
    e->goTo({160, VELMAR.spellsLine});
    ASSERT_TRUE(until([&] { return e->settings->splashDmgDone; }));
    // The splash comes one frame after the blow, so both take place within the same attack.
    EXPECT_EQ(e->animation->frame(), static_cast<std::size_t>(e->settings->hitFrame + 1));
    const double afterFirst = near->settings->hp;
    EXPECT_LT(afterFirst, 1000);
    // A blow costs at most 12, so a loss of more than 25 takes at least three. The neighbour's hit
    // points must not have changed in that time.
    ASSERT_TRUE(until([&] { return wall->hp() < 100000 - 25; }, 6000)) << "several more blows";
    EXPECT_DOUBLE_EQ(near->settings->hp, afterFirst);
}

TEST_F(EnemyLife, ASplashKillingSeveralHitsEachExactlyOnce) {
    EnemyDefinition def = definition("runner", 10);
    def.splashArea = 300;
    def.damage = 50;
    EnemyPtr runner = spawn(def, 160, 200);
    std::vector<EnemyPtr> victims;
    // One hit point against a splash of at least 40 means that each victim dies during the splash,
    // while the runner is still going through the enemies.
    for (int i = 0; i < 4; ++i) victims.push_back(spawn(definition("skeleton", 1), 120 + 20 * i, 220));
    runner->splashDamage();
    for (const EnemyPtr& v : victims) {
        EXPECT_FALSE(v->isAlive());
        EXPECT_LT(v->settings->hp, 0);
    }
    // Four kills counted and 4 x 10 money: a victim hit twice or left out would change one of the
    // sums.
    EXPECT_EQ(statistics.number("suicide"), 4);
    EXPECT_EQ(hud->money, 40);
}

TEST_F(EnemyLife, ASummonerCallsItsSummonsAtItsHitFrameInsteadOfABlow) {
    auto wall = buildWall(2500, 5);
    EnemyDefinition def = definition("creature", 100);
    def.enemyType = "summoner";
    def.enemyToSummon = "skeleton";
    def.enemyToSummonAmount = 3;
    struct Call {
        std::string key;
        double x, y;
    };
    std::vector<Call> calls;
    // Created directly because spawn() has no parameter for the summon callback, so position and
    // layer are set by hand.
    EnemyPtr e = Enemy::create(def, {}, [&](const std::string& key, double x, double y, float) {
        calls.push_back({key, x, y});
    });
    ASSERT_TRUE(e);
    // Close to the left edge on purpose: the summons' places are whole numbers spread around the
    // summoner, and here they must not fall below 0.
    e->x = 20;
    e->y = 200;
    game->enemiesGroup->insert(e);
    e->goTo({20, VELMAR.spellsLine});
    ASSERT_TRUE(until([&] { return !calls.empty(); }));
    EXPECT_EQ(e->animation->frame(), static_cast<std::size_t>(e->settings->hitFrame));
    // All three calls have arrived when the wait ends, so they are made in the same frame.
    ASSERT_EQ(calls.size(), 3u);
    for (const Call& c : calls) {
        EXPECT_EQ(c.key, "skeleton");
        EXPECT_GE(c.x, 0);
        EXPECT_LE(c.x, 70);
        EXPECT_EQ(c.x, std::floor(c.x));
        EXPECT_DOUBLE_EQ(c.y, e->y + e->contentHeight() / 2);
    }
    // The wall would strike back with 5, so unchanged hit points on both sides show that summoning
    // replaces the whole exchange.
    EXPECT_DOUBLE_EQ(wall->hp(), 2500) << "no blow";
    EXPECT_DOUBLE_EQ(e->settings->hp, 100) << "a summoner is not struck back";
}

TEST_F(EnemyLife, TheRunnerIsNoLongerAliveFromFrameTwoAndIsNotStruckBack) {
    auto wall = buildWall(2500, 5);
    EnemyPtr e = spawn(definition("runner", 10), 160, 250);
    e->goTo({160, VELMAR.spellsLine});
    // The settings are checked first because they are released when an enemy is removed, and the
    // runner removes itself after its attack.
    ASSERT_TRUE(until([&] { return e->settings && e->isAttackAnim() && e->animation->frame() >= 2; }));
    EXPECT_FALSE(e->isAlive());
    ASSERT_TRUE(until([&] { return wall->hp() < 2500; }));
    // It still has its 10 hit points although isAlive() is false: the runner ends through its
    // attack, not through damage, and so pays no money and asks for no drop.
    EXPECT_DOUBLE_EQ(e->settings->hp, 10);
    ASSERT_TRUE(until([&] { return !e->exists(); }));
    EXPECT_EQ(hud->money, 0);
    EXPECT_TRUE(controller->drops.empty());
}

TEST_F(EnemyLife, RemovingAnEnemyHeldFromOutsideLeavesNoActionBehind) {
    EnemyPtr a = spawn(definition("skeleton", 1000), 100, 200);
    EnemyPtr b = spawn(definition("skeleton", 1000), 130, 200);
    // The bolt links both enemies, and the poison adds a deferral and a timer, so b is removed
    // with several actions still pending.
    auto bolt = newLightning(ChainSource{a, {a->x, a->y}}, b, 3, {0.1, 0.1, 0.1}, 100, 1, 1);
    ASSERT_TRUE(bolt);
    HitRecord h;
    h.amount = 1;
    h.type = ElementCode::regular;
    StatusHit poison;
    poison.dmg = 50;
    poison.tickTime = 2000;
    poison.slow.speed = 0.5;
    b->poisonHit(poison); // leaves a 1 ms deferral and a tick timer
    // Doesn't keep the enemy alive; it only tells afterwards whether the object still exists.
    EnemyRef held = b;
    b->removeEnemy();
    // A second removal must do nothing, and so must the calls that follow on an enemy that is
    // already gone but still held by a pointer.
    b->removeEnemy();
    EXPECT_FALSE(b->hit(h));
    b->goTo({0, 0});
    b->freezeEnemy(100);
    b->moveAfterShock(100);
    b.reset();
    // Runs past the poison's 2000 ms, so anything left pending would fire now and show up as an
    // error.
    ms(3000);
    EXPECT_FALSE(held.lock() && held.lock()->exists());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(EnemyLife, SuspendReleasesAndRestoresTheSprite) {
    EnemyPtr e = spawn(definition("skeleton"), 100, 200);
    e->goTo({100, VELMAR.spellsLine});
    frames(10);
    const std::size_t frame = e->animation->frame();
    // The sprite is exchanged while the battle is paused, so the animation can't move on between
    // the two readings of its frame.
    game->pause();
    e->removeAnimation();
    EXPECT_FALSE(e->animation);
    e->restoreAnimation();
    ASSERT_TRUE(e->animation);
    frames(1);
    // The restored sprite is a new object and must take up the old frame. After resuming, the
    // growing y shows that the walk survived the exchange.
    EXPECT_EQ(e->animation->frame(), frame);
    game->resume();
    const float y = e->y;
    frames(10);
    EXPECT_GT(e->y, y);
}

TEST_F(EnemyLife, APauseAtTheWallKeepsTheAttackerThere) {
    buildWall();
    EnemyPtr e = spawn(definition("skeleton"), 160, 200);
    e->goTo({160, VELMAR.spellsLine});
    // The enemy's goal is still beyond the wall. If resuming restarted the walk, y would grow
    // during the 30 frames.
    ASSERT_TRUE(until([&] { return e->settings->isAttacking; }));
    const float y = e->y;
    game->pause();
    frames(5);
    game->resume();
    frames(30);
    EXPECT_FLOAT_EQ(e->y, y);
}

TEST_F(EnemyLife, UnsafeDataIsGuarded) {
    EnemyDefinition still = definition("skeleton");
    // No walking time can be worked out from a speed of 0, so goTo leaves the enemy standing and
    // logs an error.
    still.speed = 0;
    EnemyPtr e = spawn(still, 100, 100);
    e->goTo({100, 400});
    EXPECT_FALSE(e->settings->isMoving);
    EXPECT_FALSE(errors.empty());
    errors.clear();
    EnemyPtr dragon = spawn(definition("dragon"), 100, 100);
    dragon->settings->range = 0;
    combat::sound("dragon_attack"); // not among the loaded sounds: a logged no-op
    ms(5);
}

} // namespace
} // namespace velmar::testing
