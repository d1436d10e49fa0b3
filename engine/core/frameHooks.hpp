#pragma once
// The per-frame hooks a frame loop offers the services it runs: the enterFrame listeners, the poll
// hooks, the input hooks and the one particles hook. The runtime owns one and calls each list in its
// phase; a service that only needs a per-frame call takes this rather than the whole runtime.
// Hooks may be added and removed from inside a hook.

#include "engine/core/listeners.hpp"

#include <cstdint>
#include <functional>

namespace engine {

struct FrameEvent {
    std::uint64_t frame = 0; // 1 for the first frame
    double timeMs = 0.0;     // engine time
    double deltaMs = 0.0;    // since the previous frame
};

using FrameListener = std::function<void(const FrameEvent&)>;

class FrameHooks {
public:
    // Per-frame ("enterFrame") listeners.
    ListenerId addEnterFrame(FrameListener listener) { return enterFrame_.add(std::move(listener)); }
    void removeEnterFrame(ListenerId id) { enterFrame_.remove(id); }
    // Called every frame after the main queue (services poll their completions here).
    ListenerId addPollHook(std::function<void()> hook) { return pollHooks_.add(std::move(hook)); }
    void removePollHook(ListenerId id) { pollHooks_.remove(id); }
    // Called every frame at the start of the input phase (replays feed their events here).
    ListenerId addInputHook(std::function<void()> hook) { return inputHooks_.add(std::move(hook)); }
    void removeInputHook(ListenerId id) { inputHooks_.remove(id); }
    // The particle system's per-frame update, after the enterFrame listeners; empty: none.
    void setParticlesHook(FrameListener hook) { particlesHook_ = std::move(hook); }

    // The frame loop's side: each phase's calls.
    void runInputHooks() { inputHooks_.dispatch(); }
    void runPollHooks() { pollHooks_.dispatch(); }
    void runEnterFrame(const FrameEvent& event) { enterFrame_.dispatch(event); }
    void runParticles(const FrameEvent& event) {
        if (particlesHook_) particlesHook_(event);
    }

private:
    ListenerList<const FrameEvent&> enterFrame_;
    ListenerList<> pollHooks_;
    ListenerList<> inputHooks_;
    FrameListener particlesHook_;
};

} // namespace engine
