/*
 * Casts the poison spell and its Power Spell. The normal cast moves and restarts the swamp emitter
 * with its sound and deals no damage itself. The Power Spell starts a nova and a line of swamp,
 * then two nested 500 ms timers lead to the poisoning, 1000 ms after launch. The callbacks hold
 * the spell weakly and stop if it is gone.
 */
#include "game/battle/gameController.hpp"
#include "game/battle/spellEmitters.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/elementSpells.hpp"
#include "game/combat/spellNova.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

using engine::particles::EmitterSound;

void PoisonSpell::createSpecial(const SpellCast& at) {
    SpellEmitters* emitters = spellEmitters();
    if (!spell() || !emitters) return;
    emitters->move("swampEmitter", static_cast<float>(at.x), static_cast<float>(at.y));
    emitters->stop("swampEmitter");
    emitters->start("swampEmitter");
    emitters->attachSound("swampEmitter", EmitterSound{"poison_sound", 0, -1, 100, 1000});
}

bool PoisonSpell::launchSuperSpell() {
    nova_ = startNova("fire");
    if (SpellEmitters* emitters = spellEmitters()) {
        if (emitters->isActive("swampLineEmitter")) emitters->stop("swampLineEmitter");
        emitters->start("swampLineEmitter");
        emitters->attachSound("swampLineEmitter", EmitterSound{"poison_sound", 0, -1, 100, 1000});
    }
    std::weak_ptr<ElementSpell> weak = weakSpell();
    tnt.newTimer(500, [weak] {
        if (!weak.lock()) return;
        if (SpellEmitters* emitters = spellEmitters()) emitters->start("poisonSpecialEmitter", true);
        tnt.newTimer(500, [weak] {
            auto self = std::static_pointer_cast<PoisonSpell>(weak.lock());
            if (!self) return;
            // Removed before the level check, so the nova disappears even if the level ended
            // during the wait.
            if (self->nova_) self->nova_->removeSelf();
            self->nova_.reset();
            if (!levelLive()) return;
            const PowerSpellEntry* power = self->power();
            for (const EnemyPtr& e : enemiesOfLayer()) {
                if (!e->canBeAttacked()) continue;
                StatusHit s;
                // The poison's damage is scaled to its victim: an enemy with 300 maxHp gets dmg
                // 300. Without a power entry the tick time is 0 and the slow factor 1.
                s.dmg = e->settings->maxHp;
                s.tickTime = power ? power->tickTime.value_or(0) : 0;
                s.slow.speed = power ? power->slowdown.value_or(1) : 1;
                s.powerSpell = true;
                e->poisonHit(s);
            }
        }, 1, "poisonEnemiesTimer");
    }, 1, "novaTimer");
    return true;
}

} // namespace velmar
