#pragma once
// The actor base of the battle's layers: every member of the enemies, arrows, archers, enemy
// projectiles and drops layers (and of the obstacles and specials layers) derives from Actor, so that
// the controller can pause, resume and remove them without knowing their kind.
// Walks over a layer take a snapshot first and skip members that are gone or are no actors.

#include "engine/display/displayObject.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace velmar {

class Actor : public engine::Group {
public:
    // pauseEnemy / pauseArrow / pauseArcher / pauseObjectile / pauseCollectable.
    virtual void pauseActor() {}
    // resumeEnemy / resumeArrow / resumeArcher / resumeObjectile / resumeCollectable.
    virtual void resumeActor() {}
    // removeEnemy / remove / removeArcher / removeObstacle: cancels the actor's own timers, tweens,
    // listeners and touch registrations, then takes it off the display. The default only removes it.
    virtual void removeActor() { removeSelf(); }
    // Enemies: release the sprite (remembering kind, sequence, frame and speed) on suspension, and
    // rebuild it from `animations` of `game` on return. Others: nothing.
    virtual void removeAnimation() {}
    virtual void restoreAnimation() {}
};

// The actors of a layer at the call, first to last; removed members and non-actors are left out.
std::vector<std::shared_ptr<Actor>> actorsOf(const std::shared_ptr<engine::Group>& layer);
// Calls `fn` on each actor of that snapshot that is still not removed when its turn comes.
void forEachActor(const std::shared_ptr<engine::Group>& layer, const std::function<void(Actor&)>& fn);

} // namespace velmar
