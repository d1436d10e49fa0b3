// The battle's per-frame listener holder: on until stopped or dropped, and taken off only the runtime
// it was put on (a later run's runtime keeps its own listeners).

#include "game/battle/battlePlatform.hpp"

#include "engine/testing/harness.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace velmar::testing {
namespace {

class BattleFrameListenerTest : public ::testing::Test {
protected:
    void TearDown() override { uninstallBattlePlatform(); }
    engine::Harness harness;
    int calls = 0;
    engine::Runtime::FrameListener counting() {
        return [this](const engine::FrameEvent&) { ++calls; };
    }
};

TEST_F(BattleFrameListenerTest, RunsEveryFrameUntilStoppedOrDropped) {
    BattleFrameListener idle;
    EXPECT_FALSE(idle.start(counting())) << "no runtime installed";
    installBattlePlatform({&harness.runtime()});
    {
        BattleFrameListener listener;
        ASSERT_TRUE(listener.start(counting()));
        EXPECT_FALSE(listener.start(counting())) << "one listener at a time";
        harness.stepFrames(2);
        EXPECT_EQ(calls, 2);
        listener.stop();
        harness.stepFrames(1);
        EXPECT_EQ(calls, 2);
        ASSERT_TRUE(listener.start(counting()));
        harness.stepFrames(1);
        EXPECT_EQ(calls, 3);
    }
    harness.stepFrames(1);
    EXPECT_EQ(calls, 3) << "a dropped holder takes its listener off";
}

TEST_F(BattleFrameListenerTest, IsTakenOffOnlyTheRuntimeItWasPutOn) {
    installBattlePlatform({&harness.runtime()});
    std::optional<BattleFrameListener> old;
    old.emplace();
    ASSERT_TRUE(old->start([](const engine::FrameEvent&) {}));
    // A later run's runtime, whose first listener may carry the same id.
    engine::Harness later;
    installBattlePlatform({&later.runtime()});
    later.runtime().addEnterFrame(counting());
    old.reset();
    later.stepFrames(1);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace velmar::testing
