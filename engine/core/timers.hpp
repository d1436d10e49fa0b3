#pragma once
// Engine timers on a Clock: a delay and a repeat count (0 = endless), cancel by id.
// update() fires what is due; a timer fires at most once per update, and its next due time
// counts from its previous due time, so timers do not drift.

#include "engine/core/clock.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

using TimerId = std::uint64_t;

class TimerService {
public:
    explicit TimerService(const Clock& clock) : clock_(clock) {}

    // Calls `fire` every delayMs, `count` times (0 = endless; below 0 too). delayMs below 0 counts as 0.
    TimerId start(double delayMs, std::function<void()> fire, int count = 1);
    // Stops a timer; unknown or finished ids are ignored. Safe from inside its own callback.
    void cancel(TimerId id);
    bool isActive(TimerId id) const;
    // Fires the due timers in due-time order (ties in creation order).
    void update();
    std::size_t activeCount() const;
    const Clock& clock() const { return clock_; }

private:
    struct Entry {
        TimerId id;
        double dueMs;
        double delayMs;
        int remaining; // 0 = endless
        std::function<void()> fire;
        bool cancelled;
    };
    void compact();
    const Clock& clock_;
    std::vector<Entry> entries_;
    TimerId nextId_ = 1;
    bool updating_ = false;
};

} // namespace engine
