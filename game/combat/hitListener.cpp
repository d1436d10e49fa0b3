/*
 * Keeps one process-wide observer in a function-local static and calls it for hits that took more
 * than zero hit points.
 */
#include "game/combat/hitListener.hpp"

#include <utility>

namespace velmar::combat {

namespace {
HitListener& listener() {
    static HitListener installed;
    return installed;
}
} // namespace

void setHitListener(HitListener l) { listener() = std::move(l); }

void reportHit(const HitRecord& hit, double hpLost) {
    if (listener() && hpLost > 0) listener()(hit, hpLost);
}

} // namespace velmar::combat
