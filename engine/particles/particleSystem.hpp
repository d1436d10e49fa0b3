#pragma once
// Named particle types and emitters. An emitter sits in the display group it was put into and
// emits the types attached to it, each after its delay, at its rate and for its duration; it is
// active from its start until every attached duration has run out (or, looping, until stopped).
// The system keeps its own time, which moves by the frame time once per frame (the runtime's
// particles hook) and stands still while the system is frozen. Unknown names do nothing.

#include "engine/core/frameHooks.hpp"
#include "engine/core/random.hpp"
#include "engine/display/displayObject.hpp"
#include "engine/particles/particleLayer.hpp"
#include "engine/particles/particleType.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::particles {

// What the system asks the game's sound service to play.
struct SoundRequest {
    std::string name{};
    int loops = 0; // -1: without end
    double fadeInMs = 0.0;
};
// Stops a sound that was started, fading it out over the given ms (0: at once).
using SoundStop = std::function<void(double fadeOutMs)>;
// Plays a sound; answers how to stop it (empty when nothing plays).
using SoundPlayer = std::function<SoundStop(const SoundRequest&)>;

struct EmitterSettings {
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f; // degrees clockwise from up
    bool showMarker = false;
    // Starts the emission cycle again each time it runs out, until stopped.
    bool loop = false;
    // Deletes itself once it is no longer active and its last particle has died.
    bool autoDestroy = false;
    // Particles beyond this many alive at once are not emitted.
    std::size_t maxParticles = 10000;
};

// A looping or one-time sound that goes with an emitter: played `delayMs` after the attach (or,
// attached to an emitter not yet active, after its start), faded out when the emitter stops, runs
// out or is deleted; a stopped emitter forgets its sound.
struct EmitterSound {
    std::string name{};
    double delayMs = 0.0;
    int loops = -1;
    double fadeInMs = 0.0;
    double fadeOutMs = 0.0;
};

struct EmitterInfo {
    float x = 0.0f;
    float y = 0.0f;
    float direction = 0.0f;
    bool isActive = false;
    std::size_t liveParticles = 0;
};

// Called with the position where a particle ended its life (in the coordinates of the emitter's group).
using DeathListener = std::function<void(Vec2)>;

class ParticleSystem : public std::enable_shared_from_this<ParticleSystem> {
public:
    static std::shared_ptr<ParticleSystem> create(std::uint32_t seed, SoundPlayer soundPlayer = {});
    ParticleSystem(std::uint32_t seed, SoundPlayer soundPlayer);
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    void setSoundPlayer(SoundPlayer soundPlayer) { soundPlayer_ = std::move(soundPlayer); }
    // The per-frame update through the runtime's particles hook (it holds the system weakly).
    void startAutoUpdate(FrameHooks& frames);
    static void stopAutoUpdate(FrameHooks& frames);
    // Moves time on by `deltaMs` (nothing while frozen): ages, moves and ends particles, emits new ones,
    // plays and ends emitter sounds, then tells the death listeners.
    void update(double deltaMs);

    // Types. A new type of an existing name replaces it for the emitters attached from then on.
    void newParticleType(const std::string& name, ParticleType type);
    bool hasParticleType(std::string_view name) const;
    const ParticleType* particleType(std::string_view name) const;
    // False for an unknown type or property (see setProperty).
    bool setParticleProperty(std::string_view type, std::string_view property, double value);

    // Emitters. A new emitter of an existing name replaces (deletes) the old one.
    void newEmitter(const std::string& name, EmitterSettings settings = {});
    // Draws the emitter's particles in `group` (moving them from any group they were in).
    void putEmitterInto(std::string_view name, const std::shared_ptr<Group>& group);
    // False when the emitter or the type is unknown. A rate in particles per second; a duration in ms
    // (0: without end); the delay counted from each start.
    bool attachParticleType(std::string_view emitter, std::string_view type, double ratePerSecond, double durationMs,
                            double delayMs = 0.0);
    // Starts (or restarts) the emission cycle. One-shot: each type emits its duration's share of
    // particles (rate x duration, at least one) at once when its delay has run.
    void startEmitter(std::string_view name, bool oneShot = false);
    // Ends the emission; living particles live on.
    void stopEmitter(std::string_view name);
    // Removes the emitter and its particles (no death reports), fading its sound out.
    void deleteEmitter(std::string_view name);
    // New particles are born at the new position; living ones keep their course.
    void moveEmitter(std::string_view name, float x, float y);
    std::optional<EmitterInfo> emitter(std::string_view name) const;
    bool hasEmitter(std::string_view name) const { return emitters_.count(std::string(name)) != 0; }
    bool isEmitterActive(std::string_view name) const;
    Vec2 emitterPosition(std::string_view name) const; // (0, 0) for an unknown emitter
    // Replaces the emitter's sound (the old one fades out).
    void attachSound(std::string_view emitter, EmitterSound sound);
    // One listener per emitter; a new one replaces the old, an empty one removes it.
    void setDeathListener(std::string_view emitter, DeathListener listener);

    // Removes every living particle (no death reports); emitters keep emitting.
    void clearParticles();
    // Deletes every emitter and type.
    void cleanUp();
    void freeze() { frozen_ = true; }
    void wakeUp() { frozen_ = false; }
    bool isFrozen() const { return frozen_; }

    double nowMs() const { return now_; }
    std::size_t liveParticles() const;
    std::size_t emitterCount() const { return emitters_.size(); }
    Random& random() { return random_; }

private:
    struct Attachment {
        std::shared_ptr<ParticleType> type;
        double rate = 0.0;
        double duration = 0.0;
        double delay = 0.0;
        double nextEmit = 0.0;
        bool burstDone = false;
    };
    struct Emitter {
        std::string name;
        EmitterSettings settings;
        std::shared_ptr<ParticleLayer> layer;
        std::vector<Attachment> attachments;
        bool started = false;
        bool stopped = false;
        bool oneShot = false;
        bool wasActive = false;
        bool deleted = false;
        double cycleStart = 0.0;
        std::shared_ptr<DeathListener> onDeath;
        std::optional<EmitterSound> sound;
        bool soundPlaying = false;
        double soundAt = 0.0;
        SoundStop stopSound;
    };

    Emitter* find(std::string_view name) const;
    bool isActive(const Emitter& e) const;
    double cycleLength(const Emitter& e) const; // negative: without end
    void beginCycle(Emitter& e);
    void emitDue(Emitter& e);
    void emitUntil(Emitter& e, double until);
    void emit(Emitter& e, std::size_t attachment, double birthTime);
    void endSound(Emitter& e);
    void updateEmitter(Emitter& e, double deltaMs);
    void remove(Emitter& e);

    Random random_;
    SoundPlayer soundPlayer_;
    std::map<std::string, std::shared_ptr<ParticleType>, std::less<>> types_;
    std::map<std::string, std::shared_ptr<Emitter>, std::less<>> emitters_;
    std::vector<std::shared_ptr<Emitter>> order_; // reused each update
    std::vector<Vec2> deaths_;                    // reused each update
    double now_ = 0.0;
    bool frozen_ = false;
};

} // namespace engine::particles
