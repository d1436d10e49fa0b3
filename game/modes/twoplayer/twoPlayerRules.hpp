#pragma once
// The pure rules of the two-player match: whose half a point lies in, each player's shooting zone and
// field side, turning a group towards player 2, the enemies' depth key, the pickup draw after a kill
// and the scatter of a fireball.

#include "engine/core/random.hpp"
#include "engine/display/displayObject.hpp"

#include <functional>
#include <optional>

namespace velmar::twoplayer {

// Player 1 sits at the bottom edge, player 2 at the top edge.
int opponentOf(int player);
// The player of a point: below the centre line player 1; the centre line itself and above, player 2.
int determinePlayer(double y);
// The part of the player's half between the centre line and the player's archer line.
bool inShootingZone(int player, double y);
// In front of the player's archer line (the whole field, both halves).
bool onFieldSide(int player, double y);
// Turns a group laid out for player 1 by 180 degrees about the centre of the visible area.
void turnTowardsPlayerTwo(engine::DisplayObject& object);

// The drawing order key of an enemy: 999 when it is not alive (dying, dead or still in its portal);
// else its distance to the edge it walks to (below the centre line: height - (y + h / 2); otherwise
// y - h / 2). The smallest key is drawn in front.
double depthKey(bool alive, double y, double height);

enum class Pickup { Hammer, Speed, Spell };

// Which pickups the kill's player could get now.
struct PickupConditions {
    bool hammer = false;  // the wall stands damaged (above 0, below its full hit points)
    bool speed = false;   // no speed boost runs and no speed pickup lies on the field
    bool spell = false;   // no spell pickup lies on the field and the spell ring still counts
};

// Tries hammer, speed, spell in that order; each try draws a fresh number in [0, 1) and succeeds when
// it is below the try's chance and its condition holds. The first success wins; at most one a kill.
// `draw` gives the numbers in [0, 1).
std::optional<Pickup> choosePickup(const PickupConditions& conditions, const std::function<double()>& draw);

// A fireball's point: the release point moved in x and in y by a whole number from 1 to floor(side),
// minus side / 2 (two draws, x first).
engine::Vec2 fireballPoint(engine::Vec2 release, double side, engine::Random& random);

} // namespace velmar::twoplayer
