#pragma once
// The two-player fire rain: each fireball plays its impact where it lands and, when the animation
// ends, hands every living enemy under it to the spell object, which deals the spell's fire damage
// to those that can be attacked. Each player's button has its own spell object.

#include "game/battle/actor.hpp"
#include "game/combat/damage.hpp"
#include "game/content/spriteRecord.hpp"

#include "engine/display/sprite.hpp"

#include <memory>

namespace velmar {

class Enemy;

class DeathmatchSpell {
public:
    explicit DeathmatchSpell(int player) : player(player) {}
    // Hits the enemy when it exists and can be attacked.
    void objectileHit(const std::shared_ptr<Enemy>& enemy) const;
    // Hits it with the player's spell damage, element fire, no element level.
    void damageEnemyAoe(Enemy& enemy) const;
    int player = 1;
};

class Objectile : public Actor {
public:
    struct Params {
        RecordPtr spellAnimation;
        double x = 0;
        double y = 0;
        HitRecord damage;
        std::shared_ptr<const DeathmatchSpell> spell;
    };
    // The fireball, playing; the caller turns it and puts it into `objectilesGroup` of `game`. Null
    // (ERROR line) without an animation record.
    static std::shared_ptr<Objectile> create(const Params& p);

    void pauseActor() override;
    void resumeActor() override;
    void removeActor() override { remove(); }
    void remove();

    std::shared_ptr<engine::Sprite> sprite;
    HitRecord damage;
    std::shared_ptr<const DeathmatchSpell> spell;

private:
    void impact();
    bool gone_ = false;
};

} // namespace velmar
