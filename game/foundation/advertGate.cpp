/*
 * Holds back a continuation until a full-screen advert is over, with a timer as fallback. Each
 * showEnemy call makes a Run, which State owns as current; the advert listener and the guard timer
 * see both through weak pointers. Both lead to endGate, where the first caller wins and later ones
 * find ended set. Destroying the gate closes an open run without its continuation. The order
 * inside these steps matters, because cancels, advert reports and continuations can call back into
 * the gate.
 */
#include "game/foundation/advertGate.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/touch.hpp"

#include <optional>
#include <utility>

namespace velmar {

// One showing of the gate. Having its own object per showing means a late report from an earlier
// advert finds that run gone or ended and cannot end a newer one.
struct AdvertGate::Run {
    std::function<void()> continuation;
    std::shared_ptr<engine::DisplayObject> cover;
    std::shared_ptr<ManagedTimer> guard;
    bool ended = false;
    bool guardReleased = false; // the gate itself let go of the guard (displayed, or ended)
};

// Kept apart from AdvertGate so that callbacks can test through a weak pointer whether the gate
// still exists.
struct AdvertGate::State {
    Tnt& registry;
    ShowFullScreenAdvert showAdvert;
    MakeAdvertCover makeCover;
    std::shared_ptr<Run> current;
    std::optional<GateEnd> lastEnd;

    State(Tnt& r, ShowFullScreenAdvert show, MakeAdvertCover cover)
        : registry(r), showAdvert(std::move(show)), makeCover(std::move(cover)) {}
};

namespace {

using Run = AdvertGate::Run;
using State = AdvertGate::State;

void releaseGuard(Run& run) {
    // Must precede the cancel. Cancelling can destroy the timer's callback and with it the
    // GuardWatch, whose destructor would otherwise take this for a foreign cancel and start a new
    // guard.
    run.guardReleased = true;
    if (const auto guard = std::exchange(run.guard, nullptr)) guard->cancel();
}

void endGate(const std::shared_ptr<State>& state, const std::shared_ptr<Run>& run, GateEnd how) {
    if (!run || run->ended) return;
    run->ended = true;
    // The gate is freed before the continuation runs, so the continuation may call showEnemy again
    // and get true.
    if (state && state->current == run) {
        state->current.reset();
        state->lastEnd = how;
    }
    releaseGuard(*run);
    if (const auto cover = std::exchange(run->cover, nullptr)) cover->removeSelf();
    // Comes last, with guard and cover already gone. An empty continuation is skipped.
    if (auto continuation = std::exchange(run->continuation, nullptr)) continuation();
}

// Lives in the callback of the gate's guard timer. Should tnt let go of the callback (the timer was
// cancelled by someone else) while the gate still counts on it, the gate ends one event later instead of
// waiting for a tick that never comes: ending inside tnt's cancel would run the continuation in the middle
// of it.
class GuardWatch {
public:
    GuardWatch(std::weak_ptr<State> state, std::weak_ptr<Run> run, GateEnd onFire)
        : state_(std::move(state)), run_(std::move(run)), onFire_(onFire) {}
    // Not copyable, because the destruction of a mere copy would look like the loss of the timer.
    GuardWatch(const GuardWatch&) = delete;
    GuardWatch& operator=(const GuardWatch&) = delete;
    ~GuardWatch() {
        const auto run = run_.lock();
        const auto state = state_.lock();
        // Silent after a normal end: fire sets ended through endGate before the callback is
        // dropped, and releaseGuard sets guardReleased.
        if (!run || !state || run->ended || run->guardReleased) return;
        if (onFire_ == GateEnd::GuardExpired)
            log.error("The advert gate's guard timer was cancelled while the gate was open: the gate ends at the next event");
        // The replacement has a delay of 0 and its own watch. If it is cancelled too, that watch
        // starts another, this time without a log line.
        run->guard = startGuard(state, run, 0, GateEnd::GuardCancelled);
    }
    void fire() const { endGate(state_.lock(), run_.lock(), onFire_); }

