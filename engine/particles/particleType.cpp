/*
 * Sets a particle type's numeric fields by name and works out alpha and scale growth from a
 * particle's age. One constant table pairs each name with a setter generated from a member
 * pointer; setProperty searches it, and the published name list is drawn from the same table, so
 * the two cannot disagree. The age functions keep no state, so a property changed on a type counts
 * from the next call.
 */
#include "engine/particles/particleType.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::particles {

namespace {

struct Accessor {
    std::string_view name;
    void (*set)(ParticleType&, double);
};

template <auto Member>
void assign(ParticleType& type, double value) {
    using Field = std::remove_reference_t<decltype(type.*Member)>;
    if constexpr (std::is_same_v<Field, bool>) {
        type.*Member = value != 0.0;
    } else if constexpr (std::is_same_v<Field, std::size_t>) {
        // Values below 1 become 1 before the cast, so frame and frameCount cannot reach 0 and no
        // negative reaches the unsigned type; 2.9 is cut to 2.
        type.*Member = value >= 1.0 ? static_cast<std::size_t>(value) : 1;
    } else {
        type.*Member = static_cast<Field>(value);
    }
}

// A field can be set by name only when it is listed here; sheet, bitmap, color and sound are not
// numeric and stay out.
constexpr std::array accessors{
    Accessor{"frame", &assign<&ParticleType::frame>},
    Accessor{"frameCount", &assign<&ParticleType::frameCount>},
    Accessor{"width", &assign<&ParticleType::width>},
    Accessor{"height", &assign<&ParticleType::height>},
    Accessor{"anchorX", &assign<&ParticleType::anchorX>},
    Accessor{"anchorY", &assign<&ParticleType::anchorY>},
    Accessor{"additive", &assign<&ParticleType::additive>},
    Accessor{"lifeTime", &assign<&ParticleType::lifeTime>},
    Accessor{"speedMin", &assign<&ParticleType::speedMin>},
    Accessor{"speedMax", &assign<&ParticleType::speedMax>},
    Accessor{"directionOffset", &assign<&ParticleType::directionOffset>},
    Accessor{"directionSpread", &assign<&ParticleType::directionSpread>},
    Accessor{"acceleration", &assign<&ParticleType::acceleration>},
    Accessor{"gravityX", &assign<&ParticleType::gravityX>},
    Accessor{"gravityY", &assign<&ParticleType::gravityY>},
    Accessor{"emissionRadius", &assign<&ParticleType::emissionRadius>},
    Accessor{"emissionLine", &assign<&ParticleType::emissionLine>},
    Accessor{"scaleStart", &assign<&ParticleType::scaleStart>},
    Accessor{"scaleVariation", &assign<&ParticleType::scaleVariation>},
    Accessor{"scaleSpeed", &assign<&ParticleType::scaleSpeed>},
    Accessor{"scaleMax", &assign<&ParticleType::scaleMax>},
    Accessor{"alphaStart", &assign<&ParticleType::alphaStart>},
    Accessor{"fadeInSpeed", &assign<&ParticleType::fadeInSpeed>},
    Accessor{"fadeOutSpeed", &assign<&ParticleType::fadeOutSpeed>},
    Accessor{"fadeOutDelay", &assign<&ParticleType::fadeOutDelay>},
    Accessor{"rotationStart", &assign<&ParticleType::rotationStart>},
    Accessor{"rotationVariation", &assign<&ParticleType::rotationVariation>},
    Accessor{"rotationSpeed", &assign<&ParticleType::rotationSpeed>},
};

constexpr auto accessorNames = [] {
    std::array<std::string_view, accessors.size()> names{};
    for (std::size_t i = 0; i < accessors.size(); ++i) names[i] = accessors[i].name;
    return names;
}();

} // namespace

bool setProperty(ParticleType& type, std::string_view property, double value) {
    // NaN and infinity are refused before the lookup, so false can also mean a bad value for a
    // known name.
    if (!std::isfinite(value)) return false;
    for (const Accessor& accessor : accessors) {
        if (accessor.name == property) {
            accessor.set(type, value);
            return true;
        }
    }
    return false;
}

std::span<const std::string_view> propertyNames() { return accessorNames; }

float alphaAt(const ParticleType& type, float age) {
    const float seconds = age / 1000.0f;
    float alpha = type.alphaStart;
    // Capped at 1 before the fade-out is subtracted, or a continuing rise would offset the fall.
    // With alphaStart 0, fadeInSpeed 2, fadeOutSpeed 1 and fadeOutDelay 1000, age 250 gives 0.5,
    // and age 1500 gives 1 - 0.5 = 0.5.
    if (type.fadeInSpeed > 0.0f) alpha = std::min(1.0f, alpha + type.fadeInSpeed * seconds);
    const float fadingFor = age - static_cast<float>(type.fadeOutDelay);
    if (type.fadeOutSpeed > 0.0f && fadingFor > 0.0f) alpha -= type.fadeOutSpeed * fadingFor / 1000.0f;
    return std::clamp(alpha, 0.0f, 1.0f);
}

// Only the change since birth, without the scaleMax or zero limit: scaleSpeed -0.5 at age 2000
// gives -1.
float scaleGrowth(const ParticleType& type, float age) { return type.scaleSpeed * age / 1000.0f; }

} // namespace engine::particles
