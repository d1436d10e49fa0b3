#pragma once
// An enemy projectile (missile or fireball): flies 1000 ms to its thrower's walk target and strikes
// its player's fortification when it enters the fortification's box while that stands; it flies on
// and vanishes when the fortification has fallen.

#include "game/battle/actor.hpp"
#include "game/combat/damage.hpp"
#include "game/combat/enemyRules.hpp"
#include "game/content/spriteRecord.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/core/listeners.hpp"
#include "engine/display/sprite.hpp"

#include <memory>
#include <string>

namespace velmar {

struct EnemyObjectileParams {
    int player = 1;
    double x = 0;
    double y = 0;
    double scale = 1;
    double damage = 0;
    ElementCode damageType = ElementCode::regular; // passed, not used
    Position target;
    RecordPtr animation;
};

class EnemyObjectile : public Actor {
public:
    // Null (ERROR line) without an animation record.
    static std::shared_ptr<EnemyObjectile> create(const EnemyObjectileParams& p);

    void remove();
    void removeActor() override { remove(); }
    void pauseActor() override;
    void resumeActor() override;

    std::string name;
    double damage = 0;
    Position target;
    int player = 1;
    std::shared_ptr<engine::Sprite> sprite;
    std::shared_ptr<ManagedTransition> transition;

private:
    void onEnterFrame();
    engine::ListenerId frameListener_ = 0;
    bool gone_ = false;
};

} // namespace velmar
