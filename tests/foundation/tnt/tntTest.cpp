/*
 * Exercises a registry of pausable timers and tween transitions against a clock that the tests
 * move by hand, so a tick or completion can be expected at an exact millisecond. The fixture
 * attaches the registry to the stepper's timer and tween services. A test then creates records
 * through the registry, advances the clock with run() and compares what the callbacks recorded.
 * Time adds up within a test, so expected times count from the test's start unless a start time is
 * subtracted. The transition tests reuse this set-up and add a display object as the target to
 * animate.
 */
#include "game/foundation/tnt.hpp"

#include "engine/core/timers.hpp"
#include "engine/core/tweens.hpp"
#include "engine/display/displayObject.hpp"

#include "tests/support/clockStepper.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using velmar::TimerEvent;
using velmar::TransitionParams;

// A registry on its own services, driven by a manual clock in 1 ms frames.
class TntTest : public ::testing::Test {
protected:
    // Attaching has to come before the first newTimer or newTransition: a registry without
    // services hands out records that are not registered and do not tick.
    TntTest() { registry.attach(timers, tweens); }

    void run(double ms) { stepper.run(ms); }
    double now() const { return stepper.now(); }

public:
    // Public because expectTicks, a free function outside the fixture, names this type.
    struct Tick {
        double at;
        int count;
    };

protected:
    // A callback that records when it ticked and the event's count.
    velmar::TimerCallback recorder(std::vector<Tick>& ticks) {
        // The vector is held by reference, so it has to outlive each tick of the timer. The time
        // is read when the callback runs, not when the recorder is made.
        return [this, &ticks](const TimerEvent& e) { ticks.push_back({now(), e.count}); };
    }

    // Declaration order matters here: the two references below bind to members of the stepper, and
    // the registry, declared last, is destroyed before the services it is attached to.
    test_support::ClockStepper stepper{1};
    engine::TimerService& timers = stepper.timers;
    engine::TweenService& tweens = stepper.tweens;
    velmar::Tnt registry;
};

void expectTicks(const std::vector<TntTest::Tick>& ticks, const std::vector<std::pair<double, int>>& expected) {
    // A failed ASSERT returns from this helper and the calling test goes on. It also keeps the
    // loop below from indexing past the end of the shorter list.
    ASSERT_EQ(ticks.size(), expected.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_DOUBLE_EQ(ticks[i].at, expected[i].first) << "tick " << i;
        EXPECT_EQ(ticks[i].count, expected[i].second) << "tick " << i;
    }
}

// ---- timers ----

TEST_F(TntTest, FiniteTimersTickOnTimeWithZeroBasedCountsAndThenLeave) {
    struct Case {
        double duration;
        int count;
        std::vector<std::pair<double, int>> ticks;
    };
    // A finite timer numbers its ticks from zero, so a count of 3 gives 0, 1 and 2.
    const std::vector<Case> cases = {
        {500, 1, {{500, 0}}},
        {400, 3, {{400, 0}, {800, 1}, {1200, 2}}},
    };
    for (const auto& c : cases) {
        std::vector<Tick> ticks;
        // The clock is not reset between cases. The first case uses up 1000 ms, so the second
        // timer's first tick comes at 1400 and becomes 400 once this start is subtracted.
        const double begin = now();
        auto timer = registry.newTimer(c.duration, recorder(ticks), c.count);
        EXPECT_TRUE(timer->isRegistered());
        // The extra 500 ms leaves room for a surplus tick to show up: with 400 ms and 3 ticks the
        // run lasts 1700 ms, and a fourth tick would fall at 1600.
        run(c.duration * c.count + 500);
        for (auto& t : ticks) t.at -= begin;
        expectTicks(ticks, c.ticks);
        EXPECT_FALSE(timer->isRegistered());
        EXPECT_TRUE(registry.timers().empty());
    }
}

