// Arrows in flight on the manual clock: arming, which enemies an unarmed or automatic arrow may hit,
// the top-drawn enemy first, homing with an unchanged arrival time, the completion callback, and the
// shot statistics.

#include "archerFixture.hpp"

namespace velmar::testing {
namespace {

class ArrowFlight : public ArcherFixture {
protected:
    // An enemy of `kind` placed so that the vertical line x = 160 crosses its first hit rectangle at y.
    EnemyPtr onTheLine(const std::string& kind, double y, double hp = 100) {
        // The enemy's position is not the middle of its hit rectangle, so it is spawned first,
        // measured, and then moved by the difference. If the middle were at x = 165, the enemy
        // would move 5 to the left.
        EnemyPtr e = spawn(definition(kind, hp), 160, y);
        const Position p = hitPoint(e);
        e->x += static_cast<float>(160 - p.x);
        e->y += static_cast<float>(y - p.y);
        return e;
    }
    // A dead enemy counts as damaged whatever its hit points say.
    bool damaged(const EnemyPtr& e) const { return !e->isAlive() || e->settings->hp < e->settings->maxHp; }
    // Runs until the arrow is gone (or 3 s).
    void fly(const ArrowPtr& a) {
        until([&] { return a->isRemoved(); }, 100);
    }
};

// The two shots lie on either side of the limit: 150 units long and 100 units long. The walker at
// 340 stands between the short shot's start at 400 and its end at 300, so it is met on the way.
TEST_F(ArrowFlight, AShotUnder150IsArmedAtOnceAndHitsAWalker) {
    ArrowPtr longer = launch({60, 400}, {60, 250}, true);
    EXPECT_FALSE(longer->isArmed) << "exactly 150 is not shorter than 150";
    EnemyPtr walker = onTheLine("skeleton", 340);
    ArrowPtr a = launch({160, 400}, {160, 300}, true);
    EXPECT_TRUE(a->isArmed);
    fly(a);
    EXPECT_TRUE(a->hit);
    EXPECT_TRUE(damaged(walker));
}

// The flight is 300 units, so the last fifth starts after 240, at y = 160. At 0.3 units/ms a frame
// covers 10 units, so the first armed position lies between 160 and 150; the small extra allows
// for float rounding.
TEST_F(ArrowFlight, ALongTouchShotArmsForItsLastFifth) {
    ArrowPtr a = launch({160, 400}, {160, 100}, true);
    std::optional<double> armedAt;
    until([&] {
        // Only the first armed position is kept; later frames must not overwrite it.
        if (a->isArmed && !armedAt) armedAt = a->y;
        return a->isRemoved();
    }, 200);
    ASSERT_TRUE(armedAt);
    EXPECT_LE(*armedAt, 160.0 + 1e-3);
    EXPECT_GT(*armedAt, 160.0 - 0.3 * frameMs() - 1e-3) << "armed in the first frame past 240 units";
}

// An unarmed touch arrow passes over walkers but not flyers. The skeleton at 130 is met after 270
// units, when the arrow is armed; the automatic arrow needs no arming.
TEST_F(ArrowFlight, AnUnarmedTouchArrowHitsOnlyFlyersWhileAnAutomaticOneHitsAnyEnemy) {
    struct Case {
        const char* kind;
        double y;
        bool userShot;
        bool hit;
    } cases[] = {
        {"skeleton", 300, true, false}, // after 100 of 300 units: unarmed
        {"dragon", 300, true, true},
        {"skeleton", 130, true, true},  // past 240 units: armed
        {"skeleton", 300, false, true}, // automatic
    };
    for (const Case& c : cases) {
        EnemyPtr e = onTheLine(c.kind, c.y);
        ArrowPtr a = launch({160, 400}, {160, 100}, c.userShot);
        fly(a);
        EXPECT_EQ(a->hit, c.hit) << c.kind << " at " << c.y << (c.userShot ? " touch" : " automatic");
        EXPECT_EQ(damaged(e), c.hit) << c.kind << " at " << c.y;
        // The enemy must go before the next case, or it would stand in the way of the next arrow
        // on the same line.
        e->removeEnemy();
    }
}

TEST_F(ArrowFlight, TheEnemyDrawnOnTopIsHitFirst) {
    EnemyPtr below = onTheLine("skeleton", 350);
    // Same place, spawned later: it is drawn above the first, and only that order decides which
    // one is hit.
    EnemyPtr top = spawn(definition("skeleton"), below->x, below->y);
    ArrowPtr a = launch({160, 400}, {160, 300}, true);
    fly(a);
    EXPECT_TRUE(damaged(top));
    EXPECT_FALSE(damaged(below));
}

// The flight time is fixed at launch: 250 / 0.3 is about 833 ms. While the enemy lives, the goal
// moves with it but the end does not; once it dies, the goal stays where it last was.
TEST_F(ArrowFlight, AHomingArrowKeepsItsArrivalTimeAndFliesOnToTheLastGoalWhenItsEnemyDies) {
    EnemyPtr e = spawn(definition("skeleton"), 160, 150);
    e->goTo({300, 150});
    const double start = harness.nowMs();
    std::optional<double> endedAt;
    ArrowPtr a = Arrow::decorate(VELMAR.img("regular_arrow.png"), 1);
    a->speed = 0.3;
    a->damage = 10;
    a->x = 160;
    a->y = 400;
    // The enemy is set before shootTo() here and after it in the next test; the arrow follows its
    // enemy in both.
    a->enemy = e;
    game->arrowsGroup->insert(a);
    a->shootTo({160, 150}, [&] { endedAt = harness.nowMs(); });
    const double flight = 250 / 0.3;
    ms(flight / 2);
    ASSERT_FALSE(a->isRemoved());
    EXPECT_GT(e->x, 161) << "the enemy walks on";
    EXPECT_FLOAT_EQ(*a->transition->params.x, e->x) << "the flight follows it";
    e->death();
    // The goal is read right after the death, as the place the arrow must reach without hitting
    // anything.
    const Position lastGoal{*a->transition->params.x, *a->transition->params.y};
    frames(2);
    until([&] { return endedAt.has_value(); }, 100);
    ASSERT_TRUE(endedAt);
    EXPECT_NEAR(*endedAt - start, flight, frameMs() + 1);
    EXPECT_NEAR(a->x, lastGoal.x, 0.5);
    EXPECT_NEAR(a->y, lastGoal.y, 0.5);
    EXPECT_FALSE(a->hit);
}

TEST_F(ArrowFlight, AHomingArrowReachesItsWalkingEnemyByTheTimeFirstComputed) {
    EnemyPtr e = spawn(definition("skeleton"), 160, 150);
    e->goTo({300, 150});
    const double start = harness.nowMs();
    ArrowPtr a = launch({160, 400}, {160, 150}, false);
    a->enemy = e;
    std::optional<double> hitAt;
    until([&] {
        if (a->hit && !hitAt) hitAt = harness.nowMs();
        return a->isRemoved();
    }, 100);
    ASSERT_TRUE(hitAt);
    EXPECT_TRUE(damaged(e));
    // This is only an upper limit, because the hit rectangle can be met before the flight's end.
    EXPECT_LE(*hitAt - start, 250 / 0.3 + frameMs() + 1);
    EXPECT_GT(e->x, 170) << "it was hit where it walked to";
}

// A hit ends the flight early, so its callback must not run. The second arrow flies at x = 40,
// clear of the skeleton at 160, and runs its full 150 / 0.3 = 500 ms, after which the callback
// runs once.
TEST_F(ArrowFlight, TheCallbackRunsOnlyAtTheEndOfTheFlight) {
    int calls = 0;
    onTheLine("skeleton", 340);
    ArrowPtr hitOnTheWay = launch({160, 400}, {160, 300}, true, ElementCode::regular, [&] { ++calls; });
    ms(2000);
    EXPECT_TRUE(hitOnTheWay->hit);
    EXPECT_EQ(calls, 0);

    const double start = harness.nowMs();
    double endedAt = 0;
    ArrowPtr miss = launch({40, 400}, {40, 250}, true, ElementCode::regular, [&] {
        ++calls;
        endedAt = harness.nowMs();
    });
    ms(2000);
    EXPECT_FALSE(miss->hit);
    EXPECT_TRUE(miss->isRemoved());
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(endedAt - start, 150 / 0.3, frameMs() + 1);
}

// The counters start above zero so that a reset can be seen. A touch miss clears the running
// streak and levelsMaxAccuracyInRow, but not the best values.
TEST_F(ArrowFlight, TouchShotsCountAccuracyAndStreaksAutomaticOnesOnlyTheirKills) {
    statistics.statStore("arrowHitFromLastMiss", 3);
    statistics.statStore("levelsMaxAccuracyInRow", 1);
    statistics.statStore("arrowTopHitFromLastMiss", 1);
    statistics.statStore("arrowTopHitFromLastMissCurrLevel", 5);
    fly(launch({40, 400}, {40, 300}, true));
    EXPECT_EQ(statNumber("arrowHitFromLastMiss"), 0);
    EXPECT_EQ(statNumber("levelsMaxAccuracyInRow"), 0);
    EXPECT_EQ(statNumber("arrowMissOnCurrLevel"), 1);

    // A million hit points keep the enemy alive, so both arrows count as hits and neither as a
    // kill.
    EnemyPtr e = onTheLine("skeleton", 340, 1000000);
    for (int i = 0; i < 2; ++i) fly(launch({160, 400}, {160, 300}, true));
    EXPECT_EQ(statNumber("arrowHitNum"), 2);
    EXPECT_EQ(statNumber("arrowHitOnCurrLevel"), 2);
    EXPECT_EQ(statNumber("arrowHitFromLastMiss"), 2);
    // The streak of 2 beats the stored best of 1, while the level's best of 5 is higher and stays.
    EXPECT_EQ(statNumber("arrowTopHitFromLastMiss"), 2);
    EXPECT_EQ(statNumber("arrowTopHitFromLastMissCurrLevel"), 5);

    // Automatic arrows: a hit and a miss change no accuracy counter.
    fly(launch({160, 400}, {160, 300}, false));
    fly(launch({40, 400}, {40, 300}, false));
    EXPECT_EQ(statNumber("arrowHitNum"), 2);
    EXPECT_EQ(statNumber("arrowHitFromLastMiss"), 2);
    EXPECT_EQ(statNumber("arrowMissOnCurrLevel"), 1);
    EXPECT_EQ(statNumber("arrowKill"), 0);
    e->removeEnemy();

    // ... but their kills count, by element.
    onTheLine("skeleton", 340, 1);
    fly(launch({160, 400}, {160, 300}, false));
    EXPECT_EQ(statNumber("arrowKill"), 1);
    frames(1);
    // A killed enemy is still in the layer after its death, so it is cleared away before the next
    // one is placed.
    for (const EnemyPtr& dead : enemiesOfLayer()) dead->removeEnemy();
    stats.magic.fire.level = 1;
    onTheLine("skeleton", 340, 1);
    fly(launch({160, 400}, {160, 300}, false, ElementCode::fire));
    // A fire kill goes to its own counter; arrowKill stays at 1 from the regular arrow, and
    // arrowHitNum still holds only the two touch hits.
    EXPECT_EQ(statNumber("magicArrowKill_fire"), 1);
    EXPECT_EQ(statNumber("arrowKill"), 1);
    EXPECT_EQ(statNumber("arrowHitNum"), 2);
}

// An arrow taken away is neither a hit nor a miss: no callback, no statistics, and a second
// remove() does nothing. The full flight would take 300 / 0.3 = 1000 ms, so the 2000 ms wait would
// show a late ending.
TEST_F(ArrowFlight, RemovingAnArrowMidFlightEndsItQuietly) {
    int calls = 0;
    ArrowPtr a = launch({40, 400}, {40, 100}, true, ElementCode::regular, [&] { ++calls; });
    frames(3);
    a->remove();
    a->remove();
    ms(2000);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(statNumber("arrowMissOnCurrLevel"), 0);
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace velmar::testing
