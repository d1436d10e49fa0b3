/*
 * Settles the two-player match's questions of place and chance from VELMAR's layout and the
 * chances in props, and keeps no state of its own. The zone checks read the archer lines, so the
 * two-player lines must be on VELMAR first; prepareMatch sets them. Random numbers come from the
 * caller, which therefore controls the sequence.
 */
#include "game/modes/twoplayer/twoPlayerRules.hpp"

#include "game/foundation/globals.hpp"
#include "game/foundation/velmar.hpp"

#include <algorithm>
#include <cmath>

namespace velmar::twoplayer {

int opponentOf(int player) { return player == 1 ? 2 : 1; }

int determinePlayer(double y) { return y > VELMAR.center.y ? 1 : 2; }

bool inShootingZone(int player, double y) {
    if (determinePlayer(y) != player) return false;
    return player == 1 ? y < VELMAR.archersLineBottom : y > VELMAR.archersLineTop;
}

bool onFieldSide(int player, double y) {
    return player == 1 ? y < VELMAR.archersLineBottom : y > VELMAR.archersLineTop;
}

void turnTowardsPlayerTwo(engine::DisplayObject& object) {
    object.rotation = 180;
    object.x = static_cast<float>(2 * VELMAR.x + VELMAR.width);
    object.y = static_cast<float>(2 * VELMAR.y + VELMAR.height);
}

double depthKey(bool alive, double y, double height) {
    if (!alive) return 999;
    // With VELMAR.height 480 and the centre at 240, y 400 and height 40 give 480 - 420 = 60; the
    // mirrored y 80 gives 80 - 20 = 60, so both halves share one scale.
    if (y > VELMAR.center.y) return VELMAR.height - (y + height / 2);
    return y - height / 2;
}

std::optional<Pickup> choosePickup(const PickupConditions& conditions, const std::function<double()>& draw) {
    const struct {
        Pickup pickup;
        double chance;
        bool holds;
    } tries[] = {
        {Pickup::Hammer, props.deathmatchHammerProbability, conditions.hammer},
        {Pickup::Speed, props.deathmatchSpeedProbability, conditions.speed},
        {Pickup::Spell, props.deathmatchSpellSpeedProbability, conditions.spell},
    };
    for (const auto& t : tries) {
        // draw() stands first so that a try uses up its number even when its condition fails.
        if (draw() < t.chance && t.holds) return t.pickup;
    }
    return std::nullopt;
}

engine::Vec2 fireballPoint(engine::Vec2 release, double side, engine::Random& random) {
    // A side of 40 gives offsets from -19 to 20; max keeps the range at 1 to 1 for a side below 1.
    const double top = std::max(1.0, std::floor(side));
    const double dx = static_cast<double>(random.integer(1, top)) - side / 2;
    const double dy = static_cast<double>(random.integer(1, top)) - side / 2;
    return {static_cast<float>(release.x + dx), static_cast<float>(release.y + dy)};
}

} // namespace velmar::twoplayer