TEST_F(TntTest, TimerWithoutCountTicksOnce) {
    int ticks = 0;
    registry.newTimer(500, [&] { ++ticks; });
    // One frame short of the due time, which shows that the tick does not come early.
    run(499);
    EXPECT_EQ(ticks, 0);
    run(2000);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TntTest, EndlessTimerTicksWithCountZeroUntilCancelled) {
    std::vector<Tick> ticks;
    // A count of 0 makes the timer endless. Its events then carry count 0 each time and its
    // counter stays at 0, so a callback cannot number the ticks of such a timer from the event.
    auto timer = registry.newTimer(100, recorder(ticks), 0, "pulse");
    EXPECT_TRUE(timer->isInfinite);
    // Stops halfway between the fourth tick and the one due at 500, so the cancel below clearly
    // falls before a pending tick.
    run(450);
    expectTicks(ticks, {{100, 0}, {200, 0}, {300, 0}, {400, 0}});
    EXPECT_EQ(timer->counter, 0);
    timer->cancel();
    run(500);
    EXPECT_EQ(ticks.size(), 4u);
    EXPECT_FALSE(timer->isRegistered());
}

TEST_F(TntTest, TickEventCarriesNameAndUserData) {
    std::optional<std::string> name;
    int wave = 0;
    // The any_cast needs the exact stored type: the literal 7 is stored as an int, and a cast to
    // another type would throw.
    registry.newTimer(
        10, [&](const TimerEvent& e) { name = e.name, wave = std::any_cast<int>(e.userData); }, 1, "wave", 7);
    run(10);
    EXPECT_EQ(name, "wave");
    EXPECT_EQ(wave, 7);
}

// Paused at 300, the timer has 700 ms left. Resumed at 5300 it ticks at 6000, and from there the
// full 1000 ms interval applies again, giving 7000 and 8000.
TEST_F(TntTest, PausedTimerGoesOnWithTheTimeItHadLeft) {
    std::vector<Tick> ticks;
    auto timer = registry.newTimer(1000, recorder(ticks), 3);
    run(300);
    timer->pause();
    EXPECT_TRUE(timer->paused);
    EXPECT_DOUBLE_EQ(timer->remainingTime, 700);
    EXPECT_DOUBLE_EQ(timer->pausingTime, 300);
    run(5000);
    EXPECT_TRUE(ticks.empty());
    timer->resume();
    run(3000);
    expectTicks(ticks, {{6000, 0}, {7000, 1}, {8000, 2}});
    EXPECT_FALSE(timer->isRegistered());
}

// The first pause at 200 leaves 800 ms. If the second one at 500 measured again, only 500 would be
// left. Because it is ignored, the resume at 500 leads to ticks at 1300 and 2300.
TEST_F(TntTest, SecondPauseChangesNothingAndResumeOfRunningTimerDoesNothing) {
    std::vector<Tick> ticks;
    auto timer = registry.newTimer(1000, recorder(ticks), 2);
    timer->resume(); // not paused: nothing
    run(200);
    timer->pause();
    run(300);
    timer->pause();
    EXPECT_DOUBLE_EQ(timer->remainingTime, 800);
    EXPECT_DOUBLE_EQ(timer->pausingTime, 200);
    timer->resume();
    // The timer already runs again here. A second start would show up as additional ticks in the
    // list below.
    timer->resume();
    run(2000);
    expectTicks(ticks, {{1300, 0}, {2300, 1}});
}

// The tick at 400 resets the remaining time to 400 and moves the counter to 1. The pause at 500
// then takes off just the 100 ms since that tick, leaving 300.
TEST_F(TntTest, RemainingTimeIsTheFullIntervalAgainAfterEachTick) {
    auto timer = registry.newTimer(400, [] {}, 3);
    run(400);
    EXPECT_DOUBLE_EQ(timer->remainingTime, 400);
    EXPECT_EQ(timer->counter, 1);
    run(100);
    timer->pause();
    EXPECT_DOUBLE_EQ(timer->remainingTime, 300);
}

// A resume does not use up a number. Paused at 100 with 400 ms left and resumed at 200, the timer
// ticks at 600 with count 0 and a full interval later, at 1100, with count 1.
TEST_F(TntTest, TimerPausedBeforeItsFirstTickCarriesCountZero) {
    std::vector<Tick> ticks;
    auto timer = registry.newTimer(500, recorder(ticks), 2);
    run(100);
    timer->pause();
    run(100);
    timer->resume();
    run(1000);
    expectTicks(ticks, {{600, 0}, {1100, 1}});
}

