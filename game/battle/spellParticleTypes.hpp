#pragma once
// The twelve particle types of the spell effects, which the loading screen makes before a battle or
// the tutorial and the battle scene's emitters use: pictures from the static UI sheet, the ice balls
// and lightning strikes animated from their effect records. Lives and motions are what the spells
// rely on (a falling ball, meteor or strike hits where its particle ends); the looks are the game's own.

#include "game/content/spriteRecord.hpp"

#include "engine/particles/particleSystem.hpp"

#include <string_view>

namespace velmar {

inline constexpr std::string_view spellParticleTypeNames[] = {
    "snowParticleType",      "snowWallParticleType",    "snowSuperSpellHitType", "iceBallParticleType",
    "fireballParticleType",  "fireRingParticleType",    "fireWallParticleType",  "swampParticleType",
    "poisonSuperSpellHitType", "swampLineParticleType", "cloudsParticleType",    "lightningParticleType"};

// Makes the twelve types in the order above (replacing any of the same name). A picture missing from
// the sheet or the effects map gives an ERROR line and a type that lives and dies undrawn.
void createSpellParticleTypes(engine::particles::ParticleSystem& system, const AnimationMapPtr& otherAnimations);

} // namespace velmar
