#pragma once
// Chain lightning: a bolt drawn from a source to a target enemy that strikes the target and, four
// frame periods later, jumps on to another enemy in reach, reading its factors from the list's end.
// A bolt lives in the projectiles layer and follows both ends while they are alive.

#include "game/battle/actor.hpp"
#include "game/combat/enemy.hpp"

#include "engine/display/sprite.hpp"

#include <memory>

namespace velmar {

// Where a bolt starts: an enemy while it is alive, else the marker point where it stood.
struct ChainSource {
    EnemyRef enemy;
    Position point;
};

// Up to 2 x (members of the enemies layer) random picks; the first that is neither `a` nor `b`,
// still exists, is alive and lies within `distance` of `from`. Null when none qualifies.
EnemyPtr pickChainTarget(const EnemyPtr& a, const EnemyPtr& b, Position from, double distance);

class ChainBolt : public Actor {
public:
    void pauseActor() override;
    void resumeActor() override;
    void removeActor() override { remove(); }
    // Counts the bolt off `chainLightningSounds` and removes it; idempotent.
    void remove();

    std::shared_ptr<engine::Sprite> sprite;
    double distance = 0;
    double damage = 0;
    int damageType = 1; // the mode: 1 fixed damage, else a share of the target's maxHp
    int numberOfChains = 0;
    ChainList factors;
    ChainSource enemyFrom;
    EnemyRef enemyTo;
    Position start;
    Position dest;

    // Puts the bolt from its start point to its end point (each end follows its enemy while alive).
    void follow();
    void onSprite(const engine::SpriteEvent& event);

private:
    void jump();
    int events_ = 0;
    bool removed_ = false;
};

// Strikes `to` and draws a bolt from `from` to it (into `objectilesGroup` of `game`); jumps on while
// jumps are left. A list with no factor for `jumps` strikes nothing: the chain stops. The bolt, or
// null when nothing was struck or drawn.
std::shared_ptr<ChainBolt> newLightning(ChainSource from, const EnemyPtr& to, int jumps, const ChainList& factors,
                                        double distance, double damage, int mode, bool powerSpell = false);

} // namespace velmar
