/*
 * Builds the particle types of the spell effects and registers them by name with a particle
 * system. Each builder starts from a picture or an animation and then sets life, motion, fading
 * and scale; related effects start from a shared builder and override some fields. A missing
 * picture is logged, and the builder carries on with an undrawn type, so timing that depends on a
 * particle's life still holds.
 */
#include "game/battle/spellParticleTypes.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

#include <string>

namespace velmar {
namespace {

using engine::particles::ParticleType;

// A frame of the static UI sheet.
ParticleType sheetPicture(const std::string& file) {
    ParticleType t;
    const auto& sheet = VELMAR.staticImageSheet;
    const auto& info = sheet.description.frameInfo;
    const auto it = info.find(file);
    // The test covers a sheet that is not loaded as well as an unknown file name; both leave the
    // type without a sheet.
    if (!sheet.img || it == info.end()) {
        log.error("Particle picture {} is not in the static sheet", file);
        return t;
    }
    t.sheet = sheet.img;
    t.frame = it->second;
    return t;
}

// Every frame of an effect record, played once over the particle's life.
ParticleType animated(const AnimationMapPtr& map, std::string_view key) {
    ParticleType t;
    const RecordPtr record = findRecord(map, key);
    if (!record || !record->imageSheet) {
        log.error("Particle animation {} is not in the effects map", key);
        return t;
    }
    t.sheet = record->imageSheet;
    // Frames count from 1, so the first frame and the full frame count together span the whole
    // sheet.
    t.frame = 1;
    t.frameCount = record->imageSheet->frameCount();
    return t;
}

// Read at each call, so the emission lines follow the content width at the time the types are
// made.
float segment() { return static_cast<float>(VELMAR.width); }

ParticleType snow() {
    ParticleType t = sheetPicture("snow.png");
    t.lifeTime = 2000;
    t.emissionRadius = 3;
    t.speedMin = 10;
    t.speedMax = 15;
    t.acceleration = 0.15f;
    t.gravityY = 2;
    // Full flakes from the start, so the snowed-in area reads at a glance.
    t.alphaStart = 0.7f;
    t.fadeInSpeed = 0.6f;
    t.fadeOutSpeed = 1.5f;
    // The fade starts 1500 ms into a life of 2000 ms, so the flakes vanish during the last
    // quarter.
    t.fadeOutDelay = 1500;
    t.scaleStart = 0.6f;
    t.scaleVariation = 0.6f;
    t.scaleSpeed = 0.2f;
    t.rotationVariation = 360;
    return t;
}

// Starts from snow(), so a change there also reaches the wall unless the field is set again here.
// The emission radius goes to 0 because the flakes are born along a line across the field, not
// around a point.
ParticleType snowWall() {
    ParticleType t = snow();
    t.emissionRadius = 0;
    t.emissionLine = segment();
    t.gravityY = 0;
    t.alphaStart = 0.5f;
    t.fadeInSpeed = 3;
    return t;
}

// Serves both the ice and the poison hit: the same picture is used for each, and only `color`
// tells them apart.
ParticleType superSpellHit(engine::Color color) {
    ParticleType t = sheetPicture("ice_tail.png");
    t.lifeTime = 3000;
    t.emissionRadius = 120;
    t.speedMin = t.speedMax = 100;
    t.directionSpread = 360;
    t.acceleration = 100;
    t.alphaStart = 0;
    t.fadeInSpeed = 2;
    t.fadeOutSpeed = 0.45f;
    t.fadeOutDelay = 400;
    t.scaleStart = 2;
    t.scaleSpeed = 0.8f;
    t.scaleMax = 4.3f;
    t.color = color;
    t.additive = true;
    return t;
}

// If the record is missing, the type is undrawn but still lives 400 ms, so whatever waits for the
// particle's end still happens.
ParticleType iceBall(const AnimationMapPtr& map) {
    ParticleType t = animated(map, "ice");
    t.lifeTime = 400;
    t.emissionRadius = 50;
    t.speedMin = 0;
    t.speedMax = 50;
    t.scaleStart = 0.5f;
    return t;
}

ParticleType fireball() {
    ParticleType t = sheetPicture("fireball.png");
    t.lifeTime = 900;
    t.emissionRadius = 50;
    // 40 units per second growing to about 190 units over the flight, the emitter's distance from the target.
    t.speedMin = t.speedMax = 40;
    // Over a life of 0.9 seconds the ball covers 40 x 0.9 + 370 x 0.81 / 2, about 186 units. Life,
    // speed and acceleration must be changed together, or the ball ends short of its target or
    // beyond it.
    t.acceleration = 370;
    t.rotationStart = 127;
    t.rotationVariation = 50;
    t.rotationSpeed = -50;
    t.scaleStart = 3;
    // The ball shrinks as it falls: 3 - 2.2 x 0.9 leaves a scale of about 1 at the end.
    t.scaleSpeed = -2.2f;
    t.scaleMax = 8;
    t.additive = true;
    t.sound = "fireball_flyover";
    return t;
}

// The common base of the fire ring and the fire wall. It is not registered as a type itself, so a
// change here shows only through those two.
ParticleType flame() {
    ParticleType t = sheetPicture("flame.png");
    t.lifeTime = 3000;
    t.emissionRadius = 50;
    t.speedMin = 0;
    t.speedMax = 25;
    t.acceleration = 12;
    t.gravityY = -2;
    t.alphaStart = 0.3f;
    t.fadeInSpeed = 1;
    t.fadeOutSpeed = 1.5f;
    t.fadeOutDelay = 500;
    t.scaleStart = 0.05f;
    t.scaleVariation = 0.5f;
    t.scaleSpeed = 0.5f;
    t.scaleMax = 1.2f;
    t.rotationVariation = 360;
    t.rotationSpeed = 30;
    t.additive = true;
    return t;
}

// The fire ring's flames stay where they flare up: the ring burns where it was cast.
ParticleType fireRing() {
    ParticleType t = flame();
    t.speedMin = t.speedMax = 0;
    t.acceleration = 0;
    return t;
}

// Overrides the flame's slow growth: the wall's flames are born at full size along the line and
// live a third as long. The fade delay of 600 ms leaves 400 ms of the shorter life for fading.
ParticleType fireWall() {
    ParticleType t = flame();
    t.lifeTime = 1000;
    t.emissionRadius = 0;
    t.emissionLine = segment();
    t.alphaStart = 0.5f;
    t.fadeInSpeed = 3;
    t.fadeOutDelay = 600;
    t.scaleStart = 1;
    t.scaleVariation = 0.5f;
    t.scaleSpeed = 0;
    t.scaleMax = 1.5f;
    return t;
}

ParticleType swamp() {
    ParticleType t = sheetPicture("swamp.png");
    t.lifeTime = 5000;
    t.emissionRadius = 50;
    t.alphaStart = 0.5f;
    t.fadeInSpeed = 3;
    t.fadeOutSpeed = 1.5f;
    t.fadeOutDelay = 1500;
    t.scaleStart = 0.05f;
    t.scaleVariation = 0.5f;
    // Growing from 0.05 at 1.5 a second, a patch without variation reaches the cap of 1.4 after
    // 0.9 seconds and keeps that size for the rest of its life.
    t.scaleSpeed = 1.5f;
    t.scaleMax = 1.4f;
    t.rotationVariation = 360;
    return t;
}

// Sets neither a fade-out nor a largest scale, so those fields keep the defaults of ParticleType.
ParticleType swampLine() {
    ParticleType t = sheetPicture("swamp.png");
    t.lifeTime = 1500;
    t.emissionLine = segment();
    t.alphaStart = 0.5f;
    t.fadeInSpeed = 3;
    t.scaleStart = 1.45f;
    t.scaleVariation = 0.5f;
    t.scaleSpeed = 1;
    t.rotationVariation = 360;
    return t;
}

ParticleType clouds() {
    ParticleType t = sheetPicture("smoke.png");
    t.lifeTime = 1363;
    t.emissionLine = segment();
    t.rotationStart = 127;
    t.rotationVariation = 187;
    t.rotationSpeed = 50;
    // Born under the HUD at the top of the field, the clouds sink onto the band where they strike.
    t.directionOffset = 180;
    // In 1.363 seconds a cloud sinks about 41 to 61 units, which carries it to the strike band
    // starting 40 units below the emitter. Speed, life and that band have to stay in step.
    t.speedMin = 30;
    t.speedMax = 45;
    t.alphaStart = 0.2f;
    t.fadeInSpeed = 1.2f;
    t.fadeOutSpeed = 0.6f;
    t.fadeOutDelay = 824;
    t.scaleStart = 2.84f;
    t.scaleSpeed = 1;
    t.scaleMax = 8.697f;
    t.color = {170, 170, 200, 255};
    return t;
}

ParticleType lightning(const AnimationMapPtr& map) {
    ParticleType t = animated(map, "lightning");
    t.lifeTime = 400;
    t.emissionRadius = 50;
    // The tip, 10 units right of the bolt's centre line at its bottom edge, marks the strike point.
    if (t.sheet) {
        // A frame 100 units wide gives 0.5 + 10 / 100 = 0.6. The width test prevents a division by
        // zero; without a usable frame the default anchor stays.
        if (const auto* frame = t.sheet->frame(1); frame && frame->fullWidth() > 0)
            t.anchorX = static_cast<float>(0.5 + 10.0 / frame->fullWidth());
    }
    t.anchorY = 1;
    t.sound = "thunder";
    return t;
}

} // namespace

// Pictures are looked up during this call, so the static sheet and the effects map must be loaded
// before it. Only the ice ball and the lightning read `otherAnimations`.
void createSpellParticleTypes(engine::particles::ParticleSystem& system, const AnimationMapPtr& otherAnimations) {
    system.newParticleType("snowParticleType", snow());
    system.newParticleType("snowWallParticleType", snowWall());
    system.newParticleType("snowSuperSpellHitType", superSpellHit({25, 25, 255, 255}));
    system.newParticleType("iceBallParticleType", iceBall(otherAnimations));
    system.newParticleType("fireballParticleType", fireball());
    system.newParticleType("fireRingParticleType", fireRing());
    system.newParticleType("fireWallParticleType", fireWall());
    system.newParticleType("swampParticleType", swamp());
    system.newParticleType("poisonSuperSpellHitType", superSpellHit({25, 255, 25, 255}));
    system.newParticleType("swampLineParticleType", swampLine());
    system.newParticleType("cloudsParticleType", clouds());
    system.newParticleType("lightningParticleType", lightning(otherAnimations));
}

} // namespace velmar