TEST_F(TntTest, CallbackThatCancelsItsOwnTimerGetsNoFurtherTick) {
    int ticks = 0;
    // Declared before the assignment so that the callback can capture the variable by reference
    // and reach the record once newTimer has returned it.
    std::shared_ptr<velmar::ManagedTimer> timer;
    timer = registry.newTimer(100, [&] {
        if (++ticks == 2) timer->cancel();
    }, 5);
    run(1000);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(timer->isRegistered());
    // Cancelling also empties the stored callback, even when the cancel comes from inside that
    // callback.
    EXPECT_FALSE(static_cast<bool>(timer->callback));
}

// The first tick after a resume comes from a one-shot, and the repeating interval has to follow
// it. A pause made inside that tick must win over the follow-up: the timer stays silent from 100
// to 550, and the next resume starts a whole interval, so it ticks at 650.
TEST_F(TntTest, CallbackThatPausesItsOwnTimerAfterAResumeWaitsForTheNextResume) {
    std::vector<Tick> ticks;
    std::shared_ptr<velmar::ManagedTimer> timer;
    timer = registry.newTimer(100, [&](const TimerEvent& e) {
        ticks.push_back({now(), e.count});
        timer->pause();
    }, 0);
    run(50);
    timer->pause();
    timer->resume(); // one-shot of the 50 ms left
    run(500);
    expectTicks(ticks, {{100, 0}});
    EXPECT_TRUE(timer->paused);
    timer->resume();
    run(150);
    expectTicks(ticks, {{100, 0}, {650, 0}});
}

TEST_F(TntTest, ResumedTimerWhoseTicksAreDoneIsCancelled) {
    int ticks = 0;
    std::shared_ptr<velmar::ManagedTimer> timer;
    timer = registry.newTimer(100, [&] {
        ++ticks;
        // The record is paused while its last tick is still being handled. The end of the tick
        // cancels it all the same, so the later resume finds nothing to restart.
        timer->pause(); // last tick pauses; the tick then cancels it
    }, 1);
    run(200);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer->isRegistered());
    timer->resume();
    run(500);
    EXPECT_EQ(ticks, 1);
}

// The name is compared as a whole: "recovery" begins with "recover" but survives, as does the
// unnamed timer. Both timers that share the name go, which leaves two of the four.
TEST_F(TntTest, CancelByNameReachesExactlyThatName) {
    int recover = 0, other = 0;
    registry.newTimer(100, [&] { ++recover; }, 1, "recover");
    registry.newTimer(100, [&] { ++other; }, 1, "recovery");
    registry.newTimer(100, [&] { ++other; });
    registry.newTimer(100, [&] { ++recover; }, 1, "recover");
    registry.cancelAllTimersWithName("recover");
    EXPECT_EQ(registry.timers().size(), 2u);
    run(200);
    EXPECT_EQ(recover, 0);
    EXPECT_EQ(other, 2);
}

// The bulk pause at 40 leaves the early timer 60 ms. It is not a lasting state of the registry, so
// the timer made right after it ticks at 140. The bulk resume at 240 lets the early one tick at
// 300.
TEST_F(TntTest, BulkPauseAndResumeActOnTheRegisteredTimersOnly) {
    std::vector<Tick> early, late;
    registry.newTimer(100, recorder(early), 1);
    run(40);
    registry.pauseAllTimers();
    registry.newTimer(100, recorder(late), 1); // made during the pause: runs normally
    run(200);
    EXPECT_TRUE(early.empty());
    ASSERT_EQ(late.size(), 1u);
    EXPECT_DOUBLE_EQ(late[0].at, 140);
    registry.resumeAllTimers();
    run(100);
    ASSERT_EQ(early.size(), 1u);
    EXPECT_DOUBLE_EQ(early[0].at, 300);
}

