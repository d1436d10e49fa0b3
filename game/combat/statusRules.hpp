#pragma once
// Status-effect arithmetic: tick counts of burns and poisons, slow factors and durations, the pace
// plan of a speed change (time scale, walk factor, walk pause) and the factor of a chain's jump.

#include "game/content/magicShopProperties.hpp"

#include <optional>

namespace velmar {

// The factor that stands for a slow of 0 or less (a resistance value of 2 or more), which would
// otherwise divide the pause between attacks by zero or make it negative.
inline constexpr double minSlowFactor = 0.01;

// How many ticks a burn or poison of tickTime ms deals, one every `tickMs`: ceil(tickTime / tickMs),
// at least 1.
int tickCount(double tickTime, double tickMs = 400);

// The factor of a poison or ice slow: speed x (2 - value), or the raw speed for the dark boss;
// minSlowFactor in place of 0 or less.
double slowFactor(double speed, double resistanceValue, bool darkBoss);

// The ms an ice slow lasts: time x value (the dark boss: the raw time).
double iceSlowDuration(double time, double resistanceValue, bool darkBoss);

// What a pace s asks of an enemy whose normal pace is enemySpeed and whose walk pass takes
// originalMovementTime ms.
struct PacePlan {
    double pace = 1;                     // the pace walked: s, or 0.5 when s is below 0.5
    std::optional<double> movementDelay; // ms of the pause after each walk pass
    double walkTimeFactor = 1;           // the walk transition's time factor: enemySpeed / pace
};
PacePlan pacePlan(double s, double enemySpeed, double originalMovementTime);

// The factor of the jump with n left: F[n] read from the list's end (n = size is its last entry).
// Nothing when the list has no entry for n: the chain stops.
std::optional<double> chainFactor(const ChainList& factors, int n);

} // namespace velmar
