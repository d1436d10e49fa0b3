#pragma once
// SDL events turned into input events. On desktop the mouse acts as one finger; mouse events that
// SDL makes up from touches, and touches it makes up from the mouse, are dropped so nothing counts twice.
// The back key (AC_BACK, Escape on desktop) becomes the key "back". Window minimise and restore
// count as suspend and resume.

#include "engine/core/mainQueue.hpp"
#include "engine/input/inputEvent.hpp"

#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace engine {

class SdlInput {
public:
    // `toContent` turns a point in window coordinates into content units.
    SdlInput(std::function<Vec2(Vec2)> toContent, int windowWidth, int windowHeight);

    std::optional<InputEvent> translate(const SDL_Event& event);
    void setWindowSize(int width, int height);

private:
    TouchId allocate(std::pair<std::int64_t, std::int64_t> key);
    std::optional<InputEvent> finger(const SDL_TouchFingerEvent& f, TouchPhase phase);

    std::function<Vec2(Vec2)> toContent_;
    int windowWidth_;
    int windowHeight_;
    bool mouseDown_ = false;
    std::map<std::pair<std::int64_t, std::int64_t>, TouchId> ids_;
};

// Sees the application lifecycle events the moment SDL reports them (SDL_SetEventFilter), not when the
// queue is next read. On the loop's thread they are handled at once, from any other thread they are
// posted to the main queue. The previous filter is put back on destruction.
class LifecycleFilter {
public:
    LifecycleFilter(std::function<void(AppInput)> handler, MainQueue& queue);
    ~LifecycleFilter();
    LifecycleFilter(const LifecycleFilter&) = delete;
    LifecycleFilter& operator=(const LifecycleFilter&) = delete;

    // What a lifecycle event means, if it is one.
    static std::optional<AppInput> lifecycle(const SDL_Event& event);

private:
    static int SDLCALL filter(void* self, SDL_Event* event);

    std::function<void(AppInput)> handler_;
    MainQueue& queue_;
    SDL_threadID mainThread_;
    SDL_EventFilter previous_ = nullptr;
    void* previousData_ = nullptr;
};

} // namespace engine
