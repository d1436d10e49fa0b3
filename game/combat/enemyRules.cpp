/*
 * Plain arithmetic for the enemies: each function works from its arguments alone, and only a
 * random generator handed in by the caller carries state from call to call. Limits that could
 * cross are tested or clamped before a range is drawn or returned.
 */
#include "game/combat/enemyRules.hpp"

#include <algorithm>
#include <cmath>

namespace velmar {

long long killScore(long long money, bool attacking, double y, double visibleHeight) {
    // Attacking is tested first, so the two cuts never combine: 25 gives 12 while attacking, 17
    // when only low on the screen, and 1 still gives 1.
    double score = static_cast<double>(money);
    if (attacking) score = std::floor(score * 0.5);
    else if (y > 0.3 * visibleHeight) score = std::floor(score * 0.7);
    return std::max(1LL, static_cast<long long>(score));
}

int drawReach(double kindRange, engine::Random& random) {
    const double high = std::floor(kindRange);
    // The negated comparison also sends a NaN range to 100.
    if (!(high > 100)) return 100;
    return static_cast<int>(random.integer(100, high));
}

std::pair<double, double> summonInterval(double x, double distance, double width) {
    const double low = std::clamp(x - distance, 0.0, width);
    const double high = std::clamp(x + distance, 0.0, width);
    return {std::floor(low), std::floor(high)};
}

Position portalJump(double visibleWidth, double spriteWidth, double spriteHeight, engine::Random& random) {
    const double a = visibleWidth * 0.1 + spriteWidth / 2;
    Position p;
    // The bounds cross once the sprite is wider than 0.8 of the screen. With widths 300 and 100
    // the draw runs from 80 to 220.
    p.x = a <= visibleWidth - a ? static_cast<double>(random.integer(a, visibleWidth - a)) : std::floor(visibleWidth / 2);
    p.y = std::floor(spriteHeight) <= 200 ? static_cast<double>(random.integer(spriteHeight, 200)) : 200;
    return p;
}

Position pushPoint(Position from, Position target, double p) {
    if (target.x != from.x) return {from.x + (target.x > from.x ? -p : p), from.y};
    if (target.y > from.y) return {from.x, from.y - p};
    if (target.y < from.y) return {from.x, from.y + p};
    return from;
}

Box centredBox(double x, double y, double width, double height) {
    return {x - width / 2, y - height / 2, x + width / 2, y + height / 2};
}

bool boxMeetsRect(const Box& box, double rectX, double rectY, double rectWidth, double rectHeight, bool testX) {
    // Edges that just touch count as meeting, whereas circleMeetsBox excludes mere contact.
    if (testX && (box.left > rectX + rectWidth / 2 || box.right < rectX - rectWidth / 2)) return false;
    return !(box.bottom < rectY - rectHeight || box.top > rectY + rectHeight);
}

bool circleMeetsBox(double cx, double cy, double r, const Box& box) {
    // Clamping the centre gives the box's nearest point; a centre inside gives distance 0.
    const double px = std::clamp(cx, box.left, box.right);
    const double py = std::clamp(cy, box.top, box.bottom);
    const double dx = cx - px;
    const double dy = cy - py;
    return dx * dx + dy * dy < r * r;
}

} // namespace velmar
