#pragma once
// The spell emitters as the spells and the per-frame areas see them: emitters by name that can be
// moved, started (also as a one-shot burst), stopped, asked for activity and position, given a
// looping sound and one listener for the places where their particles die. The installed service is
// the battle platform's particle system unless a test installs its own (one whose deaths it triggers).

#include "engine/display/geometry.hpp"
#include "engine/particles/particleSystem.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmar {

class SpellEmitters {
public:
    virtual ~SpellEmitters() = default;
    virtual bool exists(std::string_view name) const = 0;
    virtual bool isActive(std::string_view name) const = 0;
    // Nothing for an unknown emitter.
    virtual std::optional<engine::Vec2> position(std::string_view name) const = 0;
    virtual void move(std::string_view name, float x, float y) = 0;
    virtual void start(std::string_view name, bool oneShot = false) = 0;
    virtual void stop(std::string_view name) = 0;
    // Replaces the emitter's sound.
    virtual void attachSound(std::string_view name, engine::particles::EmitterSound sound) = 0;
    // One listener per emitter; a new one replaces the old.
    virtual void setDeathListener(std::string_view name, engine::particles::DeathListener listener) = 0;
};

// The emitters of an engine particle system (held by reference: it must outlive the adapter).
std::shared_ptr<SpellEmitters> particleSystemEmitters(engine::particles::ParticleSystem& system);

// The installed emitters: those of `useSpellEmitters`, else the battle platform's particle system;
// null when there is neither.
SpellEmitters* spellEmitters();
void useSpellEmitters(std::shared_ptr<SpellEmitters> emitters);

// The twelve spell emitters' names, in the order the battle scene makes them.
inline constexpr std::string_view spellEmitterNames[] = {
    "iceBallEmitter",   "snowEmitter",     "snowSpecialEmitter", "snowWallEmitter",
    "fireballEmitter",  "fireRingEmitter", "fireWallEmitter",    "swampEmitter",
    "poisonSpecialEmitter", "swampLineEmitter", "lightningEmitter", "cloudsEmitter"};

} // namespace velmar
