/*
 * Moves display-object properties from their start values to their targets as a clock advances.
 * start() queues an entry, and update() reads the start values once the delay has passed, writes
 * eased values, and then runs completions in a second pass. Progress is computed afresh from
 * beginMs at each update, so pausing and resuming come down to storing an elapsed time and
 * shifting beginMs. An entry is first marked done and then taken out by erase(), and lookups by id
 * treat a done entry as unknown.
 */
#include "engine/core/tweens.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Four parabolas with the same factor, each shifted to its own low point and lifted so that
// neighbours meet at 1. For t = 0.5 the second applies: t becomes about -0.0455, and the result is
// 0.0156 + 0.75 = 0.7656.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

} // namespace

float ease(Easing easing, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (easing) {
    case Easing::Linear:
        return t;
    case Easing::InQuad:
        return t * t;
    case Easing::OutQuad:
        return t * (2.0f - t);
    case Easing::InOutQuad:
        // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
        return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Easing::InExpo:
        // The power alone would give 2^-10, about 0.001, at t = 0, so the start is returned
        // exactly.
        return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Easing::OutExpo:
        return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Easing::InOutExpo:
        // Neither half reaches its end exactly (0.5 * 2^-10 is left over), hence the direct return
        // for 0 and 1.
        if (t == 0.0f || t == 1.0f) return t;
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                        : 0.5f * (2.0f - std::pow(2.0f, -20.0f * t + 10.0f));
    case Easing::OutBounce:
        return outBounce(t);
    case Easing::InCubic:
        return t * t * t;
    case Easing::OutCubic: {
        const float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    case Easing::InOutCubic: {
        if (t < 0.5f) return 4.0f * t * t * t;
        // u runs from -1 to 0 over the second half: t = 0.75 gives u = -0.5 and 0.5 * -0.125 + 1 =
        // 0.9375.
        const float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u + 1.0f;
    }
    }
    return t;
}

// Held by shared pointer, so an entry erased from the list during update() lives on in the
// snapshot. `from` and `change` run parallel to params.to and are empty until the tween has
// started.
struct TweenService::Entry {
    TweenId id = 0;
    std::weak_ptr<DisplayObject> target;
    TweenParams params;
    double beginMs = 0.0; // when the delay has passed
    bool started = false;
    bool done = false;   // completed or cancelled
    bool paused = false;
    bool atEnd = false;  // reached its end in this update; its completion is still to run
    double heldMs = 0.0; // while paused: the time since beginMs at the pause (below 0 in the delay)
    std::vector<float> from;
    std::vector<float> change;
};

TweenId TweenService::start(const std::shared_ptr<DisplayObject>& target, TweenParams params) {
    auto entry = std::make_shared<Entry>();
    entry->id = nextId_++;
    entry->target = target;
    entry->beginMs = clock_.nowMs() + std::max(0.0, params.delayMs);
    entry->params = std::move(params);
    entries_.push_back(entry);
    return entry->id;
}

// A done entry can still be in the list while its own completion runs; it counts as unknown here,
// so isActive() is already false in that callback.
TweenService::Entry* TweenService::find(TweenId id) const {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const auto& e) { return e->id == id; });
    return it == entries_.end() || (*it)->done ? nullptr : it->get();
}

void TweenService::erase() {
    std::erase_if(entries_, [](const auto& e) { return e->done; });
}

void TweenService::cancel(TweenId id) {
    if (auto* entry = find(id)) entry->done = true;
    erase();
}

// Tweens whose target no longer exists are ended along the way, as they could not move anything.
void TweenService::cancelAll(const DisplayObject& target) {
    for (auto& entry : entries_) {
        const auto object = entry->target.lock();
        if (!object || object.get() == &target) entry->done = true;
    }
    erase();
}

bool TweenService::isActive(TweenId id) const { return find(id) != nullptr; }

// Stores the elapsed time, capped at the duration. With beginMs 1000, a pause at 1200 holds 200,
// and a resume at 5000 sets beginMs to 4800; a pause at 700, still in the delay, holds -300 and
// leaves 300 ms to wait.
void TweenService::hold(Entry& entry, double now) {
    if (entry.paused) return;
    entry.paused = true;
    entry.heldMs = std::min(now - entry.beginMs, std::max(0.0, entry.params.timeMs));
}

void TweenService::release(Entry& entry, double now) {
    if (!entry.paused) return;
    entry.paused = false;
    entry.beginMs = now - entry.heldMs;
}