    static std::shared_ptr<ManagedTimer> startGuard(const std::shared_ptr<State>& state, const std::shared_ptr<Run>& run,
                                                    double ms, GateEnd onFire) {
        // Copies of the callback share one watch, so its destructor runs only when the last copy
        // goes.
        auto watch = std::make_shared<GuardWatch>(state, run, onFire);
        return state->registry.newTimer(ms, [watch = std::move(watch)] { watch->fire(); });
    }

private:
    std::weak_ptr<State> state_;
    // A strong pointer could form a cycle, since the run holds the timer whose callback holds this
    // watch.
    std::weak_ptr<Run> run_;
    GateEnd onFire_;
};

std::unique_ptr<AdvertGate>& installedGate() {
    static std::unique_ptr<AdvertGate> gate;
    return gate;
}

} // namespace

AdvertGate::AdvertGate(Tnt& registry, ShowFullScreenAdvert showAdvert, MakeAdvertCover makeCover)
    : state_(std::make_shared<State>(registry, std::move(showAdvert), std::move(makeCover))) {}

AdvertGate::~AdvertGate() {
    // Leaving without running the continuation: only the guard and the cover are let go.
    if (const auto run = std::exchange(state_->current, nullptr)) {
        // Marked before the guard is released, so neither the watch nor a late advert report acts
        // on this run.
        run->ended = true;
        releaseGuard(*run);
        if (run->cover) run->cover->removeSelf();
    }
}

bool AdvertGate::showEnemy(std::function<void()> continuation) {
    if (state_->current) return false;
    const auto run = std::make_shared<Run>();
    run->continuation = std::move(continuation);
    // The run, cover and guard are in place before the advert is requested, because the listener
    // may be called at once and endGate must find all three to clean up.
    state_->current = run;
    if (state_->makeCover) run->cover = state_->makeCover();

    run->guard = GuardWatch::startGuard(state_, run, guardMs, GateEnd::GuardExpired);

    const std::weak_ptr<State> weakState = state_;
    const std::weak_ptr<Run> weakRun = run;
    // Without an advert function the gate still opens, and the guard ends it after 10000 ms.
    if (state_->showAdvert) {
        state_->showAdvert([weakState, weakRun](AdvertEvent event) {
            const auto run = weakRun.lock();
            if (!run || run->ended) return; // a late report of a gate that has ended
            switch (event) {
            case AdvertEvent::Displayed: releaseGuard(*run); break;
            case AdvertEvent::Closed: endGate(weakState.lock(), run, GateEnd::Closed); break;
            case AdvertEvent::NotReceived: endGate(weakState.lock(), run, GateEnd::NotReceived); break;
            case AdvertEvent::Clicked: endGate(weakState.lock(), run, GateEnd::Clicked); break;
            case AdvertEvent::Received: break;
            }
        });
    }
    // True even if the advert reported at once and the gate has already ended. The continuation
    // has then run inside this call, so the caller must not run it again.
    return true;
}

bool AdvertGate::isShowing() const { return state_->current != nullptr; }

std::optional<GateEnd> AdvertGate::lastEnd() const { return state_->lastEnd; }

std::shared_ptr<engine::Group> makeAdvertCover(const std::shared_ptr<engine::Group>& parent,
                                               engine::TouchManager& touch,
                                               const std::shared_ptr<engine::AssetStore>& assets) {
    auto cover = engine::Group::create();
    auto shade = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    shade->setReferencePoint(engine::ReferencePoint::TopLeft);
    shade->x = static_cast<float>(VELMAR.x);
    shade->y = static_cast<float>(VELMAR.y);
    shade->setFillColor(0, 0, 0);
    cover->insert(shade);
    struct Line {
        const char* key;
        float size;
        float y;
    };
    for (const Line& line : {Line{"parallaxStory", 18, 160}, Line{"parallaxStoryDesc", 10, 250},
                             Line{"parallaxStoryDesc3", 10, 310}}) {
        engine::TextParams params;
        params.text = VELMAR.l(line.key);
        params.font = "Roboto-Regular";
        params.fontSize = line.size;
        params.align = engine::TextAlign::Center;
        auto text = engine::Text::create(assets, std::move(params));
        text->x = 160;
        text->y = line.y;
        cover->insert(text);
    }
    // Returning true for each phase is what stops touches from going on to what lies beneath the
    // shade.
    touch.registerTouch(shade, [](const engine::TouchEvent&) { return true; });
    if (parent) parent->insert(cover);
    return cover;
}

void installAdvertGate(ShowFullScreenAdvert showAdvert, MakeAdvertCover makeCover) {
    // Replacing a gate destroys the previous one, so a run still open there loses its guard and
    // cover and its continuation is dropped.
    installedGate() = std::make_unique<AdvertGate>(tnt, std::move(showAdvert), std::move(makeCover));
    VELMAR.showEnemy = [](std::function<void()> continuation) {
        // The gate is looked up at each call rather than captured, so the function stays valid
        // after the gate is replaced or uninstalled.
        AdvertGate* gate = advertGate();
        return gate && gate->showEnemy(std::move(continuation));
    };
}

void uninstallAdvertGate() { installedGate().reset(); }

AdvertGate* advertGate() { return installedGate().get(); }

} // namespace velmar
