/*
 * Runs a falling fireball from creation to impact. create() starts the sprite's animation; when it
 * ends, the listener vibrates if that option is on, calls impact() to pass the enemies under the
 * sprite to the shared spell object, and then removes the fireball. The damage dealt comes from
 * the player's current multiplayer spell row, not from the record in `damage`.
 */
#include "game/combat/objectile.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/enemy.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"

#include <cmath>

namespace velmar {

void DeathmatchSpell::objectileHit(const std::shared_ptr<Enemy>& enemy) const {
    if (enemy && enemy->exists() && enemy->canBeAttacked()) damageEnemyAoe(*enemy);
}

void DeathmatchSpell::damageEnemyAoe(Enemy& enemy) const {
    const SpellRowPtr row = currentMultiplayerSpell("spell", player);
    HitRecord h;
    // A player without a spell row, special part or damage value still hits, for 0.
    h.amount = row && row->special ? row->special->spell.damage.value_or(0) : 0;
    h.type = ElementCode::fire;
    enemy.hit(h);
}

std::shared_ptr<Objectile> Objectile::create(const Params& p) {
    const auto sprites = combat::animator();
    if (!p.spellAnimation || !sprites) {
        log.error("Fireball has no animation");
        return nullptr;
    }
    auto o = std::make_shared<Objectile>();
    o->sprite = engine::Sprite::create(sprites, p.spellAnimation->imageSheet, p.spellAnimation->sequenceData);
    o->sprite->setReferencePoint(engine::ReferencePoint::BottomCenter);
    o->insert(o->sprite);
    o->x = static_cast<float>(p.x);
    o->y = static_cast<float>(p.y);
    o->damage = p.damage;
    o->spell = p.spell;
    // The fireball owns the sprite and the sprite owns this listener, so a strong capture would
    // keep both alive for good.
    o->sprite->addListener([weak = std::weak_ptr<Objectile>(o)](const engine::SpriteEvent& ev) {
        auto fireball = weak.lock();
        if (!fireball || ev.phase != engine::SpritePhase::Ended) return;
        if (options.vibrations) {
            if (auto* native = battlePlatform().native) native->vibrate();
        }
        // Impact goes first, while the fireball is still in its group and its position and size
        // describe where it landed.
        fireball->impact();
        fireball->remove();
    });
    o->sprite->play();
    return o;
}

void Objectile::impact() {
    if (!spell || !sprite) return;
    // Size on screen from both scales; abs() keeps it positive when the fireball is mirrored. A
    // width of 100 with scales 0.5 and -1 gives 50.
    const double w = sprite->width() * std::abs(sprite->xScale * xScale);
    const double h = sprite->height() * std::abs(sprite->yScale * yScale);
    for (const EnemyPtr& e : enemiesOfLayer()) {
        if (e->isAlive() && e->checkCollisionRect(x, y, w, h)) spell->objectileHit(e);
    }
}

void Objectile::pauseActor() {
    if (sprite) sprite->pause();
}
void Objectile::resumeActor() {
    // gone_ keeps a resume after removal from starting the animation, and with it the impact,
    // again.
    if (sprite && !gone_) sprite->play();
}

void Objectile::remove() {
    if (gone_) return;
    gone_ = true;
    if (sprite) sprite->pause();
    removeSelf();
}

} // namespace velmar
