/*
 * Provides the rotation and inversion of affine transforms.
 */
#include "engine/display/geometry.hpp"

#include <cmath>
#include <numbers>

namespace engine {

Affine Affine::rotationDegrees(float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0.0f, 0.0f};
}

Affine Affine::inverse() const {
    const float det = a * d - b * c;
    // A near-zero determinant yields the all-zero transform, which sends every point to (0, 0) and
    // avoids a division by zero.
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

} // namespace engine
