// The twelve spell particle types as the loading screen makes them, run on the engine's particle
// system and the manual clock: each one's picture, life and motion from the emitter direction the
// battle gives it, and each particle's end reaching the emitter's death listener at the place it died.

#include "tests/foundation/mediaFixture.hpp"

#include "game/battle/spellParticleTypes.hpp"
#include "game/content/otherAnimations.hpp"

#include "engine/particles/particleSystem.hpp"

#include <cmath>

namespace velmar::testing {
namespace {

namespace particles = engine::particles;

// How a particle moves between its birth and its death.
enum class Motion {
    still,     // stays (within a few units) where it was born
    falls,     // drifts down
    rises,     // drifts up, not far
    toTarget,  // the fireball: flies from the emitter towards 320 degrees, about 190 units
    bursts,    // flies far out from the emitter in every direction
};

struct TypeCase {
    std::string_view type;
    float direction; // the battle's emitter direction
    double life;
    bool line;       // born along a line of the visible width across the direction
    Motion motion;
};

constexpr TypeCase typeCases[] = {
    {"snowParticleType", 180, 2000, false, Motion::falls},
    {"snowWallParticleType", 180, 2000, true, Motion::falls},
    {"snowSuperSpellHitType", 1, 3000, false, Motion::bursts},
    {"iceBallParticleType", 0, 400, false, Motion::rises},
    {"fireballParticleType", 320, 900, false, Motion::toTarget},
    {"fireRingParticleType", 1, 3000, false, Motion::still},
    {"fireWallParticleType", 1, 1000, true, Motion::rises},
    {"swampParticleType", 1, 5000, false, Motion::still},
    {"poisonSuperSpellHitType", 1, 3000, false, Motion::bursts},
    {"swampLineParticleType", 1, 1500, true, Motion::still},
    {"cloudsParticleType", 1, 1363, true, Motion::falls},
    {"lightningParticleType", 0, 400, false, Motion::still},
};

class SpellParticleTypes : public MediaFixture {
protected:
    void SetUp() override {
        MediaFixture::SetUp();
        if (HasFatalFailure()) return;
        auto map = std::make_shared<AnimationMap>();
        for (const char* key : {"ice", "lightning"}) (*map)[key] = otherAnimations::buildEffect(key);
        effects = map;
        system = particles::ParticleSystem::create(11);
        system->startAutoUpdate(harness.runtime().frameHooks());
        createSpellParticleTypes(*system, effects);
        group = engine::Group::create();
        harness.stage()->insert(group);
    }
    void TearDown() override {
        particles::ParticleSystem::stopAutoUpdate(harness.runtime().frameHooks());
        MediaFixture::TearDown();
    }

    // An emitter of one type at (x, y), its particles in `group`, its deaths collected.
    void emitter(const TypeCase& c, float x, float y, double rate, double duration) {
        system->newEmitter("e", {.x = x, .y = y, .direction = c.direction});
        system->putEmitterInto("e", group);
        ASSERT_TRUE(system->attachParticleType("e", c.type, rate, duration));
        system->setDeathListener("e", [this](engine::Vec2 p) { deaths.push_back(p); });
    }
    const particles::ParticleLayer* layer() const {
        for (const auto& child : group->children())
            if (auto l = std::dynamic_pointer_cast<particles::ParticleLayer>(child)) return l.get();
        return nullptr;
    }

