/*
 * Rebases the clock at each change of scale, so that time continues from its present value.
 */
#include "engine/core/scaledClock.hpp"

#include <cmath>

namespace engine {

void ScaledClock::setScale(double scale) {
    // Must be read first, while the old scale and bases still hold.
    const double now = nowMs();
    sourceBaseMs_ = source_.nowMs();
    baseMs_ = now;
    scale_ = std::isfinite(scale) && scale > 0.0 ? scale : 0.0;
}

} // namespace engine
