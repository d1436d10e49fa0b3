#pragma once
// Application-level events: keys (the device's back key arrives as "back"), suspend and resume,
// resize and quit. Listeners may be added and removed while an event is being dispatched.

#include "engine/core/listeners.hpp"

#include <functional>
#include <string>

namespace engine {

enum class KeyPhase { Down, Up };

struct KeyEvent {
    KeyPhase phase = KeyPhase::Down;
    // "back" for the device's back key (Escape on desktop); other keys by their lower-case name.
    std::string keyName;
    // "down" or "up".
    const char* phaseName() const { return phase == KeyPhase::Down ? "down" : "up"; }
};

struct ResizeEvent {
    int width = 0;
    int height = 0;
};

class AppEvents {
public:
    // A key listener answers true when it consumed the key; later listeners then do not see it.
    using KeyListener = std::function<bool(const KeyEvent&)>;

    ListenerId addKeyListener(KeyListener listener) { return keys_.addClaimer(std::move(listener)); }
    void removeKeyListener(ListenerId id) { keys_.remove(id); }
    ListenerId addSuspendListener(std::function<void()> listener) { return suspend_.add(std::move(listener)); }
    void removeSuspendListener(ListenerId id) { suspend_.remove(id); }
    ListenerId addResumeListener(std::function<void()> listener) { return resume_.add(std::move(listener)); }
    void removeResumeListener(ListenerId id) { resume_.remove(id); }
    ListenerId addResizeListener(std::function<void(const ResizeEvent&)> listener) {
        return resize_.add(std::move(listener));
    }
    void removeResizeListener(ListenerId id) { resize_.remove(id); }
    ListenerId addQuitListener(std::function<void()> listener) { return quit_.add(std::move(listener)); }
    void removeQuitListener(ListenerId id) { quit_.remove(id); }

    // Delivers a key; answers whether a listener consumed it.
    bool key(const KeyEvent& event) { return keys_.dispatchUntilClaimed(event); }
    // Suspend and resume come in pairs: a second suspend before a resume (or a resume while
    // running) is ignored. Each answers whether it was delivered.
    bool suspend();
    bool resume();
    bool isSuspended() const { return suspended_; }
    void resize(const ResizeEvent& event) { resize_.dispatch(event); }
    void quit() { quit_.dispatch(); }

private:
    ListenerList<const KeyEvent&> keys_;
    ListenerList<> suspend_;
    ListenerList<> resume_;
    ListenerList<const ResizeEvent&> resize_;
    ListenerList<> quit_;
    bool suspended_ = false;
};

} // namespace engine
