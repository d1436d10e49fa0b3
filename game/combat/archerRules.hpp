#pragma once
// Archer and arrow arithmetic: the aim angle and its nine aim sequences, the box overlap of the
// archer's fade, arming distances, the arrows' critical chance and roll, and the damage of a
// regular critical.

#include "game/combat/enemyRules.hpp"
#include "game/content/levelData.hpp"

#include "engine/core/random.hpp"

#include <string_view>

namespace velmar {

// The aim angle in degrees from an archer to a target: 0 straight ahead (up the screen for player 1,
// down for player 2), growing clockwise, -180 to 180.
double aimAngle(int player, Position archer, Position target);

// The aim sequence of an angle; each band edge belongs to the band below it ("hero60" at exactly 80).
std::string_view aimSequence(double angle);

// Boxes overlap unless one lies wholly to one side of the other; touching edges overlap.
bool boxesOverlap(const Box& a, const Box& b);

// Shots shorter than this are armed at launch.
inline constexpr double armingDistance = 150;
// An arrow arms itself once the distance left is at most this share of the whole flight.
inline constexpr double armedShare = 0.2;
bool armedAtLaunch(double distance);
bool armedInFlight(double remaining, double distance);

// Percent chance of an arrow's critical by the archer's speed level: high below 4, medium at 4, low
// from 5 (props).
double criticalChance(int speedLevel);
// One critical roll: a draw in [0, 100) at most chance x the element's resistance value; never with
// its resistSpecial.
bool criticalRoll(double chance, const Resistance& resistance, engine::Random& random);

// The damage a regular critical deals: all hit points in two-player games, else 0.9 of them above
// half the maximum, else all of them.
double regularCriticalDamage(double hp, double maxHp, bool twoPlayer);

} // namespace velmar
