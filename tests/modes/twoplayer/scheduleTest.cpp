// The match schedule on the manual clock: pairs, stages and a pause that shifts everything.

#include "game/foundation/tnt.hpp"
#include "game/modes/twoplayer/matchSchedule.hpp"
#include "tests/support/gameLogCapture.hpp"

#include "engine/testing/harness.hpp"

#include <gtest/gtest.h>

namespace velmar::twoplayer {
namespace {

// Runs a match schedule on a harness clock and records when each pair callback fires. A test makes
// a schedule, releases it, which sets the zero for the recorded times, and then steps frames up to
// a chosen moment. The schedule's timers run through the global tnt, which is attached to this
// harness for the length of one test.
class Schedule : public ::testing::Test {
protected:
    void SetUp() override { tnt.attach(harness.runtime().timers(), harness.runtime().tweens()); }
    // tnt outlives the fixture, so its timers are cancelled and it is detached while the harness
    // still exists.
    void TearDown() override {
        tnt.cancelAllTimers();
        tnt.cleanTimersAndTransitions();
        tnt.detach();
    }

    std::shared_ptr<MatchSchedule> make(std::vector<double> stages, std::vector<double> spawns) {
        // The callback reads releasedAt when it fires, not when it is made, so a schedule can be
        // created well before its release.
        auto schedule = MatchSchedule::create(std::move(stages), std::move(spawns), [this] {
            pairs.push_back(harness.nowMs() - releasedAt);
        });
        return schedule;
    }
    void release(const std::shared_ptr<MatchSchedule>& schedule) {
        releasedAt = harness.nowMs();
        schedule->release();
    }
    // Runs until `ms` after the release, noting the stage at each frame.
    void runUntil(double ms) {
        while (harness.nowMs() - releasedAt < ms) harness.stepFrames(1);
    }

    engine::Harness harness;
    testsupport::GameLogCapture capture;
    std::vector<double> pairs;
    double releasedAt = 0;
    static constexpr double frame = 1000.0 / 30;
    // Each timer of a chain starts in the frame its predecessor fired in: up to a frame late each.
    static constexpr double chainSlack = 3 * frame + 1;
};

// The first pair comes at 5000 + 4000 = 9000 and the second 3000 later; the last of several delays
// brings no pair.
TEST_F(Schedule, ThreeDelaysGiveTwoPairsAtTPlusAAndTPlusAPlusB) {
    auto schedule = make({5000, 20000}, {4000, 3000, 2000});
    release(schedule);
    runUntil(60000);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_NEAR(pairs[0], 9000, chainSlack);
    EXPECT_NEAR(pairs[1], 12000, chainSlack);
}

// A lone delay is the exception to the dropped last one: its pair comes at 1000 + 500 = 1500.
TEST_F(Schedule, OneDelayGivesOnePair) {
    auto schedule = make({1000, 1000}, {500});
    release(schedule);
    runUntil(20000);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_NEAR(pairs[0], 1500, chainSlack);
}

// The level reads 1 even before the first 5000 ms are over. Stage 2 follows at 5000 + 10000 =
// 15000 and stage 3 at 35000.
TEST_F(Schedule, StagesBeginOneAfterAnotherAndTheLastStays) {
    auto schedule = make({5000, 10000, 20000}, {1000, 1000});
    release(schedule);
    runUntil(4900);
    EXPECT_EQ(schedule->currentLevel(), 1);
    runUntil(14900); // stage 2 begins at T + 10000
    EXPECT_EQ(schedule->currentLevel(), 1);
    runUntil(15100);
    EXPECT_EQ(schedule->currentLevel(), 2);
    runUntil(34900);
    EXPECT_EQ(schedule->currentLevel(), 2);
    runUntil(35100);
    EXPECT_EQ(schedule->currentLevel(), 3);
    runUntil(200000);
    EXPECT_EQ(schedule->currentLevel(), 3);
}

TEST_F(Schedule, ASingleStageNeverAdvances) {
    auto schedule = make({1000}, {1000, 1000});
    release(schedule);
    runUntil(100000);
    EXPECT_EQ(schedule->currentLevel(), 1);
    EXPECT_EQ(pairs.size(), 1u);
}

// The pause falls 1000 ms into the first 4000 ms delay, and the rest of it runs after the resume.
// The shift is measured from the clock because stepping goes by whole frames.
TEST_F(Schedule, APauseShiftsThePairsAndTheStages) {
    auto schedule = make({5000, 8000}, {4000, 3000, 2000});
    release(schedule);
    runUntil(6000);
    tnt.pauseAllTimers();
    harness.stepMs(10000);
    tnt.resumeAllTimers();
    const double paused = harness.nowMs() - releasedAt - 6000;
    runUntil(60000);
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_NEAR(pairs[0], 9000 + paused, chainSlack);
    EXPECT_NEAR(pairs[1], 12000 + paused, chainSlack);
    EXPECT_EQ(schedule->currentLevel(), 2);
}

// The first pair is due at 1500 and the second at 2000, so a cancel at about 1600 leaves exactly
// one.
TEST_F(Schedule, NothingRunsBeforeTheReleaseOrAfterACancel) {
    auto schedule = make({1000, 1000}, {500, 500, 500});
    runUntil(10000);
    EXPECT_TRUE(pairs.empty());
    release(schedule);
    runUntil(1600);
    schedule->cancel();
    runUntil(20000);
    EXPECT_EQ(pairs.size(), 1u);
}

} // namespace
} // namespace velmar::twoplayer
