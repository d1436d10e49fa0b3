/*
 * Pure arithmetic for status effects, keeping no state between calls; out-of-range input mostly
 * falls back to a floor value or an empty result.
 */
#include "game/combat/statusRules.hpp"

#include <algorithm>
#include <cmath>

namespace velmar {

int tickCount(double tickTime, double tickMs) {
    if (!(tickMs > 0) || !std::isfinite(tickTime)) return 1;
    // The small subtraction absorbs rounding error: 1200 / 400 gives 3 even if the quotient lands
    // a hair above it, while 1201 ms gives 4.
    const double n = std::ceil(tickTime / tickMs - 1e-9);
    return n < 1 ? 1 : static_cast<int>(n);
}

double slowFactor(double speed, double resistanceValue, bool darkBoss) {
    const double f = darkBoss ? speed : speed * (2 - resistanceValue);
    return f > 0 ? f : minSlowFactor;
}

double iceSlowDuration(double time, double resistanceValue, bool darkBoss) {
    return darkBoss ? time : time * resistanceValue;
}

PacePlan pacePlan(double s, double enemySpeed, double originalMovementTime) {
    PacePlan plan;
    plan.pace = s;
    if (s < 0.5) {
        // For s = 0.2 and 1000 ms the pause is 300 ms.
        plan.movementDelay = originalMovementTime * (0.5 - s);
        plan.pace = 0.5;
    }
    plan.walkTimeFactor = enemySpeed / plan.pace;
    return plan;
}

std::optional<double> chainFactor(const ChainList& factors, int n) {
    if (n < 1 || n > static_cast<int>(factors.size())) return std::nullopt;
    return factors[static_cast<std::size_t>(n - 1)];
}

} // namespace velmar
