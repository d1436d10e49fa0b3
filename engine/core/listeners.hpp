#pragma once
// An ordered list of listeners that may be added and removed while it is being dispatched:
// a listener removed during a dispatch is not called again in it, one added first runs in the next.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

template <typename... Args>
class ListenerList {
public:
    using Listener = std::function<void(Args...)>;
    using Claimer = std::function<bool(Args...)>;

    ListenerId add(Listener listener) { return addSlot(std::move(listener), {}); }
    // A listener that can claim the event: dispatchUntilClaimed stops at the first that returns true.
    ListenerId addClaimer(Claimer claimer) { return addSlot({}, std::move(claimer)); }

    // Unknown ids are ignored.
    void remove(ListenerId id) {
        for (auto& slot : slots_) {
            if (slot->id == id) slot->alive = false;
        }
        compact();
    }
    bool contains(ListenerId id) const {
        for (const auto& slot : slots_) {
            if (slot->id == id && slot->alive) return true;
        }
        return false;
    }
    std::size_t size() const {
        std::size_t n = 0;
        for (const auto& slot : slots_) n += slot->alive ? 1 : 0;
        return n;
    }
    void clear() {
        for (auto& slot : slots_) slot->alive = false;
        compact();
    }

    // Calls every listener in the order added.
    void dispatch(Args... args) { run(false, args...); }
    // Calls listeners in the order added until one claims the event; answers whether one did.
    bool dispatchUntilClaimed(Args... args) { return run(true, args...); }

private:
    struct Slot {
        ListenerId id;
        Listener listener;
        Claimer claimer;
        bool alive = true;
    };

    ListenerId addSlot(Listener listener, Claimer claimer) {
        const ListenerId id = nextId_++;
        slots_.push_back(std::make_shared<Slot>(Slot{id, std::move(listener), std::move(claimer), true}));
        return id;
    }

    bool run(bool untilClaimed, Args... args) {
        // Only the listeners present at the start take part; each is checked again before its call.
        const std::size_t count = slots_.size();
        ++depth_;
        bool claimed = false;
        for (std::size_t i = 0; i < count && i < slots_.size() && !claimed; ++i) {
            const std::shared_ptr<Slot> slot = slots_[i]; // keeps the callable alive while it runs
            if (!slot->alive) continue;
            if (slot->claimer) {
                claimed = slot->claimer(args...) && untilClaimed;
            } else if (slot->listener) {
                slot->listener(args...);
            }
        }
        --depth_;
        compact();
        return claimed;
    }

    void compact() {
        if (depth_ > 0) return; // indexes must stay put while a dispatch runs
        std::erase_if(slots_, [](const auto& s) { return !s->alive; });
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    ListenerId nextId_ = 1;
    int depth_ = 0;
};

} // namespace engine
