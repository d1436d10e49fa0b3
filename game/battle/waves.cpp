/*
 * Plain calculations on wave data, without state between calls. linePositions() is the one
 * function that uses the random source, and it draws at least once per enemy of a random line;
 * evenly spaced lines leave the source untouched.
 */
#include "game/battle/waves.hpp"

#include <algorithm>
#include <cmath>

namespace velmar::waves {
namespace {

constexpr double contentCentre = 160;
constexpr double defaultSpan = 0.9;
constexpr double defaultMinDistance = 2;
constexpr int rejectionsPerLine = 4;

} // namespace

std::vector<double> linePositions(const SpawnWave& wave, engine::Random& random) {
    // The width is a fraction of 160 to each side of the centre: the default 0.9 gives 16 to 304.
    // minX and maxX replace it only when both are set.
    double left = contentCentre - contentCentre * wave.width.value_or(defaultSpan);
    double right = contentCentre + contentCentre * wave.width.value_or(defaultSpan);
    if (wave.minX && wave.maxX) {
        left = *wave.minX;
        right = *wave.maxX;
    }
    std::vector<double> positions;
    const int amount = std::max(0, wave.amount);
    if (wave.random == false) {
        for (int i = 0; i < amount; ++i) {
            // Five enemies between 16 and 304 stand 72 apart. A lone enemy takes the left end,
            // which also avoids dividing by zero.
            positions.push_back(amount == 1 ? left : left + (right - left) / (amount - 1) * i);
        }
        return positions;
    }
    const double minDistance = wave.minDistance.value_or(defaultMinDistance);
    int rejections = 0;
    while (static_cast<int>(positions.size()) < amount) {
        const double x = static_cast<double>(random.integer(left, right));
        // The count of rejections belongs to the whole line, not to one enemy, so the loop ends
        // even when the range is too narrow for the amount.
        const bool tooNear = minDistance > 0 && rejections < rejectionsPerLine &&
                             std::any_of(positions.begin(), positions.end(),
                                         [&](double p) { return std::abs(p - x) <= minDistance; });
        if (tooNear) {
            ++rejections;
            continue;
        }
        positions.push_back(x);
    }
    return positions;
}

double spawnEnd(const std::vector<SpawnWave>& order) {
    double end = 0;
    for (const auto& wave : order) end = std::max(end, wave.endTime());
    return end;
}

double clampX(double x, double width, double left, double right) {
    if (x < left + width / 2) return left + width;
    if (x > right - width / 2) return right - width / 2;
    return x;
}

int accuracy(double hits, double misses) {
    if (hits <= 0) return 0;
    // 2 hits and 1 miss give 66.67, plus 0.5 is 67.17, so 67.
    return static_cast<int>(std::floor(hits / (hits + misses) * 100 + 0.5));
}

} // namespace velmar::waves
