/*
 * Runs named timers and property transitions on top of the engine's timer and tween services, so
 * that they can be paused, resumed or cancelled singly, by name or all together. Tnt creates the
 * records and lists them in a shared registry; each record reaches the registry through a weak
 * pointer and does nothing with the engine once that is gone. Engine callbacks enter at tick and
 * complete, which call the user's callback and take finished records off the lists. attach must
 * come before the first timer or transition, since a record made earlier is returned but neither
 * started nor listed.
 */
#include "game/foundation/tnt.hpp"

#include "game/foundation/log.hpp"

#include <algorithm>
#include <utility>
#include <unordered_map>

namespace velmar {

Tnt tnt;

// The state shared by Tnt and its records. The service pointers are not owned, so the services
// must live until detach. Both lists are in creation order, newest last.
struct TntRegistry {
    engine::TimerService* timers = nullptr;
    engine::TweenService* tweens = nullptr;
    // The groups the registered records' engine timers and tweens stand in.
    engine::PauseGroup timerGroup = engine::noPauseGroup;
    engine::PauseGroup tweenGroup = engine::noPauseGroup;
    std::vector<std::shared_ptr<ManagedTimer>> timerList;
    std::vector<std::shared_ptr<ManagedTransition>> transitionList;

    // Without an attached timer service the time reads as 0.
    double now() const { return timers ? timers->clock().nowMs() : 0.0; }
};

namespace {

template <typename T>
void removeLast(std::vector<std::shared_ptr<T>>& list, const T* record) {
    // Searches from the newest end and stops at the first match; a record that is not listed
    // leaves the list unchanged.
    for (auto i = list.size(); i-- > 0;) {
        if (list[i].get() == record) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

template <typename T>
bool contains(const std::vector<std::shared_ptr<T>>& list, const T* record) {
    return std::any_of(list.rbegin(), list.rend(), [record](const auto& r) { return r.get() == record; });
}

// User data left on tweened objects by their completions, held weakly by object.
struct UserDataEntry {
    std::weak_ptr<engine::DisplayObject> object;
    std::any value;
};

// The raw address is only the lookup key. An address can be reused after its object dies, so
// readers must also check the weak pointer stored in the entry.
std::unordered_map<const engine::DisplayObject*, UserDataEntry>& userDataTable() {
    static std::unordered_map<const engine::DisplayObject*, UserDataEntry> table;
    return table;
}

void setTransitionUserData(engine::DisplayObject& object, const std::any& value) {
    auto& table = userDataTable();
    // An empty value erases what an earlier transition left on the object.
    if (!value.has_value()) {
        table.erase(&object);
        return;
    }
    // Sweeps out entries of dead objects when the size is a multiple of 256 (256, 512, ...), so
    // that not every insertion pays for a full scan.
    if (table.size() >= 256 && table.size() % 256 == 0) {
        std::erase_if(table, [](const auto& item) { return item.second.object.expired(); });
    }
    table[&object] = UserDataEntry{object.weak_from_this(), value};
}

} // namespace

// The pointer refers into the table and stays valid only until the object's entry is erased; a
// later completion on the same object can overwrite the value behind it.
const std::any* transitionUserData(const engine::DisplayObject& object) {
    auto& table = userDataTable();
    const auto it = table.find(&object);
    if (it == table.end()) return nullptr;
    const auto alive = it->second.object.lock();
    if (!alive || alive.get() != &object) {
        table.erase(it);
        return nullptr;
    }
    return &it->second.value;
}

// ---- ManagedTimer ----

// The engine's entry keeps the record alive while it runs, also once the registry has let it go.
void ManagedTimer::startEngineTimer() {
    const auto registry = registry_.lock();
    if (!registry || !registry->timers) return;
    // Speed multiplies the duration: 1000 ms at speed 2 becomes an engine interval of 2000 ms. A
    // count of 0 stands for endless repetition.
    engineTimer_ = registry->timers->start(
        duration * speed,
        [self = shared_from_this()] { self->tick(); },
        isInfinite ? 0 : count, registry->timerGroup);
}

void ManagedTimer::stopEngineTimer() {
    if (!engineTimer_) return;
    if (const auto registry = registry_.lock(); registry && registry->timers) registry->timers->cancel(*engineTimer_);
    engineTimer_.reset();
}

// Takes the engine timer out of the pause group without stopping it.
void ManagedTimer::leaveGroup() {
    const auto registry = registry_.lock();
    if (engineTimer_ && registry && registry->timers) registry->timers->setGroup(*engineTimer_, engine::noPauseGroup);
}

void ManagedTimer::tick() {
    const auto self = shared_from_this(); // the callback may drop the last other reference
    if (!callback) {
        cancel();
        return;
    }
    // Cleared before the callback runs, so a pause and resume made inside the callback can set the
    // flag again for the next tick.
    const bool firstSinceResume = std::exchange(resumed_, false);
    const TimerEvent event{name, counter, userData};
    const auto call = callback; // a cancel inside the callback clears the field, not the running copy
    call(event);
    if (!isInfinite) {
        // Counted after the callback, so the event carries the number of ticks completed before
        // this one. The tick that reaches `count` also cancels the timer.
        ++counter;
        if (counter >= count) cancel();
    }
    remainingTime = duration;
    const auto registry = registry_.lock();
    intervalStartTime = registry ? registry->now() : intervalStartTime;
    // After a resume a timer goes on past its first tick only while it stays registered.
    if (firstSinceResume && !paused && callback && !isRegistered()) stopEngineTimer();
}

// Updates the record only and leaves the engine to the caller. A repeated pause returns early,
// otherwise the same stretch of time would be subtracted twice. With 1000 ms remaining since time
// 200, a pause at 700 leaves 500.
void ManagedTimer::notePause() {
    if (paused) return;
    const auto registry = registry_.lock();
    const double now = registry ? registry->now() : intervalStartTime;
    paused = true;
    pausingTime = now;
    remainingTime = std::max(0.0, remainingTime - (now - intervalStartTime));
}

// Answers whether the engine timer should go on. A timer paused in its last callback may have used
// up its count by now; it is cancelled here instead of resumed.
bool ManagedTimer::noteResume() {
    if (!paused) return false;
    paused = false;
    if (!isInfinite && counter >= count) {
        cancel();
        return false;
    }
    const auto registry = registry_.lock();
    if (!registry || !registry->timers) return false;
    // The next pause must subtract only the time since this resume, because the earlier part is
    // already off remainingTime.
    intervalStartTime = registry->now();
    resumed_ = true;
    return true;
}

void ManagedTimer::pause() {
    const auto registry = registry_.lock();
    if (engineTimer_ && registry && registry->timers) registry->timers->pause(*engineTimer_);
    notePause();
}

void ManagedTimer::resume() {
    if (!noteResume()) return;
    const auto registry = registry_.lock();
    if (engineTimer_ && registry && registry->timers) registry->timers->resume(*engineTimer_);
}

// Can be called from inside the timer's own callback, since tick holds a reference and a copy of
// the callback. Leaving the list comes last because the list may hold the final reference to this
// record.
void ManagedTimer::cancel() {
    stopEngineTimer();
    callback = nullptr;
    if (const auto registry = registry_.lock()) removeLast(registry->timerList, this);
}

bool ManagedTimer::isRegistered() const {
    const auto registry = registry_.lock();
    return registry && contains(registry->timerList, this);
}

// ---- ManagedTransition ----

namespace {

// Carries over timing and target values only; startTween adds the group and the completion.
engine::TweenParams engineTweenOf(const TransitionParams& params) {
    engine::TweenParams tween;
    tween.timeMs = params.time;
    tween.easing = params.easing;
    tween.relative = params.delta;
    const auto add = [&tween](engine::Property property, const std::optional<float>& value) {
        // A property without a value is left out, so the tween does not drive it.
        if (value) tween.to.push_back({property, *value});
    };
    add(engine::Property::X, params.x);
    add(engine::Property::Y, params.y);
    add(engine::Property::XScale, params.xScale);
    add(engine::Property::YScale, params.yScale);
    add(engine::Property::Rotation, params.rotation);
    add(engine::Property::Alpha, params.alpha);
    add(engine::Property::MaskX, params.maskX);
    add(engine::Property::MaskY, params.maskY);
    return tween;
}

} // namespace

void ManagedTransition::startTween() {
    const auto registry = registry_.lock();
    const auto object = target.lock();
    // If the target is already gone, no tween starts and the record stays without an engine tween;
    // a later notePause then takes it off the list.
    if (!registry || !registry->tweens || !object) return;
    auto tween = engineTweenOf(params);
    tween.group = registry->tweenGroup;
    // The engine's entry keeps the record alive while it runs, also once the registry has let it go.
    tween.onComplete = [self = shared_from_this()](engine::DisplayObject& done) { self->complete(done); };
    engineTween_ = registry->tweens->start(object, std::move(tween));
}

void ManagedTransition::complete(engine::DisplayObject& object) {
    if (ended_) return; // cancelled by an earlier completion of the same frame
    const auto self = shared_from_this();
    engineTween_.reset();
    // Set before the callback so that a pause, resume or cancel made inside it finds the
    // transition finished and does not touch the engine tween again.
    ended_ = true;
    if (params.onComplete) {
        // The user data and name go onto the object first, so the callback can read them there. A
        // transition without a name empties the object's name; without a callback neither is
        // touched.
        setTransitionUserData(object, userData);
        object.name = name.value_or("");
        const auto call = params.onComplete;
        call(object);
    }
    // The record leaves the list after the callback, so during the callback it still counts as
    // registered.
    leaveRegistry();
}

void ManagedTransition::leaveRegistry() {
    if (const auto registry = registry_.lock()) removeLast(registry->transitionList, this);
}

void ManagedTransition::leaveGroup() {
    const auto registry = registry_.lock();
    if (engineTween_ && registry && registry->tweens) registry->tweens->setGroup(*engineTween_, engine::noPauseGroup);
}

bool ManagedTransition::isRunning() const {
    if (!engineTween_) return false;
    const auto registry = registry_.lock();
    return registry && registry->tweens && registry->tweens->isActive(*engineTween_) &&
           !registry->tweens->isPaused(*engineTween_);
}

// True only when a running tween was marked as paused. Finished or quietly ended transitions are
// dropped from the list, while one already paused keeps its earlier `elapsed`.
bool ManagedTransition::notePause() {
    if (ended_) {
        leaveRegistry();
    } else if (isRunning()) {
        const auto registry = registry_.lock();
        // `elapsed` is kept in unscaled time: at speed 2, a pause 500 ms after the start stores
        // 250.
        paused = true;
        // A tween whose end came in this frame, its completion still to run, has all its time behind it.
        elapsed = std::min(originalTime, (registry->now() - start) / speed);
        return true;
    } else if (!paused) {
        // Ended quietly (its object went away) or never started.
        engineTween_.reset();
        leaveRegistry();
    }
    return false;
}

void ManagedTransition::pause() {
    // notePause must run before the engine pauses, because isRunning is false for a paused tween.
    // Its true answer also guarantees the registry, the service and the tween used here without
    // checks.
    if (notePause()) registry_.lock()->tweens->pause(*engineTween_);
}

void ManagedTransition::resume() {
    // Without a stored `elapsed` there is no pause to continue from, so a second resume changes
    // nothing.
    if (ended_ || !paused || !elapsed) return;
    const auto registry = registry_.lock();
    const double now = registry ? registry->now() : start;
    paused = false;
    // The time left is scaled back for the engine: an original time of 1000 at speed 2 with 250
    // elapsed leaves (1000 - 250) * 2 = 1500 ms.
    params.time = std::max(0.0, (originalTime - *elapsed) * speed);
    // From the object's values now to the values params holds now, over the time left.
    if (engineTween_ && registry && registry->tweens && registry->tweens->isActive(*engineTween_)) {
        registry->tweens->restart(*engineTween_, engineTweenOf(params));
    } else {
        startTween();
    }
    // Moves the start back by the time already run, 500 ms in that example, so that a later pause
    // measures the total elapsed time and not just the part since this resume.
    start = now - *elapsed * speed;
    elapsed.reset();
    intervalStartTime = now;
}

void ManagedTransition::cancel() {
    // Set even when no engine tween exists; complete checks it, so onComplete does not run after a
    // cancel.
    ended_ = true;
    if (engineTween_) {
        if (const auto registry = registry_.lock(); registry && registry->tweens) registry->tweens->cancel(*engineTween_);
        engineTween_.reset();
    }
    leaveRegistry();
}

bool ManagedTransition::isRegistered() const {
    const auto registry = registry_.lock();
    return registry && contains(registry->transitionList, this);
}

// ---- Tnt ----

Tnt::Tnt() : registry_(std::make_shared<TntRegistry>()) {}

Tnt::~Tnt() = default;

// Each attach takes new pause groups, so records started under an earlier attachment are not in
// the groups that later pauses of all act on.
void Tnt::attach(engine::TimerService& timers, engine::TweenService& tweens) {
    registry_->timers = &timers;
    registry_->tweens = &tweens;
    registry_->timerGroup = timers.newGroup();
    registry_->tweenGroup = tweens.newGroup();
}

// The lists keep their records; with the service pointers null, their methods skip the engine
// calls and only update their own state.
void Tnt::detach() {
    registry_->timers = nullptr;
    registry_->tweens = nullptr;
    registry_->timerGroup = engine::noPauseGroup;
    registry_->tweenGroup = engine::noPauseGroup;
}

bool Tnt::isAttached() const { return registry_->timers && registry_->tweens; }

std::shared_ptr<ManagedTimer> Tnt::newTimer(double duration, TimerCallback callback, int count,
                                            std::optional<std::string> name, std::any userData) {
    auto timer = std::make_shared<ManagedTimer>();
    timer->duration = duration;
    timer->callback = std::move(callback);
    // Zero and negative counts both mean an endless timer, and `count` is then stored as 0.
    timer->isInfinite = count <= 0;
    timer->count = timer->isInfinite ? 0 : count;
    timer->name = std::move(name);
    timer->userData = std::move(userData);
    timer->speed = speed;
    timer->remainingTime = duration;
    timer->registry_ = registry_;
    if (!registry_->timers) {
        log.error("tnt: timer \"{}\" made before the registry was attached", timer->name.value_or(""));
        return timer;
    }
    timer->intervalStartTime = registry_->now();
    timer->startEngineTimer();
    registry_->timerList.push_back(timer);
    return timer;
}

std::shared_ptr<ManagedTimer> Tnt::newTimer(double duration, std::function<void()> callback, int count,
                                            std::optional<std::string> name, std::any userData) {
    TimerCallback wrapped;
    // An empty function must stay an empty TimerCallback: tick then cancels the timer, whereas a
    // wrapper around it would throw when called.
    if (callback) wrapped = [call = std::move(callback)](const TimerEvent&) { call(); };
    return newTimer(duration, std::move(wrapped), count, std::move(name), std::move(userData));
}

std::shared_ptr<ManagedTransition> Tnt::newTransition(const std::shared_ptr<engine::DisplayObject>& target,
                                                      TransitionParams params, std::optional<std::string> name,
                                                      std::any userData) {
    auto transition = std::make_shared<ManagedTransition>();
    transition->target = target;
    // originalTime keeps the unscaled time for the pause arithmetic, while params.time holds the
    // scaled time given to the engine.
    transition->originalTime = params.time;
    transition->speed = speed;
    transition->params = std::move(params);
    transition->params.time = transition->originalTime * transition->speed;
    transition->name = std::move(name);
    transition->userData = std::move(userData);
    transition->registry_ = registry_;
    if (!registry_->tweens) {
        log.error("tnt: transition \"{}\" made before the registry was attached", transition->name.value_or(""));
        return transition;
    }
    transition->startTween();
    transition->start = registry_->now();
    transition->intervalStartTime = transition->start;
    registry_->transitionList.push_back(transition);
    return transition;
}

namespace {

template <typename T, typename F>
void walkBackwards(const std::vector<std::shared_ptr<T>>& list, F&& action) {
    // Actions such as cancel erase from the real list during the walk. The copy keeps the
    // iteration valid and the records alive until the walk ends.
    const auto snapshot = list;
    for (auto i = snapshot.size(); i-- > 0;) action(*snapshot[i]);
}

} // namespace

// The walks do the book-keeping; the engine pauses and resumes the registry's group in one go.
void Tnt::pauseAllTimers() {
    walkBackwards(registry_->timerList, [](ManagedTimer& t) { t.notePause(); });
    if (registry_->timers) registry_->timers->pauseGroup(registry_->timerGroup);
}

void Tnt::resumeAllTimers() {
    // Timers with a used-up count are cancelled in this walk, before the engine resumes the group.
    walkBackwards(registry_->timerList, [](ManagedTimer& t) { t.noteResume(); });
    if (registry_->timers) registry_->timers->resumeGroup(registry_->timerGroup);
}

void Tnt::cancelAllTimers() { walkBackwards(registry_->timerList, [](ManagedTimer& t) { t.cancel(); }); }

void Tnt::pauseAllTransitions() {
    // This walk must come before pauseGroup. Once the engine has paused a tween, isRunning is
    // false, and notePause would take an unpaused record for an ended one and drop it from the
    // list.
    walkBackwards(registry_->transitionList, [](ManagedTransition& t) { t.notePause(); });
    if (registry_->tweens) registry_->tweens->pauseGroup(registry_->tweenGroup);
}

// Each resumed transition heads afresh for the values its params hold now.
void Tnt::resumeAllTransitions() {
    // No group resume follows, since resume restarts or starts each paused tween itself.
    walkBackwards(registry_->transitionList, [](ManagedTransition& t) { t.resume(); });
}

void Tnt::cancelAllTransitions() {
    walkBackwards(registry_->transitionList, [](ManagedTransition& t) { t.cancel(); });
}

void Tnt::cancelAllTimersWithName(std::string_view name) {
    walkBackwards(registry_->timerList, [name](ManagedTimer& t) {
        // Records without a name do not match, not even when the given name is empty.
        if (t.name && *t.name == name) t.cancel();
    });
}

void Tnt::cancelAllTransitionsWithName(std::string_view name) {
    walkBackwards(registry_->transitionList, [name](ManagedTransition& t) {
        if (t.name && *t.name == name) t.cancel();
    });
}

// What runs on goes out of the registry's groups too, so that no pause of all reaches it.
void Tnt::cleanTimersAndTransitions() {
    // Empties both lists without cancelling: engine timers and tweens go on, and their callbacks
    // can still run. leaveGroup comes before pop_back, which may release the last reference.
    auto& timers = registry_->timerList;
    while (!timers.empty()) {
        timers.back()->leaveGroup();
        timers.pop_back();
    }
    auto& transitions = registry_->transitionList;
    while (!transitions.empty()) {
        transitions.back()->leaveGroup();
        transitions.pop_back();
    }
}

// Returns the live list, so creating or cancelling timers while iterating over it can invalidate
// the iterators.
const std::vector<std::shared_ptr<ManagedTimer>>& Tnt::timers() const { return registry_->timerList; }
const std::vector<std::shared_ptr<ManagedTransition>>& Tnt::transitions() const {
    return registry_->transitionList;
}

} // namespace velmar
