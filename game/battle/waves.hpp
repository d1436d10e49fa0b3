#pragma once
// The level scene's arithmetic: where the enemies of one line stand, where an enemy starts inside the
// visible area, when a level's spawning ends, and the accuracy of a level. No display, no timers.

#include "game/content/levelData.hpp"

#include "engine/core/random.hpp"

#include <vector>

namespace velmar::waves {

// The x positions of one line of a wave, in the order the enemies are made. Random lines draw whole
// numbers between the two ends; a draw within minDistance (inclusive) of an earlier one of the line is
// drawn again, and after four such rejections every draw is taken.
std::vector<double> linePositions(const SpawnWave& wave, engine::Random& random);

// The latest end time of the waves (0 without waves).
double spawnEnd(const std::vector<SpawnWave>& order);

// An enemy's x kept inside [left, right]: below left + width / 2 it becomes left + width (the full
// width), above right - width / 2 it becomes right - width / 2.
double clampX(double x, double width, double left, double right);

// 0 without hits, else round-half-up(100 x hits / (hits + misses)).
int accuracy(double hits, double misses);

} // namespace velmar::waves
