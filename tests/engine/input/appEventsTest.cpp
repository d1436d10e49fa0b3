/*
 * Checks that key events pass through the listeners in the order they were added until one returns
 * true, and that suspend and resume listeners run once per change of state.
 */
#include "engine/input/appEvents.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AppEvents;
using engine::KeyEvent;
using engine::KeyPhase;

TEST(AppEvents, BackKeyConsumedByTheFirstListenerThatTakesIt) {
    AppEvents events;
    std::vector<std::string> seen;
    events.addKeyListener([&](const KeyEvent& e) {
        seen.push_back(std::string("first:") + e.phaseName() + ":" + e.keyName);
        // Taking "back" ends the round, so the second listener logs nothing for it; "a" is refused
        // here and reaches both.
        return e.keyName == "back";
    });
    events.addKeyListener([&](const KeyEvent& e) {
        seen.push_back("second:" + e.keyName);
        return false;
    });
    EXPECT_TRUE(events.key({KeyPhase::Down, "back"}));
    EXPECT_FALSE(events.key({KeyPhase::Down, "a"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"first:down:back", "first:down:a", "second:a"}));
}

TEST(AppEvents, SuspendAndResumeComeInPairs) {
    AppEvents events;
    int suspends = 0;
    int resumes = 0;
    events.addSuspendListener([&] { ++suspends; });
    events.addResumeListener([&] { ++resumes; });
    // An unpaired resume must not reach the listeners either, or the resume count at the end would
    // be 2.
    EXPECT_FALSE(events.resume()); // not suspended
    EXPECT_TRUE(events.suspend());
    EXPECT_FALSE(events.suspend()); // minimise after the lifecycle event: once
    EXPECT_TRUE(events.isSuspended());
    EXPECT_TRUE(events.resume());
    EXPECT_EQ(suspends, 1);
    EXPECT_EQ(resumes, 1);
}

} // namespace
