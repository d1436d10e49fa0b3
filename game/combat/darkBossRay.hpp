#pragma once
// The dark boss's ray: a beam in the projectiles layer that grows in over 200 ms, then lets the boss
// burn the fortification each frame while its core flickers, and fades out over 200 ms when finished.

#include "game/battle/actor.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/core/listeners.hpp"
#include "engine/display/image.hpp"

#include <memory>

namespace velmar {

class Enemy;

class DarkBossRay : public Actor {
public:
    // The ray at the boss's position, put into `objectilesGroup` of `game`.
    static std::shared_ptr<DarkBossRay> create(const std::shared_ptr<Enemy>& boss);

    void finish();
    // Removes it at once (any stage); clears the boss's darkBossAttack and darkBossRay. Idempotent.
    void removeRay();
    void removeActor() override { removeRay(); }
    void pauseActor() override;
    void resumeActor() override;

    std::weak_ptr<Enemy> darkBoss;
    std::shared_ptr<engine::Group> ray;
    std::shared_ptr<engine::Image> img;
    std::shared_ptr<engine::Image> rayCore;
    std::shared_ptr<ManagedTransition> appear;
    std::shared_ptr<ManagedTransition> disappear;

private:
    void startFlicker();
    void stopFlicker();
    engine::ListenerId flicker_ = 0;
    bool gone_ = false;
};

} // namespace velmar
