/*
 * Calls functions after a delay on the given clock, either a set number of times or without end.
 * start() only adds an entry; update() collects the entries that are due and fires them in order
 * of due time. Callbacks may change the list during that run, so a cancelled entry is at first
 * just marked, and it is erased once no update() is running.
 */
#include "engine/core/timers.hpp"

#include <algorithm>

namespace engine {

TimerId TimerService::start(double delayMs, std::function<void()> fire, int count, PauseGroup group) {
    const double delay = delayMs > 0.0 ? delayMs : 0.0;
    const TimerId id = nextId_++;
    // A remaining count of 0 means the timer repeats until cancelled; negative counts are stored
    // as 0 too.
    Entry entry{id, clock_.nowMs() + delay, delay, count > 0 ? count : 0, std::move(fire), group};
    entries_.push_back(std::move(entry));
    return id;
}

namespace {

// The live entry with that id, or null.
template <typename Entries>
auto* liveEntry(Entries& entries, TimerId id) {
    const auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.id == id; });
    return it == entries.end() || it->cancelled ? nullptr : &*it;
}

} // namespace

TimerService::Entry* TimerService::find(TimerId id) { return liveEntry(entries_, id); }

const TimerService::Entry* TimerService::find(TimerId id) const { return liveEntry(entries_, id); }

void TimerService::cancel(TimerId id) {
    if (auto* entry = find(id)) entry->cancelled = true;
    // Inside update() the callback being run lives in its entry: compact only afterwards.
    if (!updating_) compact();
}

bool TimerService::isActive(TimerId id) const { return find(id) != nullptr; }

void TimerService::hold(Entry& entry, double now) {
    if (entry.paused) return;
    entry.paused = true;
    // Negative for a timer already overdue, which is then due at once when released.
    entry.leftMs = entry.dueMs - now;
}

void TimerService::release(Entry& entry, double now) {
    if (!entry.paused) return;
    entry.paused = false;
    entry.dueMs = now + entry.leftMs;
}

void TimerService::pause(TimerId id) {
    if (auto* entry = find(id)) hold(*entry, clock_.nowMs());
}

void TimerService::resume(TimerId id) {
    if (auto* entry = find(id)) release(*entry, clock_.nowMs());
}

bool TimerService::isPaused(TimerId id) const {
    const auto* entry = find(id);
    return entry && entry->paused;
}

std::optional<double> TimerService::remainingMs(TimerId id) const {
    const auto* entry = find(id);
    if (!entry) return std::nullopt;
    return std::max(0.0, entry->paused ? entry->leftMs : entry->dueMs - clock_.nowMs());
}

void TimerService::setGroup(TimerId id, PauseGroup group) {
    if (auto* entry = find(id)) entry->group = group;
}

void TimerService::pauseGroup(PauseGroup group) {
    if (group == noPauseGroup) return;
    const double now = clock_.nowMs();
    for (auto& entry : entries_) {
        if (!entry.cancelled && entry.group == group) hold(entry, now);
    }
}

void TimerService::resumeGroup(PauseGroup group) {
    if (group == noPauseGroup) return;
    const double now = clock_.nowMs();
    for (auto& entry : entries_) {
        if (!entry.cancelled && entry.group == group) release(entry, now);
    }
}

std::size_t TimerService::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void TimerService::compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
}

void TimerService::update() {
    const double now = clock_.nowMs();
    struct Due {
        double dueMs;
        TimerId id;
    };
    std::vector<Due> due;
    for (const auto& entry : entries_) {
        if (!entry.cancelled && !entry.paused && entry.dueMs <= now) due.push_back({entry.dueMs, entry.id});
    }
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        // Timers due at the same time fire in the order they were started, since ids only grow.
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.id < b.id;
    });

    // A callback may call update() itself; only the outermost call clears the flag and erases
    // entries.
    const bool outer = !updating_;
    updating_ = true;
    for (const auto& d : due) {
        // Look the entry up again: callbacks may start timers (the vector grows), cancel or pause this one.
        auto* entry = find(d.id);
        if (!entry || entry->paused) continue;
        // Counted from the planned time, not from now, so a late update does not shift the rhythm.
        // Missed calls are made up one per update: due at 100 with a delay of 100, a timer updated
        // at 350 fires once and is next due at 200.
        entry->dueMs += entry->delayMs;
        // Done before the callback runs, so a timer already counts as inactive during its last
        // call. A count of 0 skips the decrement and never runs out.
        if (entry->remaining > 0 && --entry->remaining == 0) entry->cancelled = true;
        const auto fire = entry->fire; // a copy: the entry may move or go while it runs
        if (fire) fire();
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

} // namespace engine
