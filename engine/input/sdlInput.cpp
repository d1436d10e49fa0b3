/*
 * Turns SDL events into input events and catches lifecycle events before they are queued.
 * translate() gives at most one input per event. Mouse and fingers share ids_, which ties a
 * pointer to a small touch id: a press adds the entry, moves look it up and the release erases it,
 * while a move or release without an entry yields nothing. LifecycleFilter works apart from this,
 * as SDL's event filter for as long as it lives.
 */
#include "engine/input/sdlInput.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace engine {

namespace {

// Shares the map with the (touchId, fingerId) pairs, so it must differ from those of real fingers.
constexpr std::pair<std::int64_t, std::int64_t> mouseKey{-2, 0};

std::string lowerKeyName(SDL_Keycode sym) {
    std::string name = SDL_GetKeyName(sym);
    // The cast to unsigned char matters because key names are UTF-8 and std::tolower is undefined
    // for negative values other than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

} // namespace

SdlInput::SdlInput(std::function<Vec2(Vec2)> toContent, int windowWidth, int windowHeight)
    : toContent_(std::move(toContent)), windowWidth_(windowWidth), windowHeight_(windowHeight) {}

void SdlInput::setWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

TouchId SdlInput::allocate(std::pair<std::int64_t, std::int64_t> key) {
    // The smallest id not in use, from 1: ids stay small and a finger's id is reused once it lifts.
    TouchId id = 1;
    // The map is ordered by pointer and not by id, so each clash restarts the scan. With ids 2 and
    // 1 stored in that order, 1 is taken, then 2 is, and the third scan finds 3 free.
    for (bool taken = true; taken; ) {
        taken = false;
        for (const auto& [k, used] : ids_) {
            if (used == id) {
                taken = true;
                ++id;
                break;
            }
        }
    }
    ids_[key] = id;
    return id;
}

std::optional<InputEvent> SdlInput::finger(const SDL_TouchFingerEvent& f, TouchPhase phase) {
    if (f.touchId == SDL_MOUSE_TOUCHID) return std::nullopt; // made up from the mouse
    const std::pair<std::int64_t, std::int64_t> key{f.touchId, f.fingerId};
    TouchId id = 0;
    if (phase == TouchPhase::Began) {
        id = allocate(key);
    } else {
        const auto it = ids_.find(key);
        if (it == ids_.end()) return std::nullopt;
        id = it->second;
        // The id was copied first, so the Ended event still carries it while the next press may
        // already reuse it.
        if (phase == TouchPhase::Ended) ids_.erase(it);
    }
    // SDL gives finger positions as fractions of the window, so 0.5 in a window 800 wide is pixel
    // 400. The stored size serves only when the event names no existing window.
    int w = windowWidth_;
    int h = windowHeight_;
    if (SDL_Window* window = SDL_GetWindowFromID(f.windowID)) SDL_GetWindowSize(window, &w, &h);
    const Vec2 pixel{f.x * static_cast<float>(w), f.y * static_cast<float>(h)};
    return TouchInput{phase, id, toContent_(pixel)};
}

std::optional<InputEvent> SdlInput::translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        return AppInput::Quit;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            setWindowSize(e.window.data1, e.window.data2);
            return ResizeEvent{e.window.data1, e.window.data2};
        case SDL_WINDOWEVENT_MINIMIZED:
            return AppInput::Suspend;
        case SDL_WINDOWEVENT_RESTORED:
            return AppInput::Resume;
        default:
            return std::nullopt;
        }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Holding a key down makes SDL repeat the event; listeners get one "down" and one "up" per
        // press.
        if (e.key.repeat != 0) return std::nullopt;
        const bool back = e.key.keysym.scancode == SDL_SCANCODE_AC_BACK || e.key.keysym.sym == SDLK_AC_BACK ||
                          e.key.keysym.sym == SDLK_ESCAPE;
        KeyEvent key;
        key.phase = e.type == SDL_KEYDOWN ? KeyPhase::Down : KeyPhase::Up;
        key.keyName = back ? std::string("back") : lowerKeyName(e.key.keysym.sym);
        // SDL returns an empty name for a key it has no name for, and listeners could not tell
        // such keys apart.
        if (key.keyName.empty()) return std::nullopt;
        return key;
    }
    case SDL_MOUSEBUTTONDOWN:
        // mouseDown_ keeps a second press from allocating another id before the release.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) {
            return std::nullopt;
        }
        mouseDown_ = true;
        return TouchInput{TouchPhase::Began, allocate(mouseKey),
                          toContent_({static_cast<float>(e.button.x), static_cast<float>(e.button.y)})};
    case SDL_MOUSEMOTION: {
        // Hovering has no counterpart in touch, so motion counts only while the left button is
        // held.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return std::nullopt;
        const auto it = ids_.find(mouseKey);
        if (it == ids_.end()) return std::nullopt;
        return TouchInput{TouchPhase::Moved, it->second,
                          toContent_({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)})};
    }
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) {
            return std::nullopt;
        }
        // Cleared before the lookup, so the next press is accepted even if no id is found here.
        mouseDown_ = false;
        const auto it = ids_.find(mouseKey);
        if (it == ids_.end()) return std::nullopt;
        const TouchId id = it->second;
        ids_.erase(it);
        return TouchInput{TouchPhase::Ended, id,
                          toContent_({static_cast<float>(e.button.x), static_cast<float>(e.button.y)})};
    }
    case SDL_FINGERDOWN:
        return finger(e.tfinger, TouchPhase::Began);
    case SDL_FINGERMOTION:
        return finger(e.tfinger, TouchPhase::Moved);
    case SDL_FINGERUP:
        return finger(e.tfinger, TouchPhase::Ended);
    default:
        return std::nullopt;
    }
}

// Must be constructed on the loop's thread, since the calling thread is recorded as the main one.
// SDL keeps a pointer to this object, and the queue is held by reference, so it must outlive the
// filter.
LifecycleFilter::LifecycleFilter(std::function<void(AppInput)> handler, MainQueue& queue)
    : handler_(std::move(handler)), queue_(queue), mainThread_(SDL_ThreadID()) {
    SDL_GetEventFilter(&previous_, &previousData_);
    SDL_SetEventFilter(&LifecycleFilter::filter, this);
}

// Restores the filter found at construction, so nested filters have to be destroyed in reverse
// order.
LifecycleFilter::~LifecycleFilter() {
    if (previous_) {
        SDL_SetEventFilter(previous_, previousData_);
    } else {
        SDL_SetEventFilter(nullptr, nullptr);
    }
}

std::optional<AppInput> LifecycleFilter::lifecycle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND: return AppInput::Suspend;
    case SDL_APP_DIDENTERFOREGROUND: return AppInput::Resume;
    case SDL_APP_TERMINATING: return AppInput::Quit;
    default: return std::nullopt;
    }
}

int SDLCALL LifecycleFilter::filter(void* data, SDL_Event* event) {
    auto* self = static_cast<LifecycleFilter*>(data);
    if (const auto app = lifecycle(*event)) {
        if (SDL_ThreadID() == self->mainThread_) {
            self->handler_(*app);
        } else {
            // The posted task owns a copy of the handler and doesn't touch this object, which may
            // be gone when the queue runs it.
            auto handler = self->handler_;
            self->queue_.post([handler, a = *app] { handler(a); });
        }
        return 0; // handled here, not again from the queue
    }
    // Other events go to the earlier filter, whose answer decides; without one, 1 lets SDL queue
    // the event.
    return self->previous_ ? self->previous_(self->previousData_, event) : 1;
}

} // namespace engine