void TweenService::pause(TweenId id) {
    if (auto* entry = find(id)) hold(*entry, clock_.nowMs());
}

void TweenService::resume(TweenId id) {
    if (auto* entry = find(id)) release(*entry, clock_.nowMs());
}

bool TweenService::isPaused(TweenId id) const {
    const auto* entry = find(id);
    return entry && entry->paused;
}

void TweenService::restart(TweenId id, TweenParams params) {
    auto* entry = find(id);
    if (!entry) return;
    // The old completion and group must be taken over before the next assignment overwrites them.
    params.onComplete = std::move(entry->params.onComplete);
    params.group = entry->params.group;
    entry->params = std::move(params);
    entry->beginMs = clock_.nowMs() + std::max(0.0, entry->params.delayMs);
    entry->started = false;
    entry->paused = false;
    // When an earlier completion restarts a tween that reached its end in the same update, this
    // makes the second pass of update() skip it.
    entry->atEnd = false;
    entry->from.clear();
    entry->change.clear();
}

void TweenService::setGroup(TweenId id, PauseGroup group) {
    if (auto* entry = find(id)) entry->params.group = group;
}

void TweenService::pauseGroup(PauseGroup group) {
    // Tweens outside every group carry this value, so without the return the call would pause all
    // of them.
    if (group == noPauseGroup) return;
    const double now = clock_.nowMs();
    for (auto& entry : entries_) {
        if (!entry->done && entry->params.group == group) hold(*entry, now);
    }
}

void TweenService::resumeGroup(PauseGroup group) {
    if (group == noPauseGroup) return;
    const double now = clock_.nowMs();
    for (auto& entry : entries_) {
        if (!entry->done && entry->params.group == group) release(*entry, now);
    }
}

std::size_t TweenService::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->done; }));
}

void TweenService::update() {
    const double now = clock_.nowMs();
    // A snapshot: completions may start or cancel tweens; new ones first move at the next update.
    const auto snapshot = entries_;
    // Holds the targets strongly too, so an object stays alive until its completion has run even
    // if an earlier completion drops the last other reference.
    std::vector<std::pair<std::shared_ptr<Entry>, std::shared_ptr<DisplayObject>>> finished;

    for (const auto& entry : snapshot) {
        if (entry->done || entry->paused) continue;
        const auto object = entry->target.lock();
        if (!object || object->isRemoved()) {
            entry->done = true; // the target is gone: end without completion
            continue;
        }
        if (now < entry->beginMs) continue;
        const auto& to = entry->params.to;
        // Start values are read once, at the first update past the delay, so changes made to the
        // object during the delay count.
        if (!entry->started) {
            entry->started = true;
            entry->from.reserve(to.size());
            entry->change.reserve(to.size());
            for (const auto& t : to) {
                const float start = object->get(t.property);
                entry->from.push_back(start);
                // From 10 with a value of 50, the change is 40 and the tween ends at 50; with
                // `relative` the change is 50 and it ends at 60.
                entry->change.push_back(entry->params.relative ? t.value : t.value - start);
            }
        }
        const double duration = entry->params.timeMs;
        // A duration of zero or less goes straight to the end and avoids the division. Otherwise,
        // beginMs 1000 and 500 ms give 0.2 at 1100, and a late update at 1700 is cut to 1.
        const float progress =
            duration <= 0.0 ? 1.0f : static_cast<float>(std::min(1.0, (now - entry->beginMs) / duration));
        // At the end the factor is exactly 1, whatever rounding the curve would bring.
        const float eased = progress >= 1.0f ? 1.0f : ease(entry->params.easing, progress);
        for (std::size_t i = 0; i < to.size(); ++i) {
            object->set(to[i].property, entry->from[i] + entry->change[i] * eased);
        }
        if (progress >= 1.0f) {
            entry->atEnd = true;
            finished.emplace_back(entry, object);
        }
    }
    erase();

    // An earlier completion may have cancelled, paused or restarted a tween that reached its end too:
    // a cancelled one never completes, a paused one completes after its resume.
    for (auto& [entry, object] : finished) {
        if (entry->done || entry->paused || !entry->atEnd) continue;
        // Marked before the call, so a completion that cancels or restarts its own id, or calls
        // update(), finds the tween already ended and cannot run it twice.
        entry->done = true;
        if (entry->params.onComplete) entry->params.onComplete(*object);
    }
    erase();
}

} // namespace engine
