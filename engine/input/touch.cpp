#include "engine/input/touch.hpp"

namespace engine {

const char* TouchEvent::phaseName() const {
    switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Cancelled: return "cancelled";
    }
    return "";
}

TouchManager::TouchManager(std::shared_ptr<Group> stage, const Clock* clock)
    : stage_(std::move(stage)), clock_(clock) {}

void TouchManager::registerTouch(const std::shared_ptr<DisplayObject>& object, TouchHandler handler) {
    if (!object || object->isRemoved() || !handler) return;
    registrations_[object.get()] = std::make_shared<Registration>(Registration{object, std::move(handler)});
}

void TouchManager::unregisterTouch(const DisplayObject& object) { registrations_.erase(&object); }

std::shared_ptr<TouchManager::Registration> TouchManager::registrationOf(const DisplayObject& object) const {
    const auto it = registrations_.find(&object);
    if (it == registrations_.end()) return nullptr;
    // The address may have been reused by a new object after the registered one died.
    const auto registered = it->second->object.lock();
    if (registered.get() != &object || registered->isRemoved()) return nullptr;
    return it->second;
}

bool TouchManager::isRegistered(const DisplayObject& object) const { return registrationOf(object) != nullptr; }

void TouchManager::prune() {
    std::erase_if(registrations_, [](const auto& entry) {
        const auto object = entry.second->object.lock();
        return !object || object.get() != entry.first || object->isRemoved();
    });
}

void TouchManager::setFocus(const std::shared_ptr<DisplayObject>& object, TouchId id) {
    if (object) {
        focus_[id] = object;
    } else {
        focus_.erase(id);
    }
}

std::shared_ptr<DisplayObject> TouchManager::focus(TouchId id) const {
    const auto it = focus_.find(id);
    if (it == focus_.end()) return nullptr;
    auto object = it->second.lock();
    return object && !object->isRemoved() ? object : nullptr;
}

std::shared_ptr<DisplayObject> TouchManager::liveFocus(TouchId id) {
    auto object = focus(id);
    if (!object) {
        focus_.erase(id);
        return nullptr;
    }
    if (!registrationOf(*object)) {
        // Focus on something that can no longer take touches: fall back to hit-testing.
        focus_.erase(id);
        return nullptr;
    }
    return object;
}

std::vector<TouchId> TouchManager::liveTouches() const {
    std::vector<TouchId> ids;
    for (const auto& [id, live] : live_) ids.push_back(id);
    return ids;
}

void TouchManager::collectTopMost(const std::shared_ptr<DisplayObject>& object, Vec2 point,
                                  std::vector<std::shared_ptr<DisplayObject>>& out) const {
    if (!object || !object->isVisible || object->isRemoved()) return;
    // Children are drawn after their parent and later siblings on top: the reverse draw order.
    if (const auto group = std::dynamic_pointer_cast<Group>(object)) {
        const auto children = group->children(); // a copy: hit-testing must not see later changes
        for (auto it = children.rbegin(); it != children.rend(); ++it) collectTopMost(*it, point, out);
    }
    if (registrations_.count(object.get()) != 0 && isRegistered(*object) && object->hitTest(point)) {
        out.push_back(object);
    }
}

bool TouchManager::call(const std::shared_ptr<DisplayObject>& object, TouchEvent event, bool& handled) {
    const auto registration = registrationOf(*object);
    if (!registration) return false;
    event.target = object;
    const auto handler = registration->handler; // a copy: the handler may unregister itself
    handled = handler(event);
    return true;
}

bool TouchManager::deliver(const TouchEvent& base) {
    // A focused touch goes to its object only, wherever the finger is and even while it is hidden.
    if (const auto focused = liveFocus(base.id)) {
        bool handled = false;
        if (call(focused, base, handled)) return true;
    }

    // After a handler took or gave this touch's focus, the touch is claimed; during "began" the
    // focused object gets that "began" too when it is not the one that was called.
    const auto tookFocus = [&](const DisplayObject* called) {
        const auto focused = focus(base.id);
        if (!focused) return false;
        if (base.phase == TouchPhase::Began && focused.get() != called) {
            bool ignored = false;
            call(focused, base, ignored);
        }
        return true;
    };

    std::vector<std::shared_ptr<DisplayObject>> candidates;
    collectTopMost(stage_, {base.x, base.y}, candidates);
    for (const auto& candidate : candidates) {
        // Checked again at its turn: an earlier handler may have hidden, removed or unregistered it.
        if (!candidate->isEffectivelyVisible()) continue;
        bool handled = false;
        if (!call(candidate, base, handled)) continue;
        if (tookFocus(candidate.get())) return true;
        if (handled) return true;
    }

    TouchEvent stageEvent = base;
    stageEvent.target = nullptr;
    const bool claimed = stageListeners_.dispatchUntilClaimed(stageEvent);
    return tookFocus(nullptr) || claimed;
}

bool TouchManager::touch(TouchPhase phase, TouchId id, Vec2 content) {
    prune();
    auto it = live_.find(id);
    if (phase == TouchPhase::Began) {
        live_[id] = Live{content, content};
        focus_.erase(id); // a new touch starts without the focus of an earlier one with the same id
    } else if (it == live_.end()) {
        return false; // a touch that never began (or has already ended) is ignored
    } else {
        it->second.last = content;
    }
    const Live state = live_[id];
    TouchEvent event;
    event.phase = phase;
    event.id = id;
    event.x = content.x;
    event.y = content.y;
    event.xStart = state.start.x;
    event.yStart = state.start.y;
    event.timeMs = clock_ ? clock_->nowMs() : 0.0;

    const bool claimed = deliver(event);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        live_.erase(id);
        focus_.erase(id);
    }
    return claimed;
}

void TouchManager::cancelAll() {
    for (const TouchId id : liveTouches()) {
        const auto it = live_.find(id);
        if (it == live_.end()) continue; // ended by a handler meanwhile
        touch(TouchPhase::Cancelled, id, it->second.last);
    }
}

} // namespace engine