// The bulk pauses go through the registry's own records, not through the engine services as a
// whole. Stopping the services instead would also freeze the plain delay and the tween started
// directly on them here.
TEST_F(TntTest, PauseOfAllLeavesTheEngineDelaysAndTweensMadeOutsideTheRegistryRunning) {
    int registered = 0, plain = 0;
    registry.newTimer(100, [&] { ++registered; });
    timers.start(100, [&] { ++plain; }); // a plain engine delay, as the start-up's
    auto panel = engine::Group::create();
    engine::TweenParams fling; // a scroll view's own animation
    fling.timeMs = 100;
    fling.to = {{engine::Property::Y, -50}};
    tweens.start(panel, fling);
    registry.pauseAllTimers();
    registry.pauseAllTransitions();
    run(200);
    EXPECT_EQ(registered, 0);
    EXPECT_EQ(plain, 1);
    EXPECT_FLOAT_EQ(panel->y, -50);
    registry.resumeAllTimers();
    run(100);
    EXPECT_EQ(registered, 1);
}

TEST_F(TntTest, CancelAllTimersCallsNoCallbackAndEmptiesTheList) {
    int ticks = 0;
    // Endless timers of 10 to 50 ms, so a single one left running would tick several times in the
    // 200 ms below.
    for (int i = 0; i < 5; ++i) registry.newTimer(10 * (i + 1), [&] { ++ticks; }, 0);
    registry.cancelAllTimers();
    EXPECT_TRUE(registry.timers().empty());
    run(200);
    EXPECT_EQ(ticks, 0);
}

// The registry's speed is taken over by the new timer and multiplies its interval: 100 ms at speed
// 2 means ticks at 200 and 400.
TEST_F(TntTest, SpeedOfTheRegistryStretchesNewTimers) {
    registry.speed = 2;
    std::vector<Tick> ticks;
    auto timer = registry.newTimer(100, recorder(ticks), 2);
    EXPECT_DOUBLE_EQ(timer->speed, 2);
    run(500);
    expectTicks(ticks, {{200, 0}, {400, 1}});
}

// Cleaning empties the registry's list without stopping what runs. The bulk pause therefore finds
// no record, and the timer ticks at 100, 200 and 300 within the 350 ms.
TEST_F(TntTest, CleanedTimersStillTickButBulkOperationsNoLongerReachThem) {
    int ticks = 0;
    auto timer = registry.newTimer(100, [&] { ++ticks; }, 0);
    registry.cleanTimersAndTransitions();
    EXPECT_TRUE(registry.timers().empty());
    timer.reset(); // the running engine timer keeps the record alive
    registry.pauseAllTimers();
    run(350);
    EXPECT_EQ(ticks, 3);
}

// The resume runs the 50 ms that were left and ticks once. No repeating interval follows for a
// record that the registry has dropped, although the timer was created endless.
TEST_F(TntTest, CleanedTimerResumedOnItsOwnTicksOnceMoreAndStops) {
    int ticks = 0;
    auto timer = registry.newTimer(100, [&] { ++ticks; }, 0);
    run(50);
    timer->pause();
    registry.cleanTimersAndTransitions();
    timer->resume();
    run(1000);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TntTest, UnattachedRegistryMakesInertRecords) {
    velmar::Tnt loose;
    int ticks = 0;
    auto timer = loose.newTimer(10, [&] { ++ticks; });
    EXPECT_FALSE(timer->isRegistered());
    run(100);
    EXPECT_EQ(ticks, 0);
}

// ---- transitions ----

class TntTransitionTest : public TntTest {
protected:
    std::shared_ptr<engine::Group> object = engine::Group::create();
};

