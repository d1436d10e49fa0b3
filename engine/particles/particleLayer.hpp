#pragma once
// One emitter's particles as a single display object: it lies at the origin of the group the
// emitter was put into, so particle positions are that group's coordinates, and draws every
// particle of one type in one batch: turned texture copies on the software renderer (when the
// output transform neither skews nor mirrors), textured triangles otherwise.

#include "engine/display/displayObject.hpp"
#include "engine/display/drawContext.hpp"
#include "engine/particles/particleType.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::particles {

// Motion is worked out from the age, so it is the same at any frame rate.
struct Particle {
    float x0 = 0.0f, y0 = 0.0f;   // birth position
    float vx = 0.0f, vy = 0.0f;   // units per ms
    float ax = 0.0f, ay = 0.0f;   // units per ms squared
    float age = 0.0f, life = 0.0f; // ms
    float scale = 1.0f;
    float rotation = 0.0f;
    std::uint16_t kind = 0; // index into the layer's kinds

    Vec2 positionAt(float t) const {
        return {x0 + vx * t + 0.5f * ax * t * t, y0 + vy * t + 0.5f * ay * t * t};
    }
    Vec2 position() const { return positionAt(age); }
};

class ParticleLayer : public DisplayObject {
public:
    static std::shared_ptr<ParticleLayer> create();

    // The living particles, in no particular order.
    std::vector<Particle> particles;
    // The types particles refer to by `kind`.
    std::vector<std::shared_ptr<const ParticleType>> kinds;
    // A small square at the emitter (the marker), when shown.
    bool showMarker = false;
    Vec2 markerPosition{};

    void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const override;

private:
    void drawKind(DrawContext& context, const Affine& toOutput, std::uint16_t kind, float alpha) const;
    // Reused each frame: copies on the software renderer, triangles on the others.
    mutable std::vector<TextureCopy> copies_;
    mutable std::vector<SDL_Vertex> vertices_;
    mutable std::vector<int> indices_;
};

} // namespace engine::particles
