/*
 * Checks when timers fire, in what order, and how cancelling and pausing affect them, also from
 * inside a callback. A manual clock feeds the service, and `step` moves it and then calls
 * `update`, where the callbacks run. Since time stands still between steps, due times can be
 * checked to the millisecond. A step of 0 gives the service another update without letting time
 * pass.
 */
#include "engine/core/timers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ManualClock;
using engine::TimerService;

struct TimersTest : ::testing::Test {
    // Declared before `timers`, which is built on it and must not outlive it.
    ManualClock clock;
    TimerService timers{clock};

    void step(double ms, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock.advance(ms);
            timers.update();
        }
    }
};

TEST_F(TimersTest, FiresAfterDelayTheGivenNumberOfTimes) {
    int fired = 0;
    const auto id = timers.start(100, [&] { ++fired; }, 3);
    step(99);
    EXPECT_EQ(fired, 0);
    step(1);
    EXPECT_EQ(fired, 1);
    // Five more due times pass, but the count of 3 allows two more fires, after which the timer is
    // gone.
    step(100, 5);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timers.isActive(id));
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TimersTest, CountZeroIsEndlessAndDueTimesDoNotDrift) {
    std::vector<double> times;
    timers.start(100, [&] { times.push_back(clock.nowMs()); }, 0);
    // Frames of 30 ms: every fire lands on the first frame at or after each 100 ms step.
    step(30, 40);
    // 40 frames of 30 ms make 1200 ms, hence 12 fires. The first comes at 120 ms and the next is
    // due at 200, not 220, so it lands on the frame at 210 instead of 240.
    ASSERT_EQ(times.size(), 12u);
    for (std::size_t i = 0; i < times.size(); ++i) {
        EXPECT_GE(times[i], 100.0 * static_cast<double>(i + 1));
        EXPECT_LT(times[i], 100.0 * static_cast<double>(i + 1) + 30.0);
    }
}

TEST_F(TimersTest, FiresAtMostOncePerUpdate) {
    int fired = 0;
    timers.start(10, [&] { ++fired; }, 0);
    // One jump passes the due times 10, 20, 30, 40 and 50. The first is served now and four remain
    // for the updates below; the next, at 60, is not reached.
    step(55);
    EXPECT_EQ(fired, 1);
    step(0, 4); // catching up, one per update
    EXPECT_EQ(fired, 5);
    step(0);
    EXPECT_EQ(fired, 5);
}

TEST_F(TimersTest, CancelFromInsideOwnCallbackStopsIt) {
    int fired = 0;
    engine::TimerId id = 0;
    // The callback reads `id` by reference, because the value is known only once `start` has
    // returned.
    id = timers.start(10, [&] {
        ++fired;
        timers.cancel(id);
    }, 0);
    step(10, 5);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timers.isActive(id));
}

TEST_F(TimersTest, CancelAnotherDueTimerFromACallbackPreventsItsFire) {
    std::vector<std::string> order;
    engine::TimerId second = 0;
    timers.start(10, [&] {
        order.push_back("first");
        // Both timers are due in this same update, so the service must notice the cancel between
        // two callbacks and not work through a fixed list.
        timers.cancel(second);
    });
    second = timers.start(10, [&] { order.push_back("second"); });
    step(10);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
}

