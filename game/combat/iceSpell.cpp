/*
 * Casts the ice spell and its Power Spell. A normal cast restarts two particle emitters at the
 * target; damage is dealt from iceBallEmitter's death listener, so it lands where and when a
 * particle ends. The Power Spell shows a nova and a snow wall, then runs two nested timers, the
 * inner one freezing or slowing the layer's enemies. Callbacks hold the spell weakly and check
 * levelLive() before they touch an enemy.
 */
#include "game/battle/gameController.hpp"
#include "game/battle/spellEmitters.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/elementSpells.hpp"
#include "game/combat/spellNova.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

using engine::particles::EmitterSound;

namespace {
// The hard slow of an enemy immune to ice's special effects.
constexpr double immuneSlow = 0.04;
} // namespace

void IceSpell::createSpecial(const SpellCast& at) {
    SpellEmitters* emitters = spellEmitters();
    if (!spell() || !emitters) return;
    const auto x = static_cast<float>(at.x), y = static_cast<float>(at.y);
    emitters->stop("snowEmitter");
    emitters->move("snowEmitter", x, y);
    emitters->start("snowEmitter");
    emitters->stop("iceBallEmitter");
    emitters->move("iceBallEmitter", x, y);
    std::weak_ptr<ElementSpell> weak = weakSpell();
    emitters->setDeathListener("iceBallEmitter", [weak](engine::Vec2 p) {
        auto self = std::static_pointer_cast<IceSpell>(weak.lock());
        if (!self || !levelLive()) return;
        combat::sound("ice_rock_drop");
        for (const EnemyPtr& e : struckAt(p.x, p.y))
            if (e->isAlive()) self->damageEnemyAoe(e);
    });
    emitters->start("iceBallEmitter");
    emitters->attachSound("snowEmitter", EmitterSound{"ice_sound", 0, -1, 1000, 1000});
}

// The amount is ability power times the spell's damage: 50 and 2 give 100. A missing damage value
// counts as 0, and a hit that returns true adds to the ice kill statistic.
void IceSpell::damageEnemyAoe(const EnemyPtr& enemy) const {
    HitRecord h;
    h.amount = ap() * spell()->damage.value_or(0);
    h.type = ElementCode::ice;
    h.spellType = "ice";
    if (enemy->hit(h)) statistics.statIncrement("magicSpellKill_ice");
}

bool IceSpell::launchSuperSpell() {
    nova_ = startNova("ice");
    if (SpellEmitters* emitters = spellEmitters()) {
        if (emitters->isActive("snowWallEmitter")) emitters->stop("snowWallEmitter");
        emitters->start("snowWallEmitter");
        emitters->attachSound("snowWallEmitter", EmitterSound{"ice_sound", 0, -1, 1000, 1000});
    }
    std::weak_ptr<ElementSpell> weak = weakSpell();
    tnt.newTimer(300, [weak] {
        if (!weak.lock()) return;
        if (SpellEmitters* emitters = spellEmitters()) emitters->start("snowSpecialEmitter", true);
        // Started inside the first timer's callback, so the freeze comes 300 + 500 = 800 ms after
        // launch.
        tnt.newTimer(500, [weak] {
            auto self = std::static_pointer_cast<IceSpell>(weak.lock());
            if (!self) return;
            // The nova goes before the level check, so it is removed even when the level has ended
            // meanwhile.
            if (self->nova_) self->nova_->removeSelf();
            self->nova_.reset();
            if (!levelLive()) return;
            combat::sound("freeze");
            const double freezeTime = self->power() ? self->power()->freezeTime.value_or(0) : 0;
            for (const EnemyPtr& e : enemiesOfLayer()) {
                if (!e->isAlive() || e->settings->isFrozen || !e->canBeAttacked()) continue;
                // Enemies that resist ice's special effects are slowed for the same freezeTime
                // instead of being frozen.
                if (e->settings->resistances && e->settings->resistances->ice.resistSpecial) {
                    StatusHit s;
                    s.slow.speed = immuneSlow;
                    s.slow.time = freezeTime;
                    e->iceHit(s);
                } else {
                    e->freezeEnemy(freezeTime, true);
                }
            }
        }, 1, "freezeEnemiesTimer");
    }, 1, "frozenNovaTimer");
    return true;
}

} // namespace velmar
