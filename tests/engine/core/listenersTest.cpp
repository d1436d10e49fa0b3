/*
 * Pins down what happens when a listener list is changed while it is being dispatched, and how a
 * claim cuts a dispatch short. Listeners record their calls in a vector, so the checks cover both
 * who ran and in which order. Removal takes effect at once, also for a dispatch under way, while
 * an added listener waits for the next one.
 */
#include "engine/core/listeners.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::ListenerId;
using engine::ListenerList;

TEST(ListenerList, RemovedDuringDispatchIsNotCalledAgainAndAddedRunsNextTime) {
    ListenerList<int> list;
    std::vector<std::string> calls;
    ListenerId second = 0;
    list.add([&](int) {
        calls.push_back("first");
        // `second` is captured by reference because its id is assigned after this listener is
        // added. In the next dispatch the id is already gone, and removing it again does nothing.
        list.remove(second);
        list.add([&](int) { calls.push_back("added"); });
    });
    second = list.add([&](int) { calls.push_back("second"); });
    list.add([&](int) { calls.push_back("third"); });

    list.dispatch(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    list.dispatch(2);
    // "first" adds another listener each time; that one waits for the next dispatch too.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "added"}));
}

TEST(ListenerList, ListenerMayRemoveItselfAndStillFinishItsCall) {
    ListenerList<> list;
    int calls = 0;
    std::string captured = "kept alive while running";
    ListenerId self = 0;
    // The string is captured by value, so it lives inside the listener. Destroying the listener in
    // `remove` would leave the check below reading a dead string.
    self = list.add([&, captured] {
        list.remove(self);
        ++calls;
        EXPECT_EQ(captured, "kept alive while running");
    });
    list.dispatch();
    list.dispatch();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.size(), 0u);
}

TEST(ListenerList, NestedDispatchKeepsOrderAndRemovals) {
    ListenerList<int> list;
    std::vector<int> seen;
    ListenerId last = 0;
    list.add([&](int depth) {
        // Encodes depth and listener: 1 is the first listener in the outer dispatch, 11 the same
        // one in the nested dispatch. A removed `last` would show up as 2 or 12.
        seen.push_back(depth * 10 + 1);
        if (depth == 0) {
            list.remove(last);
            list.dispatch(1);
        }
    });
    last = list.add([&](int depth) { seen.push_back(depth * 10 + 2); });
    list.dispatch(0);
    EXPECT_EQ(seen, (std::vector<int>{1, 11}));
}

TEST(ListenerList, ClaimStopsTheRestAndIsReported) {
    ListenerList<int> list;
    std::vector<int> seen;
    // Claims values above 5, so 9 stops here, while 1 goes on to the second claimer and stops
    // there.
    list.addClaimer([&](int v) {
        seen.push_back(1);
        return v > 5;
    });
    list.addClaimer([&](int) {
        seen.push_back(2);
        return true;
    });
    list.add([&](int) { seen.push_back(3); });

    EXPECT_TRUE(list.dispatchUntilClaimed(9));
    EXPECT_EQ(seen, (std::vector<int>{1}));
    seen.clear();
    EXPECT_TRUE(list.dispatchUntilClaimed(1));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    seen.clear();
    list.dispatch(9); // a plain dispatch calls everyone
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

} // namespace