// At the pause 400 of 1000 ms have elapsed. The 600 ms left are multiplied by the record's speed
// on resume, so speed 2 ends the tween after 1200 ms.
TEST_F(TntTransitionTest, PausedTransitionEndsWithItsRemainingTimeTimesItsSpeed) {
    struct Case {
        double speed;
        double endsAfterResume;
    };
    for (const auto& c : {Case{1, 600}, Case{2, 1200}}) {
        object->x = 0;
        int completions = 0;
        double completedAt = -1;
        TransitionParams params;
        params.time = 1000;
        params.x = 100;
        params.onComplete = [&](engine::DisplayObject&) { ++completions, completedAt = now(); };
        auto t = registry.newTransition(object, params);
        const double begin = now();
        run(400);
        t->pause();
        EXPECT_TRUE(t->paused);
        ASSERT_TRUE(t->elapsed);
        EXPECT_DOUBLE_EQ(*t->elapsed, 400);
        const float pausedAt = object->x;
        run(1000);
        EXPECT_FLOAT_EQ(object->x, pausedAt);
        t->speed = c.speed;
        const double resumedAt = now();
        t->resume();
        // The start is moved back as if the tween had been running at the new speed all along: at
        // speed 2, 400 ms elapsed become 800 ms before the resume.
        EXPECT_DOUBLE_EQ(t->start, resumedAt - 400 * c.speed);
        // Runs to one frame before the expected end, so this check and the next pin the completion
        // to a single millisecond.
        run(c.endsAfterResume - 1);
        EXPECT_EQ(completions, 0) << "speed " << c.speed;
        run(1);
        EXPECT_EQ(completions, 1) << "speed " << c.speed;
        EXPECT_DOUBLE_EQ(completedAt - resumedAt, c.endsAfterResume);
        EXPECT_FLOAT_EQ(object->x, 100);
        EXPECT_FALSE(t->isRegistered());
        // Long enough for the original tween, had it survived the pause, to complete a second
        // time.
        run(2000);
        EXPECT_EQ(completions, 1);
        (void)begin;
    }
}

// A resume builds the rest of the tween from the record's params, so edits made during the pause
// set the new end values. The 250 ms that remain fit in the 300 ms run.
TEST_F(TntTransitionTest, TargetValuesChangedWhilePausedAreWhereTheTweenEnds) {
    TransitionParams params;
    params.time = 500;
    params.x = 100;
    params.y = 50;
    auto t = registry.newTransition(object, params);
    run(250);
    t->pause();
    t->params.x = -40;
    t->params.y = 200;
    t->resume();
    run(300);
    EXPECT_FLOAT_EQ(object->x, -40);
    EXPECT_FLOAT_EQ(object->y, 200);
    EXPECT_TRUE(registry.transitions().empty());
}

// Goes through three ways to end: cancelled while running, cancelled while paused, and completed.
// After each of them a resume must not bring the tween back, and one shared counter shows that
// just the last transition completes.
TEST_F(TntTransitionTest, CancelNeverCompletesAndEndedTransitionsIgnorePauseAndResume) {
    int completions = 0;
    TransitionParams params;
    params.time = 200;
    params.alpha = 0;
    params.onComplete = [&](engine::DisplayObject&) { ++completions; };

    auto cancelled = registry.newTransition(object, params);
    run(100);
    cancelled->cancel();
    cancelled->pause();
    cancelled->resume();
    run(500);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(cancelled->isRegistered());
    // A pause on an ended record is ignored altogether, so the flag stays false too.
    EXPECT_FALSE(cancelled->paused);

    auto pausedThenCancelled = registry.newTransition(object, params);
    run(50);
    pausedThenCancelled->pause();
    pausedThenCancelled->cancel();
    pausedThenCancelled->resume();
    run(500);
    EXPECT_EQ(completions, 0);

    auto finished = registry.newTransition(object, params);
    run(300);
    EXPECT_EQ(completions, 1);
    finished->pause();
    EXPECT_FALSE(finished->paused);
    finished->resume();
    run(500);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(registry.transitions().empty());
}

TEST_F(TntTransitionTest, CompletionPutsNameAndUserDataOnTheTargetFirst) {
    std::string seenName;
    int seenData = 0;
    TransitionParams params;
    params.time = 100;
    params.xScale = 2;
    // The name and user data given to newTransition are written onto the target before this runs,
    // which lets the callback read them from the object it receives. The lookup gives a pointer,
    // so it is tested before use.
    params.onComplete = [&](engine::DisplayObject& o) {
        seenName = o.name;
        if (const auto* data = velmar::transitionUserData(o)) seenData = std::any_cast<int>(*data);
    };
    registry.newTransition(object, params, "cardTransition", 42);
    run(100);
    EXPECT_EQ(seenName, "cardTransition");
    EXPECT_EQ(seenData, 42);
    EXPECT_EQ(object->name, "cardTransition");
}

