/*
 * Drives the engine frame by frame and turns input into calls on the services. Time passes through
 * three layers: a source clock, real or manual, then a pausable clock that drops suspended spans,
 * then the scaled clock that timers and tweens read. run() repeats step(), which joins
 * beginFrame() and endFrame(), with frameBegun_ keeping the two halves paired. Polled SDL events
 * and direct calls both go through dispatch(), so they meet the same suspend checks and the same
 * scene changes afterwards.
 */
#include "engine/app/runtime.hpp"

#include "engine/input/sdlInput.hpp"

#include <SDL.h>

#include <random>

namespace engine {

namespace {

std::unique_ptr<Clock> makeClock(bool manual) {
    if (manual) return std::make_unique<ManualClock>();
    return std::make_unique<RealClock>();
}

// Anything but 60, zero and negatives included, becomes 30, so frameMs() never divides by zero.
int validFrameRate(int fps) { return fps == 60 ? 60 : 30; }

// A seed of 0 still counts as given, because the optional is tested and not its value.
std::uint32_t seedFor(const RuntimeSettings& settings) {
    if (settings.seed) return *settings.seed;
    return std::random_device{}();
}

} // namespace

// Members initialise in the order the class declares them, and this list leans on that: each clock
// wraps the one before it, timers and tweens take the finished clock_, and scenes_ asks renderer_
// for its width. Reordering the declarations can break it.
Runtime::Runtime(RuntimeSettings settings, std::unique_ptr<Renderer> renderer)
    : settings_(std::move(settings)), fps_(validFrameRate(settings_.framesPerSecond)),
      ownedClock_(makeClock(settings_.headless || settings_.steadyFrames)), sourceClock_(ownedClock_.get()),
      manualClock_(dynamic_cast<ManualClock*>(ownedClock_.get())), awakeClock_(*ownedClock_), clock_(awakeClock_),
      renderer_(std::move(renderer)), random_(seedFor(settings_)), timers_(clock_), tweens_(clock_),
      stage_(Group::create()), touch_(stage_, &clock_),
      scenes_(tweens_, renderer_ ? renderer_->visibleContentRect().w : 320.0f) {
    stage_->name = "stage";
    stage_->anchorX = 0.0f;
    stage_->anchorY = 0.0f;
    stage_->insert(scenes_.view());
    if (!settings_.headless) {
        sdlVideo_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        const auto toContent = [this](Vec2 pixel) { return renderer_ ? renderer_->outputToContent(pixel) : pixel; };
        sdlInput_ = std::make_unique<SdlInput>(toContent, settings_.render.outputWidth, settings_.render.outputHeight);
        lifecycleFilter_ = std::make_unique<LifecycleFilter>([this](AppInput a) { dispatch(a); }, mainQueue_);
    }
}

Runtime::~Runtime() {
    // Both objects hold callbacks into this runtime, so they go while its other members still
    // exist, and before the SDL subsystem closes.
    lifecycleFilter_.reset();
    sdlInput_.reset();
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool Runtime::dispatch(const InputEvent& input) {
    // Observers also see input that is then ignored, such as a touch while suspended.
    inputObservers_.dispatch(input);
    bool result = false;
    if (const auto* t = std::get_if<TouchInput>(&input)) {
        // While away nothing is touched; the suspend cancelled what was live.
        if (!isSuspended()) result = touch_.touch(t->phase, t->id, t->position);
    } else if (const auto* k = std::get_if<KeyEvent>(&input)) {
        result = events_.key(*k);
    } else if (const auto* a = std::get_if<AppInput>(&input)) {
        switch (*a) {
        case AppInput::Suspend:
            if (!isSuspended()) {
                touch_.cancelAll();
                awakeClock_.pause();
                result = events_.suspend();
            }
            break;
        case AppInput::Resume:
            if (isSuspended()) {
                awakeClock_.resume();
                result = events_.resume();
            }
            break;
        case AppInput::Quit:
            events_.quit();
            requestQuit();
            result = true;
            break;
        }
    } else if (const auto* r = std::get_if<ResizeEvent>(&input)) {
        if (renderer_) renderer_->onResize(r->width, r->height);
        events_.resize(*r);
        result = true;
    }
    safePoint();
    return result;
}

void Runtime::pollSdl() {
    if (!sdlInput_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (const auto input = sdlInput_->translate(event)) dispatch(*input);
    }
}

void Runtime::step() {
    if (!frameBegun_) beginFrame();
    endFrame();
}

void Runtime::beginFrame() {
    if (frameBegun_) return;
    frameBegun_ = true;
    // The manual clock moves before input is read, so this frame's events meet the new time, 33.3
    // ms on at 30 frames a second. It moves while suspended too; awakeClock_ hides that span.
    if (manualClock_) manualClock_->advance(frameMs());
    ++frame_;

    // Input and system events.
    pollSdl();
    hooks_.runInputHooks();
    safePoint();
}

void Runtime::endFrame() {
    if (!frameBegun_) return;
    frameBegun_ = false;

    // Work handed over from other threads, and the services' completions.
    mainQueue_.drain();
    hooks_.runPollHooks();
    safePoint();

    // Returning here leaves lastFrameMs_ alone while clock_ stands still, so the first frame after
    // a resume does not count the time away in its delta.
    if (isSuspended()) return;

    const double now = clock_.nowMs();
    const FrameEvent event{frame_, now, frame_ == 1 ? 0.0 : now - lastFrameMs_};
    lastFrameMs_ = now;

    timers_.update();
    safePoint();
    tweens_.update();
    safePoint();
    spriteAnimator_->update(now);
    safePoint();
    hooks_.runEnterFrame(event);
    safePoint();
    hooks_.runParticles(event);
    safePoint();
    // Set even when drawing is off, so screenshot() can tell that the last picture is older than
    // the stage.
    dueFrame_ = frame_;
    if (drawEveryFrame_) draw();
}

void Runtime::draw() {
    if (!renderer_) return;
    renderer_->render(*stage_);
    drawnFrame_ = dueFrame_;
    ++framesDrawn_;
}

void Runtime::run(std::optional<std::uint64_t> maxFrames, const std::function<void()>& afterFrame) {
    std::uint64_t ran = 0;
    double nextFrame = pacingClock_.nowMs();
    while (!quitRequested_ && (!maxFrames || ran < *maxFrames)) {
        step();
        ++ran;
        if (afterFrame) afterFrame();
        if (settings_.headless) continue; // as fast as possible
        // Deadlines add up from the start instead of from each wake-up, so rounding does not pile
        // up: at 30 frames a second a 10 ms frame leaves 23.3 ms, SDL_Delay gets 23, and the next
        // wait absorbs the rest. Being 20 ms late keeps the deadline and shortens later waits; 50
        // ms late, more than a frame, resets it.
        nextFrame += frameMs();
        const double now = pacingClock_.nowMs();
        if (nextFrame > now) {
            SDL_Delay(static_cast<Uint32>(nextFrame - now));
        } else if (now - nextFrame > frameMs()) {
            nextFrame = now; // far behind (a long frame, a debugger): do not race to catch up
        }
    }
}

bool Runtime::screenshot(const std::filesystem::path& file) {
    if (!renderer_) return false;
    // Before the first full frame both frame numbers are 0 and look equal, so framesDrawn_ is what
    // forces a picture then.
    if (framesDrawn_ == 0 || drawnFrame_ != dueFrame_) draw();
    return renderer_->screenshot(file);
}

} // namespace engine