    AnimationMapPtr effects;
    std::shared_ptr<particles::ParticleSystem> system;
    std::shared_ptr<engine::Group> group;
    std::vector<engine::Vec2> deaths;
};

TEST_F(SpellParticleTypes, EachTypeHasItsPictureAndItsLife) {
    EXPECT_EQ(errorsWith("Particle"), 0);
    for (const TypeCase& c : typeCases) {
        const particles::ParticleType* t = system->particleType(c.type);
        ASSERT_TRUE(t) << c.type;
        EXPECT_TRUE(t->sheet || t->bitmap) << c.type << " would live undrawn";
        if (t->sheet) {
            EXPECT_TRUE(t->sheet->frame(t->frame)) << c.type;
        }
        EXPECT_EQ(t->lifeTime, c.life) << c.type;
        EXPECT_GT(t->scaleStart + t->scaleVariation, 0) << c.type << " is born invisible";
    }
    EXPECT_EQ(system->particleType("fireballParticleType")->sound, "fireball_flyover");
    EXPECT_EQ(system->particleType("lightningParticleType")->sound, "thunder");
    EXPECT_GT(system->particleType("iceBallParticleType")->frameCount, 1u) << "the ice record plays over the life";
}

TEST_F(SpellParticleTypes, EachTypeMovesAsTheSpellsRelyOnAndItsDeathReachesTheListener) {
    constexpr float x = 160, y = 240;
    for (const TypeCase& c : typeCases) {
        SCOPED_TRACE(std::string(c.type));
        // The battle gives the area types the spell's radius; 0 here, so every particle starts at the emitter.
        if (!c.line) system->setParticleProperty(c.type, "emissionRadius", 0);
        deaths.clear();
        emitter(c, x, y, 20, 500);
        system->startEmitter("e");
        harness.stepFrames(1);
        ASSERT_TRUE(layer());
        ASSERT_FALSE(layer()->particles.empty());
        // A line runs across the direction: horizontal for the battle's lines, half the width each side.
        if (c.line) {
            float lo = x, hi = x;
            harness.stepMs(450);
            for (const auto& p : layer()->particles) {
                EXPECT_NEAR(p.y0, y, 3) << "across a direction of 1 degree";
                EXPECT_LE(std::abs(p.x0 - x), VELMAR.width / 2 + 1);
                lo = std::min(lo, p.x0);
                hi = std::max(hi, p.x0);
            }
            EXPECT_GT(hi - lo, VELMAR.width / 2) << "spread along the line";
        }
        harness.stepMs(500 + c.life + 100);
        EXPECT_TRUE(layer()->particles.empty()) << "all dead after their life";
        ASSERT_GE(deaths.size(), 5u) << "every death reaches the listener";
        for (const engine::Vec2 d : deaths) {
            const float dx = c.line ? 0 : d.x - x;
            const float dy = d.y - y;
            switch (c.motion) {
            case Motion::still: EXPECT_LE(std::hypot(dx, dy), 10) << d.x << "," << d.y; break;
            case Motion::falls: EXPECT_GT(dy, 5); EXPECT_LT(dy, 80); break;
            case Motion::rises: EXPECT_LE(dy, 0); EXPECT_GT(dy, -60); break;
            case Motion::bursts: EXPECT_GT(std::hypot(dx, dy), 200); break;
            case Motion::toTarget:
                // The fire spell puts its emitter 130 right of and 140 below the cast point.
                EXPECT_LE(std::hypot(d.x - (x - 130), d.y - (y - 140)), 20) << d.x << "," << d.y;
                break;
            }
        }
        system->deleteEmitter("e");
    }
}

TEST_F(SpellParticleTypes, AOneShotBurstEmitsItsShareAtOnceAndEachEndIsReported) {
    const TypeCase& hit = typeCases[2];
    emitter(hit, 160, 240, 50, 200);
    system->startEmitter("e", true);
    harness.stepFrames(1);
    ASSERT_TRUE(layer());
    EXPECT_EQ(layer()->particles.size(), 10u);
    harness.stepMs(hit.life + 100);
    EXPECT_EQ(deaths.size(), 10u);
    EXPECT_FALSE(system->isEmitterActive("e"));
}

TEST_F(SpellParticleTypes, ARestartedEmitterEmitsAtItsNewPlaceAndALaterListenerReplacesTheFirst) {
    const TypeCase& ball = typeCases[3];
    system->setParticleProperty(ball.type, "emissionRadius", 0);
    emitter(ball, 50, 100, 10, 300);
    system->startEmitter("e");
    harness.stepMs(700);
    const std::size_t first = deaths.size();
    ASSERT_GE(first, 2u);
    std::vector<engine::Vec2> second;
    system->setDeathListener("e", [&second](engine::Vec2 p) { second.push_back(p); });
    system->stopEmitter("e");
    system->moveEmitter("e", 250, 400);
    system->startEmitter("e");
    harness.stepMs(700);
    EXPECT_EQ(deaths.size(), first);
    ASSERT_GE(second.size(), 2u);
    for (const engine::Vec2 d : second) EXPECT_LE(std::hypot(d.x - 250, d.y - 400), 25);
}

} // namespace
} // namespace velmar::testing
