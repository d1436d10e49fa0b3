#pragma once
// An optional observer of the hit points enemies lose: each hit reports its record and what it took
// (the hit points left, for a kill outright; the fire Power Spell's sweep reports its kills as hits of
// its own). Empty by default; it reads, never changes, a hit.

#include "game/combat/damage.hpp"

#include <functional>

namespace velmar::combat {

using HitListener = std::function<void(const HitRecord& hit, double hpLost)>;

// Installs the listener (an empty one removes it).
void setHitListener(HitListener listener);
// Reports one hit to the listener, if there is one.
void reportHit(const HitRecord& hit, double hpLost);

} // namespace velmar::combat
