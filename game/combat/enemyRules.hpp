#pragma once
// Enemy arithmetic: the kill score, the long-range reach, the summons' x range, the dark boss's
// portal jump, the push of a shock, and the box and circle tests of the collision queries.

#include "engine/core/random.hpp"

#include <optional>
#include <utility>

namespace velmar {

// The score of a paid kill: half the money while attacking, else 0.7 of it below 0.3 of the visible
// height (y greater), else the money; rounded down, at least 1.
long long killScore(long long money, bool attacking, double y, double visibleHeight);

// A long-range attacker's reach: a whole number from 100 to the kind's range (rounded down); a
// kind's range below 100 gives 100.
int drawReach(double kindRange, engine::Random& random);

// The interval the summons' x is drawn from: x +- distance clipped to 0 ... width, bounds rounded
// down.
std::pair<double, double> summonInterval(double x, double distance, double width);

struct Position {
    double x = 0;
    double y = 0;
};

// Where the dark boss reappears: x from W x 0.1 + w / 2 to W minus that, y from h to 200 (an empty y
// range, a sprite taller than 200, gives 200; an empty x range the screen's middle).
Position portalJump(double visibleWidth, double spriteWidth, double spriteHeight, engine::Random& random);

// The point a shock pushes to, p units straight away from the target: along x when the target's x
// differs, else up for a target below and down for one above. A target at the enemy's own position
// gives no push (the position itself).
Position pushPoint(Position from, Position target, double p);

// An axis-aligned box by its edges (y grows downward).
struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};
// The box of a size centred on a point.
Box centredBox(double x, double y, double width, double height);

// The enemy's general box test against a rectangle given by its centre x, its y and its size, the
// rectangle reaching its full height above and below y; without x (the fortification contact test)
// only the vertical band is tested.
bool boxMeetsRect(const Box& box, double rectX, double rectY, double rectWidth, double rectHeight, bool testX);

// Whether a circle meets a box: the squared distance from the centre to the box is strictly less
// than r squared.
bool circleMeetsBox(double cx, double cy, double r, const Box& box);

} // namespace velmar
