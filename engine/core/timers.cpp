#include "engine/core/timers.hpp"

#include <algorithm>

namespace engine {

TimerId TimerService::start(double delayMs, std::function<void()> fire, int count) {
    const double delay = delayMs > 0.0 ? delayMs : 0.0;
    const TimerId id = nextId_++;
    entries_.push_back(Entry{id, clock_.nowMs() + delay, delay, count > 0 ? count : 0, std::move(fire), false});
    return id;
}

void TimerService::cancel(TimerId id) {
    for (auto& entry : entries_) {
        if (entry.id == id) {
            entry.cancelled = true;
            break;
        }
    }
    // Inside update() the callback being run lives in its entry: compact only afterwards.
    if (!updating_) compact();
}

bool TimerService::isActive(TimerId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const Entry& e) { return e.id == id && !e.cancelled; });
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
        if (!entry.cancelled && entry.dueMs <= now) due.push_back({entry.dueMs, entry.id});
    }
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.id < b.id;
    });

    const bool outer = !updating_;
    updating_ = true;
    for (const auto& d : due) {
        // Look the entry up again: callbacks may start timers (the vector grows) or cancel this one.
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == d.id; });
        if (it == entries_.end() || it->cancelled) continue;
        it->dueMs += it->delayMs;
        if (it->remaining > 0 && --it->remaining == 0) it->cancelled = true;
        const auto fire = it->fire; // a copy: the entry may move or go while it runs
        if (fire) fire();
    }
    if (outer) {
        updating_ = false;
        compact();
    }
}

} // namespace engine
