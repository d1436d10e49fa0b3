/*
 * Runs two fire attacks: a cast that starts a ring and a fireball, whose end damages the enemies
 * struck there, and a wall that kills the enemies it passes. For the wall, a tween changes the
 * spell's own y while a frame listener calls sweep(), which reads that y, moves the emitter and
 * kills. The tween and the listener belong together, and endSweep() releases both, also before a
 * new wall starts. Callbacks hold weak references, so they do nothing once the spell is gone.
 */
#include "game/battle/gameController.hpp"
#include "game/battle/spellEmitters.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/elementSpells.hpp"
#include "game/combat/hitListener.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

using engine::particles::EmitterSound;

void FireSpell::createSpecial(const SpellCast& at) {
    SpellEmitters* emitters = spellEmitters();
    if (!spell() || !emitters) return;
    // Stopping first makes a ring left from an earlier cast begin afresh at the new point.
    emitters->stop("fireRingEmitter");
    emitters->move("fireRingEmitter", static_cast<float>(at.x), static_cast<float>(at.y));
    emitters->start("fireRingEmitter");
    emitters->move("fireballEmitter", static_cast<float>(at.x + 130), static_cast<float>(at.y + 140));
    std::weak_ptr<ElementSpell> weak = weakSpell();
    // Damage falls at the point passed when the emitter dies, not at the cast. The level may have
    // ended in between, hence the levelLive() test. The listener is set before the start so that
    // it is in place for this fireball.
    emitters->setDeathListener("fireballEmitter", [weak](engine::Vec2 p) {
        auto self = std::static_pointer_cast<FireSpell>(weak.lock());
        if (!self || !levelLive()) return;
        combat::sound("fireball-hit");
        for (const EnemyPtr& e : struckAt(p.x, p.y))
            if (e->isAlive()) self->damageEnemyAoe(e);
    });
    emitters->start("fireballEmitter");
    emitters->attachSound("fireRingEmitter", EmitterSound{"blaze", 0, -1, 1000, 1000});
}

void FireSpell::damageEnemyAoe(const EnemyPtr& enemy) const {
    HitRecord h;
    // A spell without meteorDamage gives an amount of 0; with ap() at 2 and a value of 30 it is
    // 60.
    h.amount = ap() * spell()->meteorDamage.value_or(0);
    h.type = ElementCode::fire;
    h.spellType = "fire";
    if (enemy->hit(h)) statistics.statIncrement("magicSpellKill_fire");
}

// Starts the wall and returns true. Without emitters the wall is not drawn, but the tween and the
// killing sweep still run.
bool FireSpell::launchSuperSpell() {
    SpellEmitters* emitters = spellEmitters();
    if (emitters && emitters->isActive("fireWallEmitter")) emitters->stop("fireWallEmitter");
    endSweep();
    combat::sound("superspell_fire");
    y = static_cast<float>(VELMAR.archersLineBottom - 40);
    const float wallX = emitters ? emitters->position("fireWallEmitter").value_or(engine::Vec2{}).x
                                 : static_cast<float>(VELMAR.center.x);
    if (emitters) {
        emitters->move("fireWallEmitter", wallX, y);
        emitters->start("fireWallEmitter");
        emitters->attachSound("fireWallEmitter", EmitterSound{"blaze", 0, -1, 500, 1000});
    }
    std::weak_ptr<ElementSpell> weak = weakSpell();
    TransitionParams move;
    move.time = 3000;
    move.y = static_cast<float>(VELMAR.y + 40);
    move.onComplete = [weak](engine::DisplayObject&) {
        auto self = std::static_pointer_cast<FireSpell>(weak.lock());
        if (!self) return;
        self->sweep(); // the wall's last step
        self->endSweep();
    };
    wallTween_ = tnt.newTransition(shared_from_this(), move);
    sweepListener_ = combat::addEnterFrame([weak](const engine::FrameEvent&) {
        if (auto self = std::static_pointer_cast<FireSpell>(weak.lock())) self->sweep();
    });
    return true;
}

// Moves the wall's emitter with the tweened y and kills every fire-vulnerable living enemy below it.
void FireSpell::sweep() {
    // With the battle gone there is nothing left to sweep, so the listener and tween end
    // themselves.
    if (!game || !game->enemiesGroup) {
        endSweep();
        return;
    }
    if (SpellEmitters* emitters = spellEmitters()) {
        const auto p = emitters->position("fireWallEmitter");
        if (p) emitters->move("fireWallEmitter", p->x, y);
    }
    for (const EnemyPtr& e : enemiesOfLayer()) {
        // y grows downward, so a wall at 300 kills an enemy at 320 and spares those at 300 and 280
        // until it has passed them.
        if (!e->isAlive() || e->y <= y) continue;
        if (e->settings->resistances && e->settings->resistances->fire.resistSpecial) continue;
        // Read before death(), since the report needs the hit points the enemy still had. The kill
        // bypasses hit(), so it has to be reported here.
        const double hpLeft = e->settings->hp;
        if (!e->death()) continue;
        statistics.statIncrement("magicSpellKill_fire");
        HitRecord swept;
        swept.amount = hpLeft;
        swept.type = ElementCode::fire;
        swept.spellType = "fire";
        swept.powerSpell = true;
        combat::reportHit(swept, hpLeft);
    }
}

// Can be called with no wall running: 0 stands for no listener, and a null tween is skipped.
void FireSpell::endSweep() {
    if (sweepListener_) combat::removeEnterFrame(sweepListener_);
    sweepListener_ = 0;
    if (wallTween_) wallTween_->cancel();
    wallTween_.reset();
}

} // namespace velmar
