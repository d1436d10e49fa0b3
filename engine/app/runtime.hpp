#pragma once
// The runtime: one thread, one loop. It owns the clock, the stage, the renderer and every per-frame
// service. Each frame, in order: input and system events; the main queue and the poll hooks (audio
// completions, HTTP, native dialogs); engine timers; tweens; sprite animation; the enterFrame listeners;
// the particles hook; drawing. Scene changes asked for during any of these run right after it.
// While the application is suspended only input, the main queue and the poll hooks run, and the
// engine's time stands still. The engine's time runs at a time scale of its source clock (1 unless set):
// timers, tweens, sprites, frame events and everything else on clock() go faster or slower with it.

#include "engine/core/clock.hpp"
#include "engine/core/frameHooks.hpp"
#include "engine/core/listeners.hpp"
#include "engine/core/mainQueue.hpp"
#include "engine/core/pausableClock.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scaledClock.hpp"
#include "engine/core/timers.hpp"
#include "engine/core/tweens.hpp"
#include "engine/display/renderer.hpp"
#include "engine/display/sprite.hpp"
#include "engine/input/appEvents.hpp"
#include "engine/input/inputEvent.hpp"
#include "engine/input/touch.hpp"
#include "engine/scene/sceneManager.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace engine {

class SdlInput;
class LifecycleFilter;

struct RuntimeSettings {
    // 30 or 60; other values give 30.
    int framesPerSecond = 30;
    // No window and no SDL events: a manual clock moved by exactly one frame time per frame,
    // frames as fast as they come.
    bool headless = false;
    RenderSettings render;
    // The random generator's seed; without one it comes from the time.
    std::optional<std::uint32_t> seed;
    // With a window: the manual clock too, moved one frame time per frame, the frames paced to real
    // time; a replay watched in a window then runs exactly as it runs headless.
    bool steadyFrames = false;
};

class Runtime {
public:
    using FrameListener = engine::FrameListener;

    // The renderer is made by the caller (see makeRuntime in launcher.hpp for the usual one).
    Runtime(RuntimeSettings settings, std::unique_ptr<Renderer> renderer);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The engine's time in ms: stands still while the application is suspended, runs at the time scale.
    const Clock& clock() const { return clock_; }
    // Engine ms per source ms from now on (a headless run at 100 moves 100 frame times a frame); below 0
    // or not finite counts as 0, which holds the engine's time. A timer fires at most once a frame, so
    // one whose interval is shorter than a frame's engine time falls behind.
    void setTimeScale(double scale) { clock_.setScale(scale); }
    double timeScale() const { return clock_.scale(); }
    // The clock underneath, suspended spans included (replays and timed screenshots use it).
    const Clock& sourceClock() const { return *sourceClock_; }
    // The manual clock of a headless runtime; null with the real clock.
    ManualClock* manualClock() { return manualClock_; }

    TimerService& timers() { return timers_; }
    TweenService& tweens() { return tweens_; }
    TouchManager& touch() { return touch_; }
    SceneManager& scenes() { return scenes_; }
    Random& random() { return random_; }
    // Advances every playing sprite once a frame, after the tweens; sprites are made with it.
    const std::shared_ptr<SpriteAnimator>& spriteAnimator() const { return spriteAnimator_; }
    AppEvents& events() { return events_; }
    MainQueue& mainQueue() { return mainQueue_; }
    Renderer& renderer() { return *renderer_; }
    const std::shared_ptr<Group>& stage() const { return stage_; }

    int frameRate() const { return fps_; }
    double frameMs() const { return 1000.0 / fps_; }
    std::uint64_t frameCount() const { return frame_; }
    bool isHeadless() const { return settings_.headless; }
    const RuntimeSettings& settings() const { return settings_; }
    // The visible rectangle in content units, as the renderer worked it out at creation.
    Rect visibleContentRect() const { return renderer_->visibleContentRect(); }