// With delta set, the target value is a change and not an end point. The resume applies the full
// 360 again from where the object stands: about 180 at the pause, so about 540 at the end and not
// 360.
TEST_F(TntTransitionTest, RelativeTweenAppliesItsWholeChangeAgainAfterResume) {
    TransitionParams params;
    params.time = 1000;
    params.rotation = 360;
    params.delta = true;
    auto t = registry.newTransition(object, params);
    run(500);
    t->pause();
    const float at = object->rotation;
    EXPECT_NEAR(at, 180, 1);
    t->resume();
    run(500);
    EXPECT_FLOAT_EQ(object->rotation, at + 360);
}

TEST_F(TntTransitionTest, BulkOperationsOnTransitionsCallNoCompletion) {
    int completions = 0;
    TransitionParams params;
    params.time = 300;
    params.x = 10;
    params.onComplete = [&](engine::DisplayObject&) { ++completions; };
    auto other = engine::Group::create();
    registry.newTransition(object, params, "fade");
    registry.newTransition(other, params, "move");
    run(100);
    registry.pauseAllTransitions();
    run(1000);
    EXPECT_EQ(completions, 0);
    // Cancelling by name reaches a paused transition as well. The one left over has 200 of its 300
    // ms to go, hence the steps of 199 and 1 after the resume.
    registry.cancelAllTransitionsWithName("fade");
    EXPECT_EQ(registry.transitions().size(), 1u);
    registry.resumeAllTransitions();
    run(199);
    EXPECT_EQ(completions, 0);
    run(1);
    EXPECT_EQ(completions, 1);
    registry.newTransition(object, params);
    registry.cancelAllTransitions();
    run(500);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(registry.transitions().empty());
}

TEST_F(TntTransitionTest, CleanedTransitionStillCompletesButPauseAllNoLongerStopsIt) {
    int completions = 0;
    TransitionParams params;
    params.time = 300;
    params.x = 10;
    params.onComplete = [&](engine::DisplayObject&) { ++completions; };
    auto t = registry.newTransition(object, params);
    // Present so that the clean has an entry to remove from both lists.
    registry.newTimer(1000, [] {});
    registry.cleanTimersAndTransitions();
    EXPECT_TRUE(registry.transitions().empty());
    EXPECT_TRUE(registry.timers().empty());
    // Gives up the test's own handle: the running tween must still complete without it and without
    // an entry in the registry.
    t.reset();
    registry.pauseAllTransitions();
    run(300);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(object->x, 10);
}

// After its target is removed, the transition cannot be paused. The bulk pause takes it off the
// list instead of marking it paused.
TEST_F(TntTransitionTest, TransitionOfARemovedObjectLeavesAtItsNextPause) {
    auto parent = engine::Group::create();
    parent->insert(object);
    TransitionParams params;
    params.time = 300;
    params.x = 10;
    auto t = registry.newTransition(object, params);
    object->removeSelf();
    run(400);
    registry.pauseAllTransitions();
    EXPECT_TRUE(registry.transitions().empty());
    EXPECT_FALSE(t->paused);
}

