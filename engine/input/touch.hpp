#pragma once
// The touch manager: display objects registered as touch targets with a handler, touches offered
// top-most first among the registered objects under the finger, per-touch focus, several touches at once.
// Registering, unregistering and changing focus while a touch is being dispatched is safe.

#include "engine/core/clock.hpp"
#include "engine/core/listeners.hpp"
#include "engine/display/displayObject.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

using TouchId = std::int64_t;

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    TouchId id = 0;
    // Where the finger is, and where this touch began, in content units.
    float x = 0.0f;
    float y = 0.0f;
    float xStart = 0.0f;
    float yStart = 0.0f;
    double timeMs = 0.0;
    // The object whose handler is called (empty for the stage listeners).
    std::shared_ptr<DisplayObject> target;

    // "began", "moved", "ended" or "cancelled".
    const char* phaseName() const;
};

// Answers true to claim the touch: it is then offered to nobody else.
using TouchHandler = std::function<bool(const TouchEvent&)>;

class TouchManager {
public:
    // `stage` is the root of everything drawn; hit order follows its draw order.
    explicit TouchManager(std::shared_ptr<Group> stage, const Clock* clock = nullptr);

    // Registers an object (or replaces its handler). A removed object's registration goes with it.
    void registerTouch(const std::shared_ptr<DisplayObject>& object, TouchHandler handler);
    void unregisterTouch(const DisplayObject& object);
    bool isRegistered(const DisplayObject& object) const;

    // Sends the later phases of touch `id` to `object` only (an empty object releases the focus).
    // Set during a touch's "began", the focused object also gets that "began" when it is not the one
    // being called. The focus ends with the touch.
    void setFocus(const std::shared_ptr<DisplayObject>& object, TouchId id);
    void releaseFocus(TouchId id) { setFocus(nullptr, id); }
    std::shared_ptr<DisplayObject> focus(TouchId id) const;

    // Listeners for touches that no registered object claimed (touches on the stage).
    ListenerId addStageListener(TouchHandler handler) { return stageListeners_.addClaimer(std::move(handler)); }
    void removeStageListener(ListenerId id) { stageListeners_.remove(id); }

    // Input, in content units. Answers whether an object or a stage listener claimed the event.
    bool touch(TouchPhase phase, TouchId id, Vec2 content);
    bool began(TouchId id, Vec2 content) { return touch(TouchPhase::Began, id, content); }
    bool moved(TouchId id, Vec2 content) { return touch(TouchPhase::Moved, id, content); }
    bool ended(TouchId id, Vec2 content) { return touch(TouchPhase::Ended, id, content); }
    // Cancels every live touch (the application was suspended): "cancelled" at its last position.
    void cancelAll();

    bool isLive(TouchId id) const { return live_.count(id) != 0; }
    std::vector<TouchId> liveTouches() const;
    const std::shared_ptr<Group>& stage() const { return stage_; }

private:
    struct Registration {
        std::weak_ptr<DisplayObject> object;
        TouchHandler handler;
    };
    struct Live {
        Vec2 start;
        Vec2 last;
    };

    std::shared_ptr<Registration> registrationOf(const DisplayObject& object) const;
    void prune();
    void collectTopMost(const std::shared_ptr<DisplayObject>& object, Vec2 point,
                        std::vector<std::shared_ptr<DisplayObject>>& out) const;
    // Calls the object's current handler; false when it has none any more.
    bool call(const std::shared_ptr<DisplayObject>& object, TouchEvent event, bool& handled);
    std::shared_ptr<DisplayObject> liveFocus(TouchId id);
    bool deliver(const TouchEvent& base);

    std::shared_ptr<Group> stage_;
    const Clock* clock_;
    std::unordered_map<const DisplayObject*, std::shared_ptr<Registration>> registrations_;
    std::map<TouchId, std::weak_ptr<DisplayObject>> focus_;
    std::map<TouchId, Live> live_;
    ListenerList<const TouchEvent&> stageListeners_;
};

} // namespace engine
