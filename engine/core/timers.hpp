#pragma once
// Engine timers on a Clock: a delay and a repeat count (0 = endless); cancel, pause and resume by id or
// by pause group. update() fires what is due; a timer fires at most once per update, and its next due
// time counts from its previous due time, so timers do not drift. A paused timer keeps the time it had
// left; one cancelled or paused by an earlier callback of the same update does not fire in it.

#include "engine/core/clock.hpp"
#include "engine/core/pauseGroup.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {

using TimerId = std::uint64_t;

class TimerService {
public:
    explicit TimerService(const Clock& clock) : clock_(clock) {}

    // Calls `fire` every delayMs, `count` times (0 = endless; below 0 too). delayMs below 0 counts as 0.
    TimerId start(double delayMs, std::function<void()> fire, int count = 1, PauseGroup group = noPauseGroup);
    // Stops a timer; unknown or finished ids are ignored. Safe from inside its own callback.
    void cancel(TimerId id);
    // Started and neither finished nor cancelled (a paused timer is active).
    bool isActive(TimerId id) const;
    // Holds a timer with the time it has left to its next fire; unknown, finished or paused ids are ignored.
    void pause(TimerId id);
    // Goes on with the time that was left; does nothing unless paused.
    void resume(TimerId id);
    bool isPaused(TimerId id) const;
    // Ms to the next fire (held while paused); none for an unknown or finished id.
    std::optional<double> remainingMs(TimerId id) const;

    // A group no timer is in yet.
    PauseGroup newGroup() { return nextGroup_++; }
    // Moves a timer into a group (noPauseGroup: out of every group).
    void setGroup(TimerId id, PauseGroup group);
    // Pauses the group's timers that run now; timers started in it later run.
    void pauseGroup(PauseGroup group);
    // Resumes every paused timer of the group.
    void resumeGroup(PauseGroup group);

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
        PauseGroup group;
        bool cancelled = false;
        bool paused = false;
        double leftMs = 0.0; // while paused: dueMs - the time of the pause (below 0 when it was overdue)
    };
    Entry* find(TimerId id);
    const Entry* find(TimerId id) const;
    static void hold(Entry& entry, double now);
    static void release(Entry& entry, double now);
    void compact();
    const Clock& clock_;
    std::vector<Entry> entries_;
    TimerId nextId_ = 1;
    PauseGroup nextGroup_ = noPauseGroup + 1;
    bool updating_ = false;
};

} // namespace engine
