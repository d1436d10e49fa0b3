/*
 * Runs named emitters that give birth to particles, age them and end them, on a clock that
 * update() advances. For each emitter, updateEmitter() ages the pool, takes out the dead, has
 * emitDue() and emitUntil() make the particles whose birth times have come, then sees to the sound
 * and reports the deaths. An emitter's attachments and its layer's kinds are parallel lists, so
 * one index serves both and is stored in each particle. Types must exist before they are attached.
 * Listeners and sound callbacks may delete emitters during an update, hence the shared ownership
 * and the `deleted` flag.
 */
#include "engine/particles/particleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::particles {

namespace {

constexpr float radiansPerDegree = 3.14159265358979323846f / 180.0f;
constexpr double forever = std::numeric_limits<double>::infinity();
// Bounds the work of one frame when a long frame or a tiny interval would ask for more.
constexpr std::size_t maxEmitsPerFrame = 20000;
// Frame times do not add up exactly (1000 / 30 ...): times this close count as equal.
constexpr double epsilon = 1e-6;

// The unit vector of a direction in degrees clockwise from up (y grows downwards).
Vec2 heading(float degrees) { return {std::sin(degrees * radiansPerDegree), -std::cos(degrees * radiansPerDegree)}; }

// Takes the particles from `first` on that have lived their life out of the pool (the last one moves
// into each gap), noting where each died.
void endDead(std::vector<Particle>& pool, std::size_t first, std::vector<Vec2>& deaths) {
    // The index stays put after a removal, because the particle moved into the gap has not been
    // checked yet.
    for (std::size_t i = first; i < pool.size();) {
        Particle& p = pool[i];
        if (p.age >= p.life) {
            // Uses the end of life rather than the current age, so the place does not depend on
            // the frame rate: with a life of 1000 and an age of 1012 it is the position at 1000.
            deaths.push_back(p.positionAt(p.life));
            p = pool.back();
            pool.pop_back();
        } else {
            ++i;
        }
    }
}

} // namespace

std::shared_ptr<ParticleSystem> ParticleSystem::create(std::uint32_t seed, SoundPlayer soundPlayer) {
    return std::make_shared<ParticleSystem>(seed, std::move(soundPlayer));
}

ParticleSystem::ParticleSystem(std::uint32_t seed, SoundPlayer soundPlayer)
    : random_(seed), soundPlayer_(std::move(soundPlayer)) {}

ParticleSystem::~ParticleSystem() {
    for (auto& [name, e] : emitters_) {
        // A group can share ownership of the layer, so letting go of the emitter alone would not
        // take it out of the group.
        if (e->layer) e->layer->removeSelf();
    }
}

void ParticleSystem::startAutoUpdate(FrameHooks& frames) {
    // The hook holds a weak reference: it does not keep the system alive and does nothing once the
    // system is gone. This needs the system to be owned by a shared_ptr, as create() arranges.
    frames.setParticlesHook([weak = weak_from_this()](const FrameEvent& event) {
        if (const auto self = weak.lock()) self->update(event.deltaMs);
    });
}

void ParticleSystem::stopAutoUpdate(FrameHooks& frames) { frames.setParticlesHook({}); }

// --- types ---

void ParticleSystem::newParticleType(const std::string& name, ParticleType type) {
    // Stores a new object instead of overwriting the old one, so emitters that already attached
    // this name keep the former definition.
    types_[name] = std::make_shared<ParticleType>(std::move(type));
}

bool ParticleSystem::hasParticleType(std::string_view name) const { return types_.find(name) != types_.end(); }

