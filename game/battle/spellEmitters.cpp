/*
 * Offers emitters by name, backed either by the engine's particle system or by an installed
 * replacement. The choice is made on every spellEmitters call: the replacement wins, otherwise the
 * battle platform's current system is wrapped, and the wrapper is reused until that system
 * changes. The file-level variables hold this state, so a caller should ask again instead of
 * keeping the raw pointer.
 */
#include "game/battle/spellEmitters.hpp"

#include "game/battle/battlePlatform.hpp"

namespace velmar {
namespace {

class EngineEmitters final : public SpellEmitters {
public:
    explicit EngineEmitters(engine::particles::ParticleSystem& system) : system_(system) {}
    bool exists(std::string_view name) const override { return system_.hasEmitter(name); }
    bool isActive(std::string_view name) const override { return system_.isEmitterActive(name); }
    std::optional<engine::Vec2> position(std::string_view name) const override {
        if (!system_.hasEmitter(name)) return std::nullopt;
        return system_.emitterPosition(name);
    }
    void move(std::string_view name, float x, float y) override { system_.moveEmitter(name, x, y); }
    void start(std::string_view name, bool oneShot) override { system_.startEmitter(name, oneShot); }
    void stop(std::string_view name) override { system_.stopEmitter(name); }
    void attachSound(std::string_view name, engine::particles::EmitterSound sound) override {
        system_.attachSound(name, std::move(sound));
    }
    void setDeathListener(std::string_view name, engine::particles::DeathListener listener) override {
        system_.setDeathListener(name, std::move(listener));
    }

private:
    engine::particles::ParticleSystem& system_;
};

std::shared_ptr<SpellEmitters> installed;
std::shared_ptr<SpellEmitters> platformAdapter;
engine::particles::ParticleSystem* adaptedSystem = nullptr;

} // namespace

std::shared_ptr<SpellEmitters> particleSystemEmitters(engine::particles::ParticleSystem& system) {
    return std::make_shared<EngineEmitters>(system);
}

SpellEmitters* spellEmitters() {
    if (installed) return installed.get();
    engine::particles::ParticleSystem* system = battlePlatform().particles;
    if (!system) return nullptr;
    // Systems are compared by address. A different one replaces the adapter, and pointers returned
    // earlier then dangle.
    if (system != adaptedSystem) {
        platformAdapter = particleSystemEmitters(*system);
        adaptedSystem = system;
    }
    return platformAdapter.get();
}

// Passing null takes the replacement away, and later calls go back to the platform's system.
void useSpellEmitters(std::shared_ptr<SpellEmitters> emitters) { installed = std::move(emitters); }

} // namespace velmar
