#pragma once
// The game-over scene's statistics page: the figures of the play-through that just ended and the
// lifetime totals, read once from the statistics boxes, and the page drawn from them.

#include "engine/display/displayObject.hpp"

#include <array>
#include <memory>

namespace velmar {

// a over b in whole percent, halves up; 0 unless a and b are both non-zero.
int percentOf(double a, double b);

// One figure per element (fire, ice, lightning, poison) and their sum.
struct ElementFigures {
    std::array<double, 4> values{};
    double total() const { return values[0] + values[1] + values[2] + values[3]; }
};

struct StatisticsFigures {
    // This play-through.
    long long score = 0;
    int accuracy = 0;
    double shots = 0;
    double streak = 0;
    double kills = 0;
    ElementFigures elementKills; // arrow kills plus spell kills
    ElementFigures casts;
    int powerSpellSuccess = 0;   // launched over launched plus failed
    // All time.
    int globalAccuracy = 0;
    double globalShots = 0;
    double globalStreak = 0;
    double globalKills = 0;
    ElementFigures globalElementKills;
};

// The figures from `stats` and the boxes "statistics" and "statisticsGlobal" as they are now.
StatisticsFigures readStatisticsFigures();

namespace statisticsPage {
// The page, `width` wide, its top-left at its origin.
std::shared_ptr<engine::Group> create(const StatisticsFigures& figures, float width);
// The y of the title's middle; the band beside the title is free of figures.
constexpr float titleY = 22;
// The height of the title's band: the first row stands below it.
constexpr float titleBand = 50;
} // namespace statisticsPage

} // namespace velmar
