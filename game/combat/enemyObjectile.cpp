/*
 * Runs a projectile from launch to its single end. Creation starts a movement transition and a
 * frame listener side by side; the listener looks for the fortification on each frame, and
 * whichever finishes first, strike or flight, calls remove(). The gone_ flag makes later calls
 * harmless.
 */
#include "game/combat/enemyObjectile.hpp"

#include "game/combat/combatServices.hpp"
#include "game/combat/obstacle.hpp"
#include "game/foundation/log.hpp"

namespace velmar {

std::shared_ptr<EnemyObjectile> EnemyObjectile::create(const EnemyObjectileParams& p) {
    const auto sprites = combat::animator();
    if (!p.animation || !sprites || p.animation->sequenceData.empty()) {
        log.error("Enemy projectile has no animation");
        return nullptr;
    }
    auto o = std::make_shared<EnemyObjectile>();
    o->sprite = engine::Sprite::create(sprites, p.animation->imageSheet, p.animation->sequenceData);
    o->insert(o->sprite);
    // The starting sequence also names the impact sound: "rock" would play "rock_hit".
    o->name = o->sprite->sequence();
    o->damage = p.damage;
    o->target = p.target;
    o->player = p.player;
    o->x = static_cast<float>(p.x);
    o->y = static_cast<float>(p.y);
    o->xScale = o->yScale = static_cast<float>(p.scale);
    if (p.y > p.target.y) o->rotation = 180;
    TransitionParams flight;
    flight.time = 1000;
    flight.x = static_cast<float>(p.target.x);
    flight.y = static_cast<float>(p.target.y);
    // Captured weakly because the projectile itself holds the transition; a strong capture could
    // keep both alive.
    flight.onComplete = [weak = std::weak_ptr<EnemyObjectile>(o)](engine::DisplayObject&) {
        if (auto projectile = weak.lock()) projectile->remove();
    };
    o->transition = tnt.newTransition(o, std::move(flight), "movement");
    o->frameListener_ = combat::addEnterFrame([weak = std::weak_ptr<EnemyObjectile>(o)](const engine::FrameEvent&) {
        if (auto projectile = weak.lock()) projectile->onEnterFrame();
    });
    o->sprite->play();
    return o;
}

void EnemyObjectile::onEnterFrame() {
    if (gone_) return;
    auto wall = fortificationOf(player);
    if (!wall || !wall->isActive || wall->hp() <= 0) return;
    const ObstacleRect r = wall->getRect();
    // The box reaches r.height to both sides of r.y: with y 100 and height 40, 60 to 140 counts as
    // inside.
    if (x < r.x || x > r.x + r.width || y < r.y - r.height || y > r.y + r.height) return;
    // Holds the projectile through the hit and remove(), which may release its last owner.
    auto keep = shared_from_this();
    combat::sound(name + "_hit");
    HitRecord h;
    h.amount = damage;
    h.position = x;
    wall->hit(h);
    remove();
}

void EnemyObjectile::remove() {
    if (gone_) return;
    // Set before the teardown, so a nested call returns at once.
    gone_ = true;
    combat::removeEnterFrame(frameListener_);
    frameListener_ = 0;
    if (transition) {
        transition->pause();
        transition->cancel();
        transition.reset();
    }
    if (sprite) sprite->pause();
    removeSelf();
}

void EnemyObjectile::pauseActor() {
    if (sprite) sprite->pause();
}
void EnemyObjectile::resumeActor() {
    if (sprite && !gone_) sprite->play();
}

} // namespace velmar