TEST_F(TimersTest, TimerStartedInCallbackFiresNoSoonerThanNextUpdate) {
    std::vector<std::string> order;
    timers.start(10, [&] {
        order.push_back("outer");
        // With a delay of 0 the inner timer is due at once, yet it waits for the next update. A
        // callback that restarts itself this way cannot trap `update` in a loop.
        timers.start(0, [&] { order.push_back("inner"); });
    });
    step(10);
    EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
    step(0);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimersTest, DueTimersFireInDueOrderThenCreationOrder) {
    std::vector<int> order;
    timers.start(30, [&] { order.push_back(3); });
    timers.start(10, [&] { order.push_back(1); });
    timers.start(30, [&] { order.push_back(4); });
    timers.start(20, [&] { order.push_back(2); });
    // A single step makes the four due together, so the order comes from their due times; the two
    // at 30 ms keep the order they were created in.
    step(50);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(TimersTest, NegativeDelayCountsAsZeroAndUnknownCancelIsIgnored) {
    int fired = 0;
    timers.start(-50, [&] { ++fired; });
    timers.cancel(9999);
    step(0);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimersTest, PausedTimerKeepsTheTimeItHadLeft) {
    std::vector<double> times;
    const auto id = timers.start(100, [&] { times.push_back(clock.nowMs()); }, 2);
    step(30);
    timers.pause(id);
    timers.pause(id); // twice counts once
    step(500);
    EXPECT_TRUE(times.empty());
    EXPECT_TRUE(timers.isPaused(id));
    EXPECT_TRUE(timers.isActive(id));
    // 30 of the 100 ms had passed at the pause, and the 500 ms after it do not count.
    EXPECT_DOUBLE_EQ(timers.remainingMs(id).value_or(-1), 70);
    timers.resume(id);
    timers.resume(id); // not paused: nothing
    step(69);
    EXPECT_TRUE(times.empty());
    // The resume came at 530 ms with 70 left, so the first fire is at 600. The 101 steps of 1 ms
    // run from 600 to 700 and take in the second.
    step(1, 101);
    EXPECT_EQ(times, (std::vector<double>{600, 700}));
    EXPECT_FALSE(timers.isActive(id));
    EXPECT_FALSE(timers.remainingMs(id));
}

TEST_F(TimersTest, PauseAnotherDueTimerFromACallbackHoldsItUntilItsResume) {
    std::vector<std::string> order;
    engine::TimerId second = 0;
    timers.start(10, [&] {
        order.push_back("first");
        // The second timer is already due when it is held, so it has no time left and fires on the
        // first update after its resume, even with a step of 0.
        timers.pause(second);
    });
    second = timers.start(10, [&] { order.push_back("second"); });
    step(10);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    step(100);
    EXPECT_EQ(order.size(), 1u);
    timers.resume(second);
    step(0);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TimersTest, GroupPauseHoldsTheMembersRunningAtTheCallOnly) {
    std::vector<std::string> fired;
    const auto group = timers.newGroup();
    // Makes a callback that holds `fired` by reference and the name as a pointer, which is fine
    // for the string literals passed here.
    const auto record = [&](const char* name) { return [&fired, name] { fired.emplace_back(name); }; };
    timers.start(100, record("member"), 1, group);
    const auto alone = timers.start(100, record("paused alone"), 1, group);
    const auto moved = timers.start(100, record("moved out"), 1, group);
    timers.start(100, record("plain"));
    timers.setGroup(moved, engine::noPauseGroup);
    timers.pause(alone);
    step(50);
    timers.pauseGroup(group);
    timers.pauseGroup(engine::noPauseGroup); // no group: nothing
    // Joins after the group was paused and so runs on. It is due at 100 ms together with "moved
    // out" and "plain", and fires last of the three as the newest.
    timers.start(50, record("joined later"), 1, group);
    step(50);
    EXPECT_EQ(fired, (std::vector<std::string>{"moved out", "plain", "joined later"}));
    step(500);
    EXPECT_EQ(fired.size(), 3u);
    // Resumes "paused alone" as well, though it was held by its own `pause`. That was at 0 ms with
    // 100 left, against 50 left for "member", so the two fire 50 ms apart.
    timers.resumeGroup(group);
    step(49);
    EXPECT_EQ(fired.size(), 3u);
    step(1);
    EXPECT_EQ(fired.back(), "member");
    step(50); // paused on its own before the group: its own time left
    EXPECT_EQ(fired, (std::vector<std::string>{"moved out", "plain", "joined later", "member", "paused alone"}));
}

} // namespace