    // The per-frame hooks, for services that need no more of the runtime than them.
    FrameHooks& frameHooks() { return hooks_; }
    // Per-frame ("enterFrame") listeners; safe to add and remove from inside a listener.
    ListenerId addEnterFrame(FrameListener listener) { return hooks_.addEnterFrame(std::move(listener)); }
    void removeEnterFrame(ListenerId id) { hooks_.removeEnterFrame(id); }
    // Called every frame after the main queue (services poll their completions here).
    ListenerId addPollHook(std::function<void()> hook) { return hooks_.addPollHook(std::move(hook)); }
    void removePollHook(ListenerId id) { hooks_.removePollHook(id); }
    // Called every frame at the start of the input phase (replays feed their events here).
    ListenerId addInputHook(std::function<void()> hook) { return hooks_.addInputHook(std::move(hook)); }
    void removeInputHook(ListenerId id) { hooks_.removeInputHook(id); }
    // The particle system's per-frame update, after the enterFrame listeners.
    void setParticlesHook(FrameListener hook) { hooks_.setParticlesHook(std::move(hook)); }

    // Handles one input event now, as the input phase does, then runs the scene changes it asked for.
    // Answers whether it was claimed (a touch or key) or delivered (suspend, resume).
    bool dispatch(const InputEvent& input);
    bool suspend() { return dispatch(AppInput::Suspend); }
    bool resume() { return dispatch(AppInput::Resume); }
    bool isSuspended() const { return events_.isSuspended(); }

    // Observers of every input event dispatched, before it is handled (a recorder writes them down).
    ListenerId addInputObserver(std::function<void(const InputEvent&)> observer) {
        return inputObservers_.add(std::move(observer));
    }
    void removeInputObserver(ListenerId id) { inputObservers_.remove(id); }

    // Runs one frame (on the manual clock, that clock moves one frame time first).
    void step();
    // The two halves of step, for a driver that feeds input inside a frame's input phase as a replay
    // does: beginFrame moves the clock and runs the input phase, and what is dispatched before
    // endFrame arrives in that phase; endFrame runs the rest of the frame. step() finishes a begun frame.
    void beginFrame();
    void endFrame();
    bool frameBegun() const { return frameBegun_; }
    // Runs frames until quit is asked for or `maxFrames` have run; with a real clock the frames are
    // paced to the frame rate. `afterFrame` runs after each frame.
    void run(std::optional<std::uint64_t> maxFrames = std::nullopt, const std::function<void()>& afterFrame = {});
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Writes the last frame as PNG (draws it first when it was not drawn yet); false when the
    // renderer has nothing to write.
    bool screenshot(const std::filesystem::path& file);
    // Whether every frame is drawn (the default). Off, a frame is drawn only when a screenshot asks for
    // it, with the stage as the frame left it: a headless run that writes a few frames skips the rest.
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    bool drawsEveryFrame() const { return drawEveryFrame_; }
    // Frames drawn so far.
    std::uint64_t framesDrawn() const { return framesDrawn_; }

private:
    void pollSdl();
    void safePoint() { scenes_.applyPending(); }

    RuntimeSettings settings_;
    int fps_;
    std::unique_ptr<Clock> ownedClock_;
    Clock* sourceClock_ = nullptr;
    ManualClock* manualClock_ = nullptr;
    PausableClock awakeClock_; // the source without the suspended spans
    ScaledClock clock_;
    std::unique_ptr<Renderer> renderer_;
    MainQueue mainQueue_;
    Random random_;
    TimerService timers_;
    TweenService tweens_;
    std::shared_ptr<Group> stage_;
    AppEvents events_;
    TouchManager touch_;
    SceneManager scenes_;
    FrameHooks hooks_;
    std::shared_ptr<SpriteAnimator> spriteAnimator_ = std::make_shared<SpriteAnimator>();
    ListenerList<const InputEvent&> inputObservers_;
    RealClock pacingClock_; // paces the frames of a run with a window
    bool frameBegun_ = false;
    std::unique_ptr<SdlInput> sdlInput_;
    std::unique_ptr<LifecycleFilter> lifecycleFilter_;
    bool sdlVideo_ = false;
    std::uint64_t frame_ = 0;
    double lastFrameMs_ = 0.0;
    bool quitRequested_ = false;
    bool drawEveryFrame_ = true;
    // The frame whose end would have drawn the picture last, and the frame last drawn (0: none).
    std::uint64_t dueFrame_ = 0;
    std::uint64_t drawnFrame_ = 0;
    std::uint64_t framesDrawn_ = 0;
    void draw();
};

} // namespace engine
