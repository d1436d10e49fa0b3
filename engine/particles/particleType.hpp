#pragma once
// A particle type: the picture, life and motion of every particle of that type. Emitters keep
// their types shared, so a property set on a type acts on every emitter it is attached to.
// Directions are degrees clockwise from straight up (0 up, 90 right, 180 down). Speeds are units
// per second, accelerations units per second squared, times milliseconds.

#include "engine/display/bitmap.hpp"
#include "engine/display/geometry.hpp"
#include "engine/display/imageSheet.hpp"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine::particles {

struct ParticleType {
    // The picture: `frameCount` sheet frames from `frame` (1-based), played once over the life,
    // or else a whole picture file. Without either nothing is drawn, but particles still live.
    std::shared_ptr<const ImageSheet> sheet{};
    std::size_t frame = 1;
    std::size_t frameCount = 1;
    std::shared_ptr<const Bitmap> bitmap{};
    // Drawn size at scale 1 (0: the frame's or picture's own) and the reference point as fractions.
    float width = 0.0f;
    float height = 0.0f;
    float anchorX = 0.5f;
    float anchorY = 0.5f;
    Color color{};
    // Adds its colour onto what lies beneath (glows, fire) instead of blending over it.
    bool additive = false;

    double lifeTime = 1000.0;
    // Speed at birth, anywhere in [speedMin, speedMax].
    float speedMin = 0.0f;
    float speedMax = 0.0f;
    // Added to the emitter's direction; the spread widens it by up to half of it either side.
    float directionOffset = 0.0f;
    float directionSpread = 0.0f;
    // Along the direction of emission (negative slows down), and a constant pull.
    float acceleration = 0.0f;
    float gravityX = 0.0f;
    float gravityY = 0.0f;
    // Where particles are born: within this distance of the emitter, or anywhere on a segment this
    // long centred on the emitter and across its direction; at the emitter itself when both are 0.
    float emissionRadius = 0.0f;
    float emissionLine = 0.0f;

    // Scale at birth in [scaleStart, scaleStart + scaleVariation], growing by scaleSpeed per second,
    // never above scaleMax (and never below 0).
    float scaleStart = 1.0f;
    float scaleVariation = 0.0f;
    float scaleSpeed = 0.0f;
    float scaleMax = 1000.0f;
    // Alpha at birth, rising by fadeInSpeed per second up to 1; after fadeOutDelay ms it falls by
    // fadeOutSpeed per second.
    float alphaStart = 1.0f;
    float fadeInSpeed = 0.0f;
    float fadeOutSpeed = 0.0f;
    double fadeOutDelay = 0.0;
    // Rotation at birth in [rotationStart, rotationStart + rotationVariation], turning by
    // rotationSpeed degrees per second.
    float rotationStart = 0.0f;
    float rotationVariation = 0.0f;
    float rotationSpeed = 0.0f;

    // A sound played once at each particle's birth (empty: none).
    std::string sound{};
};

// Sets a numeric property by its field name ("lifeTime", "emissionRadius", "additive" as 0 or 1 ...).
// False for a name that is not a numeric property; the type is then unchanged.
bool setProperty(ParticleType& type, std::string_view property, double value);
// The numeric property names setProperty knows.
std::span<const std::string_view> propertyNames();

// A particle's alpha, scale and rotation at an age (ms).
float alphaAt(const ParticleType& type, float age);
float scaleGrowth(const ParticleType& type, float age);

} // namespace engine::particles
