#include "engine/core/tweens.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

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
        return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Easing::InExpo:
        return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Easing::OutExpo:
        return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Easing::InOutExpo:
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
        const float u = 2.0f * t - 2.0f;
        return 0.5f * u * u * u + 1.0f;
    }
    }
    return t;
}

struct TweenService::Entry {
    TweenId id = 0;
    std::weak_ptr<DisplayObject> target;
    TweenParams params;
    double beginMs = 0.0; // when the delay has passed
    bool started = false;
    bool done = false; // finished or cancelled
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

void TweenService::cancel(TweenId id) {
    for (auto& entry : entries_) {
        if (entry->id == id) entry->done = true;
    }
    std::erase_if(entries_, [](const auto& e) { return e->done; });
}

void TweenService::cancelAll(const DisplayObject& target) {
    for (auto& entry : entries_) {
        const auto object = entry->target.lock();
        if (!object || object.get() == &target) entry->done = true;
    }
    std::erase_if(entries_, [](const auto& e) { return e->done; });
}

bool TweenService::isActive(TweenId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const auto& e) { return e->id == id && !e->done; });
}

std::size_t TweenService::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->done; }));
}

void TweenService::update() {
    const double now = clock_.nowMs();
    // A snapshot: completions may start or cancel tweens; new ones first move at the next update.
    const auto snapshot = entries_;
    std::vector<std::pair<std::shared_ptr<Entry>, std::shared_ptr<DisplayObject>>> finished;

    for (const auto& entry : snapshot) {
        if (entry->done) continue;
        const auto object = entry->target.lock();
        if (!object || object->isRemoved()) {
            entry->done = true; // the target is gone: end without completion
            continue;
        }
        if (now < entry->beginMs) continue;
        const auto& to = entry->params.to;
        if (!entry->started) {
            entry->started = true;
            entry->from.reserve(to.size());
            entry->change.reserve(to.size());
            for (const auto& t : to) {
                const float start = object->get(t.property);
                entry->from.push_back(start);
                entry->change.push_back(entry->params.relative ? t.value : t.value - start);
            }
        }
        const double duration = entry->params.timeMs;
        const float progress =
            duration <= 0.0 ? 1.0f : static_cast<float>(std::min(1.0, (now - entry->beginMs) / duration));
        const float eased = progress >= 1.0f ? 1.0f : ease(entry->params.easing, progress);
        for (std::size_t i = 0; i < to.size(); ++i) {
            object->set(to[i].property, entry->from[i] + entry->change[i] * eased);
        }
        if (progress >= 1.0f) {
            entry->done = true;
            finished.emplace_back(entry, object);
        }
    }
    std::erase_if(entries_, [](const auto& e) { return e->done; });

    for (auto& [entry, object] : finished) {
        if (entry->params.onComplete) entry->params.onComplete(*object);
    }
}

} // namespace engine
