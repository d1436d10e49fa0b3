/*
 * Shows the dark boss's beam and switches the boss's damage on and off with it. create() grows the
 * beam, and the end of that growth sets the boss's darkBossAttack and starts the flicker; finish()
 * clears the flag and shrinks the beam, and the end of that calls removeRay(). Boss and callbacks
 * are held weakly, and `gone_` keeps late calls from acting on a removed ray.
 */
#include "game/combat/darkBossRay.hpp"

#include "game/battle/gameController.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/enemy.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

std::shared_ptr<DarkBossRay> DarkBossRay::create(const std::shared_ptr<Enemy>& boss) {
    auto r = std::make_shared<DarkBossRay>();
    r->darkBoss = boss;
    r->x = boss->x;
    r->y = boss->y;
    r->xScale = static_cast<float>(boss->settings ? boss->settings->scale : 1);
    r->ray = engine::Group::create();
    r->img = VELMAR.img("dark_boss_ray_bg.png");
    if (r->img) {
        r->img->rotation = -90;
        // Turned by 90 degrees, the image has its width as its height, so half the width puts its
        // upper edge at the group's origin.
        r->img->y = static_cast<float>(r->img->width() / 2);
        r->ray->insert(r->img);
    }
    r->rayCore = VELMAR.img("dark_boss_ray.png");
    if (r->rayCore) {
        r->rayCore->rotation = -90;
        r->rayCore->setReferencePoint(engine::ReferencePoint::CenterRight);
        r->ray->insert(r->rayCore);
    }
    r->ray->yScale = 0.05f;
    r->insert(r->ray);
    if (game && game->objectilesGroup) game->objectilesGroup->insert(r);
    TransitionParams grow;
    grow.time = 200;
    grow.yScale = 1;
    grow.onComplete = [weak = std::weak_ptr<DarkBossRay>(r)](engine::DisplayObject&) {
        auto ray = weak.lock();
        if (!ray || ray->gone_) return;
        ray->appear.reset();
        if (auto b = ray->darkBoss.lock(); b && b->settings) b->settings->darkBossAttack = true;
        ray->startFlicker();
    };
    r->appear = tnt.newTransition(r->ray, std::move(grow));
    return r;
}

void DarkBossRay::startFlicker() {
    if (flicker_ != 0 || !rayCore) return;
    flicker_ = combat::addEnterFrame([weak = std::weak_ptr<DarkBossRay>(std::static_pointer_cast<DarkBossRay>(shared_from_this()))](const engine::FrameEvent&) {
        // The core jumps sideways by -3 to 4 units: a draw of 1 gives -3, a draw of 8 gives 4.
        if (auto r = weak.lock(); r && r->rayCore) r->rayCore->x = static_cast<float>(combat::random().integer(1, 8) - 4);
    });
}

void DarkBossRay::stopFlicker() {
    combat::removeEnterFrame(flicker_);
    flicker_ = 0;
}

void DarkBossRay::finish() {
    if (gone_) return;
    if (auto b = darkBoss.lock(); b && b->settings) b->settings->darkBossAttack = false;
    stopFlicker();
    if (rayCore) rayCore->removeSelf();
    rayCore.reset();
    if (appear) appear->cancel();
    appear.reset();
    TransitionParams shrink;
    shrink.time = 200;
    shrink.yScale = 0.05f;
    shrink.onComplete = [weak = std::weak_ptr<DarkBossRay>(std::static_pointer_cast<DarkBossRay>(shared_from_this()))](engine::DisplayObject&) {
        if (auto r = weak.lock()) {
            r->disappear.reset();
            r->removeRay();
        }
    };
    if (ray) disappear = tnt.newTransition(ray, std::move(shrink));
    else removeRay();
}

void DarkBossRay::removeRay() {
    if (gone_) return;
    gone_ = true;
    // The boss may hold the last owning pointer, and resetting it below would destroy this object
    // in the middle of the method.
    auto keep = shared_from_this();
    if (auto b = darkBoss.lock(); b && b->settings) {
        b->settings->darkBossAttack = false;
        // The boss may already hold a newer ray, which must stay.
        if (b->darkBossRay.get() == this) b->darkBossRay.reset();
    }
    stopFlicker();
    for (auto* t : {&appear, &disappear}) {
        if (*t) (*t)->cancel();
        t->reset();
    }
    ray.reset();
    img.reset();
    rayCore.reset();
    removeSelf();
}

void DarkBossRay::pauseActor() {
    stopFlicker();
    if (appear) appear->pause();
    if (disappear) disappear->pause();
}

void DarkBossRay::resumeActor() {
    if (gone_) return;
    // The flicker belongs to the full-grown beam, so it does not restart while the ray is growing
    // or fading.
    if (!appear && !disappear) startFlicker();
    if (appear) appear->resume();
    if (disappear) disappear->resume();
}

} // namespace velmar
