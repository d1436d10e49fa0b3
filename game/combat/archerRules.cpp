/*
 * Does the arithmetic behind an archer's aim and an arrow's arming and criticals. The functions
 * keep no state; besides their arguments they use only the critical chances in props and the draw
 * from the caller's random source.
 */
#include "game/combat/archerRules.hpp"

#include "game/foundation/globals.hpp"

#include <cmath>

namespace velmar {

namespace {
constexpr double degreesPerRadian = 57.29577951;
} // namespace

// The differences are mirrored for player 2, so one formula serves both sides. For player 1 a
// target 100 right and 100 up gives dx -100, dy 100 and the angle 45, which aimSequence turns into
// "hero30".
double aimAngle(int player, Position archer, Position target) {
    const double dx = player == 2 ? target.x - archer.x : archer.x - target.x;
    const double dy = player == 2 ? target.y - archer.y : archer.y - target.y;
    return -std::atan2(dx, dy) * degreesPerRadian;
}

std::string_view aimSequence(double a) {
    if (a > 80) return "hero80";
    if (a > 60) return "hero60";
    if (a > 35) return "hero30";
    if (a > 15) return "hero15";
    if (a > -15) return "hero";
    if (a > -35) return "hero-15";
    if (a > -60) return "hero-30";
    if (a > -80) return "hero-60";
    return "hero-80";
}

bool boxesOverlap(const Box& a, const Box& b) {
    return !(a.right < b.left || a.left > b.right || a.bottom < b.top || a.top > b.bottom);
}

bool armedAtLaunch(double distance) { return distance < armingDistance; }

bool armedInFlight(double remaining, double distance) {
    // The first test keeps a flight of zero length out of the division.
    return distance <= 0 || remaining / distance <= armedShare;
}

double criticalChance(int speedLevel) {
    if (speedLevel < 4) return props.criticalProbabilityHigh;
    if (speedLevel == 4) return props.criticalProbabilityMedium;
    return props.criticalProbabilityLow;
}

bool criticalRoll(double chance, const Resistance& resistance, engine::Random& random) {
    if (resistance.resistSpecial) return false;
    return random.real() * 100 <= chance * resistance.value;
}

double regularCriticalDamage(double hp, double maxHp, bool twoPlayer) {
    if (twoPlayer) return hp;
    // With maxHp 100, 80 hit points give 72 and leave 8, while exactly 50 gives 50.
    return hp > maxHp / 2 ? 0.9 * hp : hp;
}

} // namespace velmar