// Two walks ending in one frame: the first arrival may end the battle and stop everything else.
TEST_F(TntTransitionTest, CancelFromACompletionStopsTheTransitionsEndingInTheSameFrame) {
    struct Case {
        const char* name;
        std::function<void(velmar::Tnt&, velmar::ManagedTransition&)> stop; // given the second walk
        std::vector<std::string> arrivals;
    };
    const Case cases[] = {
        {"cancel all", [](velmar::Tnt& r, velmar::ManagedTransition&) { r.cancelAllTransitions(); }, {"enemy 0"}},
        {"cancel by name", [](velmar::Tnt& r, velmar::ManagedTransition&) { r.cancelAllTransitionsWithName("walk"); },
         {"enemy 0"}},
        {"cancel the second", [](velmar::Tnt&, velmar::ManagedTransition& t) { t.cancel(); }, {"enemy 0", "enemy 2"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arrived;
        std::vector<std::shared_ptr<velmar::ManagedTransition>> walks;
        std::vector<std::shared_ptr<engine::Group>> enemies;
        // Three tweens of equal length end in the same frame and complete in the order they were
        // made. The first completion acts while the other two are still due in that frame, so a
        // cancel has to hold back completions that are already pending.
        for (int i = 0; i < 3; ++i) {
            enemies.push_back(engine::Group::create());
            TransitionParams params;
            params.time = 300;
            params.y = 480;
            // The index is captured by value because it changes with the loop. The vector of walks
            // is captured by reference and is full by the time the clock moves.
            params.onComplete = [&, i](engine::DisplayObject&) {
                arrived.push_back("enemy " + std::to_string(i));
                if (i == 0) c.stop(registry, *walks[1]);
            };
            walks.push_back(registry.newTransition(enemies.back(), params, "walk"));
        }
        run(300);
        EXPECT_EQ(arrived, c.arrivals) << c.name;
        EXPECT_FALSE(walks[1]->isRegistered()) << c.name;
        EXPECT_TRUE(registry.transitions().empty()) << c.name;
        run(500);
        EXPECT_EQ(arrived, c.arrivals) << c.name;
    }
}

TEST_F(TntTransitionTest, TransitionPausedFromACompletionInTheSameFrameCompletesAfterItsResume) {
    struct Case {
        const char* name;
        std::function<void(velmar::Tnt&, velmar::ManagedTransition&)> pause;
        std::function<void(velmar::Tnt&, velmar::ManagedTransition&)> resume;
    };
    const Case cases[] = {
        {"all", [](velmar::Tnt& r, velmar::ManagedTransition&) { r.pauseAllTransitions(); },
         [](velmar::Tnt& r, velmar::ManagedTransition&) { r.resumeAllTransitions(); }},
        {"the record", [](velmar::Tnt&, velmar::ManagedTransition& t) { t.pause(); },
         [](velmar::Tnt&, velmar::ManagedTransition& t) { t.resume(); }},
    };
    for (const auto& c : cases) {
        auto other = engine::Group::create();
        // The previous case left this object at 480. Resetting it gives the first tween a distance
        // to cover again.
        object->y = 0;
        int firstDone = 0, secondDone = 0;
        std::shared_ptr<velmar::ManagedTransition> second;
        TransitionParams params;
        params.time = 300;
        params.y = 480;
        params.onComplete = [&](engine::DisplayObject&) {
            ++firstDone;
            // By now the second tween has reached its full time in this same frame but has not
            // completed yet. The pause has to hold its completion back without losing it.
            c.pause(registry, *second);
        };
        registry.newTransition(object, params);
        params.onComplete = [&](engine::DisplayObject& o) {
            ++secondDone;
            EXPECT_FLOAT_EQ(o.y, 480);
        };
        second = registry.newTransition(other, params);
        run(300);
        EXPECT_EQ(firstDone, 1) << c.name;
        EXPECT_EQ(secondDone, 0) << c.name;
        EXPECT_TRUE(second->paused) << c.name;
        EXPECT_TRUE(second->isRegistered()) << c.name;
        ASSERT_TRUE(second->elapsed) << c.name;
        // The whole duration has elapsed, so nothing is left to animate and the resume needs a
        // single 1 ms frame to deliver the completion.
        EXPECT_DOUBLE_EQ(*second->elapsed, 300) << c.name;
        run(1000);
        EXPECT_EQ(secondDone, 0) << c.name;
        c.resume(registry, *second);
        run(1);
        EXPECT_EQ(secondDone, 1) << c.name;
        EXPECT_FALSE(second->isRegistered()) << c.name;
        run(500);
        // The bulk resume must not bring back the first transition, which was completing when the
        // bulk pause ran.
        EXPECT_EQ(firstDone, 1) << c.name;
        EXPECT_EQ(secondDone, 1) << c.name;
    }
}

} // namespace
