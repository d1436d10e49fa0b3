/*
 * Deals a lightning strike at once and then shows it as a sprite stretched between its two ends.
 * Each bolt's sprite events keep it attached to the enemies and, at the fifth, make it pick
 * another enemy and call newLightning with one jump fewer, so a chain is a series of separate
 * bolts. It stops when jumps, factors or enemies in reach run out. The bolts share the counter
 * chainLightningSounds, raised per strike and lowered once when the bolt goes.
 */
#include "game/combat/chainLightning.hpp"

#include "game/battle/gameController.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/statusRules.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/statistics.hpp"

#include <cmath>
#include <numbers>

namespace velmar {

EnemyPtr pickChainTarget(const EnemyPtr& a, const EnemyPtr& b, Position from, double distance) {
    if (!game || !game->enemiesGroup) return nullptr;
    const auto members = game->enemiesGroup->children();
    // Picks may repeat, so an enemy in reach can be missed: 5 members get 10 draws. An empty layer
    // gives 0 draws, which also keeps size() - 1 from wrapping around.
    const std::size_t picks = 2 * members.size();
    for (std::size_t i = 0; i < picks; ++i) {
        const auto pick = members[static_cast<std::size_t>(combat::random().integer(0, static_cast<double>(members.size() - 1)))];
        auto e = std::dynamic_pointer_cast<Enemy>(pick);
        if (!e || e == a || e == b || !e->isAlive()) continue;
        if (std::hypot(e->x - from.x, e->y - from.y) <= distance) return e;
    }
    return nullptr;
}

std::shared_ptr<ChainBolt> newLightning(ChainSource from, const EnemyPtr& to, int jumps, const ChainList& factors,
                                        double distance, double damage, int mode, bool powerSpell) {
    const std::optional<double> factor = chainFactor(factors, jumps);
    if (!factor || !to || !to->isAlive() || !game) return nullptr;

    ++game->chainLightningSounds;
    // Limits overlapping sounds: the ninth bolt alive at once is still heard, the tenth is silent.
    if (game->chainLightningSounds < 10) combat::sound("chain_lightning");

    HitRecord h;
    // With a factor of 0.5, mode 1 turns a damage of 20 into 10; other modes take 100 from an
    // enemy whose maxHp is 200.
    h.amount = mode == 1 ? damage * *factor : to->settings->maxHp * *factor;
    h.type = ElementCode::lightning;
    h.spellType = "lightning";
    h.powerSpell = powerSpell;
    // Taken before the hit, so the bolt has an end point even if the strike kills the enemy.
    const Position dest{to->x, to->y};
    if (to->hit(h) && mode == 1) statistics.statIncrement("magicArrowKill_lightning");

    const RecordPtr record = findRecord(game->otherAnimations, "chain_lightning");
    const auto sprites = combat::animator();
    auto bolt = std::make_shared<ChainBolt>();
    bolt->distance = distance;
    bolt->damage = damage;
    bolt->damageType = mode;
    bolt->numberOfChains = jumps;
    bolt->factors = factors;
    bolt->enemyFrom = from;
    bolt->enemyTo = to;
    bolt->start = from.point;
    bolt->dest = dest;
    // The damage is already dealt here; only the drawing is given up. No bolt will remain to lower
    // the counter, so it is lowered at once.
    if (!record || !sprites) {
        log.error("Chain lightning has no sprite record");
        --game->chainLightningSounds;
        return nullptr;
    }
    bolt->sprite = engine::Sprite::create(sprites, record->imageSheet, record->sequenceData);
    bolt->sprite->setReferencePoint(engine::ReferencePoint::TopCenter);
    bolt->insert(bolt->sprite);
    if (game->objectilesGroup) game->objectilesGroup->insert(bolt);
    bolt->follow();
    // The bolt owns the sprite, so its listener must hold the bolt weakly to avoid a cycle.
    bolt->sprite->addListener([weak = std::weak_ptr<ChainBolt>(bolt)](const engine::SpriteEvent& ev) {
        if (auto b = weak.lock()) b->onSprite(ev);
    });
    bolt->sprite->play();
    return bolt;
}

// An end whose enemy has died stays at its last known point.
void ChainBolt::follow() {
    if (auto a = enemyFrom.enemy.lock(); a && a->isAlive()) start = {a->x, a->y};
    if (auto b = enemyTo.lock(); b && b->isAlive()) dest = {b->x, b->y};
    x = static_cast<float>(start.x);
    y = static_cast<float>(start.y);
    const double length = std::hypot(dest.x - start.x, dest.y - start.y);
    const double h = sprite ? sprite->height() : 0;
    // Both axes share the scale: a length of 300 over a sprite height of 150 gives 2 and doubles
    // the width too. At rotation 0 the sprite hangs straight down from the start.
    const double s = h > 0 ? length / h : 0;
    xScale = yScale = static_cast<float>(s);
    rotation = static_cast<float>(-std::atan2(dest.x - start.x, dest.y - start.y) * 180 / std::numbers::pi);
}

void ChainBolt::onSprite(const engine::SpriteEvent& event) {
    if (removed_) return;
    auto keep = std::static_pointer_cast<ChainBolt>(shared_from_this());
    follow();
    if (event.phase == engine::SpritePhase::Ended) {
        remove();
        return;
    }
    // The count goes on past 5, so a bolt jumps at most once.
    if (++events_ == 5 && numberOfChains > 1) jump();
}

void ChainBolt::jump() {
    auto from = enemyFrom.enemy.lock();
    auto to = enemyTo.lock();
    const EnemyPtr next = pickChainTarget(from, to, dest, distance);
    if (!next) return;
    // If the struck enemy is dead, the next bolt starts from the bare point where it was last
    // seen.
    ChainSource source{to && to->isAlive() ? EnemyRef(to) : EnemyRef(), dest};
    newLightning(source, next, numberOfChains - 1, factors, distance, damage, damageType, false);
}

void ChainBolt::pauseActor() {
    if (sprite) sprite->pause();
}
void ChainBolt::resumeActor() {
    if (sprite && !removed_) sprite->play();
}

void ChainBolt::remove() {
    if (removed_) return;
    removed_ = true;
    if (game) --game->chainLightningSounds;
    if (sprite) {
        sprite->pause();
        sprite->removeSelf();
    }
    sprite.reset();
    removeSelf();
}

} // namespace velmar