const ParticleType* ParticleSystem::particleType(std::string_view name) const {
    const auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

bool ParticleSystem::setParticleProperty(std::string_view type, std::string_view property, double value) {
    const auto it = types_.find(type);
    // Changes the shared object in place, so attached emitters and living particles follow, unlike
    // with newParticleType().
    return it != types_.end() && setProperty(*it->second, property, value);
}

// --- emitters ---

ParticleSystem::Emitter* ParticleSystem::find(std::string_view name) const {
    const auto it = emitters_.find(name);
    return it == emitters_.end() ? nullptr : it->second.get();
}

void ParticleSystem::newEmitter(const std::string& name, EmitterSettings settings) {
    // A name already in use is replaced, and its particles go with the old emitter.
    deleteEmitter(name);
    auto e = std::make_shared<Emitter>();
    e->name = name;
    e->settings = settings;
    e->layer = ParticleLayer::create();
    e->layer->name = name;
    e->layer->showMarker = settings.showMarker;
    e->layer->markerPosition = {settings.x, settings.y};
    // A large limit does not claim its memory up front; past 256 the pool grows as needed.
    e->layer->particles.reserve(std::min<std::size_t>(settings.maxParticles, 256));
    emitters_.emplace(name, std::move(e));
}

void ParticleSystem::putEmitterInto(std::string_view name, const std::shared_ptr<Group>& group) {
    Emitter* e = find(name);
    if (!e || !group) return;
    if (e->layer->isRemoved()) {
        // Its old group was removed for good: carry the particles over to a fresh layer.
        auto layer = ParticleLayer::create();
        layer->name = e->layer->name;
        layer->showMarker = e->layer->showMarker;
        layer->markerPosition = e->layer->markerPosition;
        layer->particles = std::move(e->layer->particles);
        // Moves together with the particles, whose `kind` is an index into this list.
        layer->kinds = std::move(e->layer->kinds);
        e->layer = std::move(layer);
    }
    group->insert(e->layer);
}

bool ParticleSystem::attachParticleType(std::string_view emitter, std::string_view type, double ratePerSecond,
                                        double durationMs, double delayMs) {
    Emitter* e = find(emitter);
    const auto it = types_.find(type);
    if (!e || it == types_.end()) return false;
    // The index of an attachment has to fit the 16-bit `kind` of a particle.
    if (e->attachments.size() >= std::numeric_limits<std::uint16_t>::max()) return false;
    Attachment a;
    a.type = it->second;
    a.rate = std::isfinite(ratePerSecond) ? std::max(0.0, ratePerSecond) : 0.0;
    // A duration of 0, which negative and non-finite values also become, means without end.
    a.duration = std::isfinite(durationMs) ? std::max(0.0, durationMs) : 0.0;
    a.delay = std::isfinite(delayMs) ? std::max(0.0, delayMs) : 0.0;
    // Counted from the start of the cycle, not from the moment of attaching.
    a.nextEmit = e->cycleStart + a.delay;
    a.burstDone = false;
    e->attachments.push_back(std::move(a));
    // Has to grow in step with `attachments`, or particles would be drawn with another type.
    e->layer->kinds.push_back(e->attachments.back().type);
    return true;
}

// Gives -1 when any attachment is endless, 0 when there is none, otherwise the latest end: 200 +
// 1000 and 500 + 400 give 1200.
double ParticleSystem::cycleLength(const Emitter& e) const {
    double length = 0.0;
    for (const Attachment& a : e.attachments) {
        if (a.duration <= 0.0) return -1.0;
        length = std::max(length, a.delay + a.duration);
    }
    return length;
}

bool ParticleSystem::isActive(const Emitter& e) const {
    if (!e.started || e.stopped || e.deleted) return false;
    const double length = cycleLength(e);
    // A looping emitter without attachments has length 0 and falls through to the time check,
    // which finds it over. Living particles play no part in this answer.
    if (length < 0.0 || (e.settings.loop && length > 0.0)) return true;
    return now_ + epsilon < e.cycleStart + length;
}

// Works from cycleStart, so that has to be set first.
void ParticleSystem::beginCycle(Emitter& e) {
    for (Attachment& a : e.attachments) {
        a.nextEmit = e.cycleStart + a.delay;
        a.burstDone = false;
    }
}

void ParticleSystem::startEmitter(std::string_view name, bool oneShot) {
    Emitter* e = find(name);
    if (!e) return;
    e->started = true;
    e->stopped = false;
    e->oneShot = oneShot;
    // Starting again begins a new cycle now; particles already living carry on, and a sound
    // already playing is not started over.
    e->cycleStart = now_;
    beginCycle(*e);
    if (e->sound && !e->soundPlaying) e->soundAt = now_ + e->sound->delayMs;
    e->wasActive = isActive(*e);
}

// Also forgets the sound itself, so an emitter stopped and started again is silent until
// attachSound() is called once more.
void ParticleSystem::endSound(Emitter& e) {
    if (e.soundPlaying && e.stopSound) e.stopSound(e.sound ? e.sound->fadeOutMs : 0.0);
    e.stopSound = {};
    e.soundPlaying = false;
    e.sound.reset();
}

void ParticleSystem::stopEmitter(std::string_view name) {
    Emitter* e = find(name);
    if (!e) return;
    // Only births stop; living particles go on to their end.
    e->stopped = true;
    e->wasActive = false;
    endSound(*e);
}

void ParticleSystem::remove(Emitter& e) {
    e.deleted = true;
    endSound(e);
    e.layer->particles.clear();
    e.layer->removeSelf();
}

void ParticleSystem::deleteEmitter(std::string_view name) {
    const auto it = emitters_.find(name);
    if (it == emitters_.end()) return;
    const std::shared_ptr<Emitter> e = it->second; // keeps it alive while an update may be using it
    // Erased before remove() runs the stop callback, so a callback looking for this name no longer
    // finds it. `name` may be the map's own key, as when cleanUp() calls, so it must not be read
    // after this.
    emitters_.erase(it);
    remove(*e);
}

void ParticleSystem::moveEmitter(std::string_view name, float x, float y) {
    if (Emitter* e = find(name)) {
        // Affects later births only, since a particle keeps the birth position it was given.
        e->settings.x = x;
        e->settings.y = y;
        e->layer->markerPosition = {x, y};
    }
}

std::optional<EmitterInfo> ParticleSystem::emitter(std::string_view name) const {
    const Emitter* e = find(name);
    if (!e) return std::nullopt;
    return EmitterInfo{e->settings.x, e->settings.y, e->settings.direction, isActive(*e), e->layer->particles.size()};
}

bool ParticleSystem::isEmitterActive(std::string_view name) const {
    const Emitter* e = find(name);
    return e && isActive(*e);
}

Vec2 ParticleSystem::emitterPosition(std::string_view name) const {
    const Emitter* e = find(name);
    return e ? Vec2{e->settings.x, e->settings.y} : Vec2{};
}

void ParticleSystem::attachSound(std::string_view emitter, EmitterSound sound) {
    Emitter* e = find(emitter);
    if (!e) return;
    endSound(*e);
    // The delay runs from now, and startEmitter() counts it afresh unless the sound is already
    // playing.
    e->soundAt = now_ + std::max(0.0, sound.delayMs);
    e->sound = std::move(sound);
}

void ParticleSystem::setDeathListener(std::string_view emitter, DeathListener listener) {
    if (Emitter* e = find(emitter)) {
        // Shared so that updateEmitter() can hold on to a listener that replaces itself while it
        // runs.
        e->onDeath = listener ? std::make_shared<DeathListener>(std::move(listener)) : nullptr;
    }
}

void ParticleSystem::clearParticles() {
    // These particles are not reported as deaths.
    for (auto& [name, e] : emitters_) e->layer->particles.clear();
}

void ParticleSystem::cleanUp() {
    while (!emitters_.empty()) deleteEmitter(emitters_.begin()->first);
    types_.clear();
}

std::size_t ParticleSystem::liveParticles() const {
    std::size_t n = 0;
    for (const auto& [name, e] : emitters_) n += e->layer->particles.size();
    return n;
}

// --- per frame ---

void ParticleSystem::emit(Emitter& e, std::size_t index, double birthTime) {
    std::vector<Particle>& pool = e.layer->particles;
    // A birth that finds the pool full is lost, not put off.
    if (pool.size() >= e.settings.maxParticles) return;
    const ParticleType& type = *e.attachments[index].type;

    float direction = e.settings.direction + type.directionOffset;
    // Spreads evenly to both sides: with a spread of 30, a draw of 0.5 adds nothing and 0.9 adds
    // 12 degrees. Draws are made only for features a type uses, so their order decides what a
    // given seed produces.
    if (type.directionSpread != 0.0f) direction += (static_cast<float>(random_.real()) - 0.5f) * type.directionSpread;
    const Vec2 along = heading(direction);
    const Vec2 emitterAlong = heading(e.settings.direction);
    // A quarter turn from the emitter's own direction, leaving out the type's offset and spread:
    // facing up, (0, -1), it is (1, 0), a level line.
    const Vec2 across{-emitterAlong.y, emitterAlong.x};

    Particle p;
    p.x0 = e.settings.x;
    p.y0 = e.settings.y;
    if (type.emissionRadius > 0.0f) {
        // The root spreads births evenly over the disc's area: the inner half of the radius holds
        // a quarter of the area, and a draw of 0.25 gives just that half.
        const float r = type.emissionRadius * std::sqrt(static_cast<float>(random_.real()));
        const float angle = static_cast<float>(random_.real()) * 360.0f;
        const Vec2 d = heading(angle);
        p.x0 += d.x * r;
        p.y0 += d.y * r;
    } else if (type.emissionLine > 0.0f) {
        const float t = (static_cast<float>(random_.real()) - 0.5f) * type.emissionLine;
        p.x0 += across.x * t;
        p.y0 += across.y * t;
    }
    float speed = type.speedMin;
    if (type.speedMax > type.speedMin) speed += static_cast<float>(random_.real()) * (type.speedMax - type.speedMin);
    // Types count in seconds, particles in milliseconds: a speed of 100 becomes 0.1, and
    // accelerations are divided by 1000 twice.
    p.vx = along.x * speed / 1000.0f;
    p.vy = along.y * speed / 1000.0f;
    p.ax = (along.x * type.acceleration + type.gravityX) / 1.0e6f;
    p.ay = (along.y * type.acceleration + type.gravityY) / 1.0e6f;
    p.life = static_cast<float>(std::max(0.0, type.lifeTime));
    // A particle born within the frame starts at the age it would have by now: born at 1004 and
    // made at 1016, it is 12 ms old.
    p.age = static_cast<float>(std::max(0.0, now_ - birthTime));
    p.scale = type.scaleStart;
    if (type.scaleVariation != 0.0f) p.scale += static_cast<float>(random_.real()) * type.scaleVariation;
    p.rotation = type.rotationStart;
    if (type.rotationVariation != 0.0f) p.rotation += static_cast<float>(random_.real()) * type.rotationVariation;
    p.kind = static_cast<std::uint16_t>(index);
    pool.push_back(p);

    if (!type.sound.empty() && soundPlayer_) soundPlayer_(SoundRequest{type.sound, 0, 0.0});
}

void ParticleSystem::emitUntil(Emitter& e, double until) {
    // All attachments share this budget, and earlier ones are served first.
    std::size_t budget = maxEmitsPerFrame;
    for (std::size_t i = 0; i < e.attachments.size(); ++i) {
        Attachment& a = e.attachments[i];
        const double open = e.cycleStart + a.delay;
        const double close = a.duration > 0.0 ? open + a.duration : forever;
        if (e.oneShot) {
            if (a.burstDone || until + epsilon < open) continue;
            a.burstDone = true;
            // A one-shot emitter releases a whole window's worth at once: 20 per second over 500
            // ms makes 10, and an endless attachment counts as one second. At least one comes out,
            // even at rate 0.
            const double share = a.rate * (a.duration > 0.0 ? a.duration : 1000.0) / 1000.0;
            const auto count = std::max<std::size_t>(1, static_cast<std::size_t>(std::llround(share)));
            for (std::size_t k = 0; k < count && budget > 0; ++k, --budget) emit(e, i, open);
            continue;
        }
        if (a.rate <= 0.0) continue;
        const double interval = 1000.0 / a.rate;
        // Births keep their exact times across frames: at 100 per second, with the next due at
        // 1000 and `until` at 1016, particles are made for 1000 and 1010, and 1020 waits. A birth
        // right at `close` is left out, so that in a loop it does not double the first one of the
        // next cycle.
        while (a.nextEmit <= until + epsilon && a.nextEmit + epsilon < close && budget > 0) {
            emit(e, i, a.nextEmit);
            a.nextEmit += interval;
            --budget;
        }
        if (budget == 0 && a.nextEmit <= until) a.nextEmit = until + interval; // skip what could not be made
    }
}

void ParticleSystem::emitDue(Emitter& e) {
    if (!e.started || e.stopped) return;
    const double length = cycleLength(e);
    if (e.settings.loop && length > 0.0) {
        // Finish each cycle that ended since the last frame, then go on in the current one.
        for (int guard = 0; now_ + epsilon >= e.cycleStart + length && guard < 1000; ++guard) {
            // The old cycle is emitted to its end before beginCycle() overwrites the birth times.
            emitUntil(e, e.cycleStart + length);
            // Adds the length instead of taking the current time, so the cycles do not drift: with
            // a length of 1000 from 0, a clock at 2016 ends two cycles and stands 16 ms into the
            // third.
            e.cycleStart += length;
            beginCycle(e);
        }
        // Still behind after 1000 cycles in one frame: the rest is skipped and a new cycle starts
        // now.
        if (now_ + epsilon >= e.cycleStart + length) {
            e.cycleStart = now_;
            beginCycle(e);
        }
    }
    emitUntil(e, now_);
}

void ParticleSystem::updateEmitter(Emitter& e, double deltaMs) {
    std::vector<Particle>& pool = e.layer->particles;
    const float delta = static_cast<float>(deltaMs);
    deaths_.clear();
    // Age the living; new particles come already aged from their birth time.
    for (Particle& p : pool) p.age += delta;
    endDead(pool, 0, deaths_);
    const std::size_t before = pool.size();
    emitDue(e);
    // Checks only the newcomers. One whose life is shorter than the time since its birth ends in
    // this same frame and still counts as a death.
    endDead(pool, before, deaths_);

    const bool active = isActive(e);
    // The delay is checked against the clock each frame, and an emitter that is no longer active
    // does not start its sound.
    if (e.sound && active && !e.soundPlaying && now_ + epsilon >= e.soundAt) {
        e.soundPlaying = true;
        if (soundPlayer_) e.stopSound = soundPlayer_(SoundRequest{e.sound->name, e.sound->loops, e.sound->fadeInMs});
    }
    if (e.wasActive && !active) endSound(e); // ran out
    e.wasActive = active;

    if (!deaths_.empty() && e.onDeath) {
        const std::shared_ptr<DeathListener> listener = e.onDeath;
        for (const Vec2& at : deaths_) {
            // The listener may have deleted this emitter, and then the remaining deaths are not
            // reported.
            if (e.deleted) break;
            (*listener)(at);
        }
    }
}

void ParticleSystem::update(double deltaMs) {
    // The negated comparison turns away NaN as well as negative times. An infinite step would
    // leave the clock at infinity for good.
    if (frozen_ || !(deltaMs >= 0.0) || !std::isfinite(deltaMs)) return;
    now_ += deltaMs;
    order_.clear();
    // Works on a copy of the list because callbacks may add or delete emitters; one added during
    // the update waits for the next.
    for (const auto& [name, e] : emitters_) order_.push_back(e);
    for (const std::shared_ptr<Emitter>& e : order_) {
        if (e->deleted) continue;
        updateEmitter(*e, deltaMs);
        // An emitter removes itself only after it was started, has run out or been stopped, and
        // has lost its last particle.
        if (!e->deleted && e->settings.autoDestroy && e->started && !isActive(*e) && e->layer->particles.empty()) {
            const auto it = emitters_.find(e->name);
            if (it != emitters_.end() && it->second == e) deleteEmitter(e->name);
        }
    }
    // Lets go of emitters deleted during the update, which this list kept alive.
    order_.clear();
}

} // namespace engine::particles
