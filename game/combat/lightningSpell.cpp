/*
 * Casts the lightning spell and its storm. A normal cast starts an emitter whose particle deaths
 * strike nearby enemies and send chain lightning on from them, or from the bare point when nothing
 * was struck. The storm gives each enemy of the layer its own timer: animateSpell draws a bolt,
 * and the end of the bolt's animation deals the damage. Enemies are held weakly while they wait,
 * so both steps look again at whether the target still exists.
 */
#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/spellEmitters.hpp"
#include "game/combat/chainLightning.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/elementSpells.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"

#include <algorithm>

namespace velmar {

namespace {
// Gap between two storm bolts; the k-th enemy is struck at k times this, so five enemies start at
// 20, 40, 60, 80 and 100 ms.
constexpr double stormStepMs = 20;

bool resistsLightning(const Enemy& e) {
    return e.settings && e.settings->resistances && e.settings->resistances->lightning.resistSpecial;
}

void vibrate() {
    if (!options.vibrations) return;
    if (auto* native = battlePlatform().native) native->vibrate();
}

// The bolts are drawn over everything: on the stage itself.
std::shared_ptr<engine::Group> topOfEverything() {
    // Falls back to the interface group when there is no battle runtime; null when there is no
    // game either.
    if (auto* runtime = battleRuntime()) return runtime->stage();
    return game ? game->interfaceGroup : nullptr;
}
} // namespace

void LightningSpell::createSpecial(const SpellCast& at) {
    SpellEmitters* emitters = spellEmitters();
    if (!spell() || !emitters) return;
    emitters->move("lightningEmitter", static_cast<float>(at.x), static_cast<float>(at.y));
    emitters->start("lightningEmitter");
    std::weak_ptr<ElementSpell> weak = weakSpell();
    emitters->setDeathListener("lightningEmitter", [weak](engine::Vec2 p) {
        auto self = std::static_pointer_cast<LightningSpell>(weak.lock());
        if (!self || !levelLive()) return;
        const std::vector<EnemyPtr> struck = struckAt(p.x, p.y);
        for (const EnemyPtr& e : struck) {
            if (!e->isAlive()) continue;
            // Damage comes before the chain, and the chain is requested from this enemy even if
            // the hit has just killed it.
            self->damageEnemyAoe(e);
            self->createChainLightning(e);
        }
        // Tests the whole list, not its living members: if struckAt returned just dead enemies, no
        // chain starts.
        if (struck.empty()) self->createChainLightning(Position{p.x, p.y});
    });
}

void LightningSpell::damageEnemyAoe(const EnemyPtr& enemy) const {
    HitRecord h;
    h.amount = ap() * spell()->damage.value_or(0);
    h.type = ElementCode::lightning;
    h.spellType = "lightning";
    if (enemy->hit(h)) statistics.statIncrement("magicSpellKill_lightning");
    // The life check follows the hit because the hit may have killed the enemy. Resistant enemies
    // and the one named dark_boss take the damage but no shock.
    if (enemy->isAlive() && !resistsLightning(*enemy) && enemy->settings->name != "dark_boss")
        enemy->moveAfterShock(spell()->shockTime.value_or(0));
}

// Starts from an enemy or from a plain point. An enemy supplies its own position and is also
// passed on as the chain's source; for a point the source enemy stays null. Without a target in
// reach nothing is drawn.
void LightningSpell::createChainLightning(const std::variant<EnemyPtr, Position>& start) const {
    const SpellEntry* s = spell();
    if (!s) return;
    const ChainList chain = s->chain.value_or(ChainList{});
    const double reach = s->chainDistance.value_or(0);
    EnemyPtr from;
    Position point{};
    if (const auto* e = std::get_if<EnemyPtr>(&start)) {
        from = *e;
        if (!from) return;
        point = {from->x, from->y};
    } else {
        point = std::get<Position>(start);
    }
    const EnemyPtr to = pickChainTarget(from, nullptr, point, reach);
    if (!to) return;
    newLightning(ChainSource{from, point}, to, static_cast<int>(chain.size()), chain, reach, ap(), 1);
}

bool LightningSpell::launchSuperSpell() {
    // Looked up at launch and kept for the bolts; animateSpell logs an error and draws nothing if
    // it is null.
    boltRecord_ = game ? findRecord(game->otherAnimations, "lightning") : nullptr;
    std::vector<EnemyPtr> members = enemiesOfLayer();
    std::reverse(members.begin(), members.end());
    std::weak_ptr<ElementSpell> weak = weakSpell();
    for (std::size_t k = 1; k <= members.size(); ++k) {
        // A weak reference, so a waiting timer doesn't keep an enemy alive that has left the
        // battle.
        EnemyRef target = members[k - 1];
        tnt.newTimer(stormStepMs * static_cast<double>(k), [weak, target] {
            if (auto self = std::static_pointer_cast<LightningSpell>(weak.lock())) self->animateSpell(target);
        }, 1, "lightningSuperSpellTimer");
    }
    if (SpellEmitters* emitters = spellEmitters()) {
        if (emitters->isActive("cloudsEmitter")) emitters->stop("cloudsEmitter");
        emitters->start("cloudsEmitter");
    }
    return true;
}

void LightningSpell::animateSpell(const EnemyRef& ref) {
    const EnemyPtr enemy = ref.lock();
    if (!levelLive() || !enemy || !enemy->isAlive()) return;
    const auto sprites = combat::animator();
    const auto layer = topOfEverything();
    if (!boltRecord_ || !sprites || !layer) {
        log.error("The storm has no lightning record");
        return;
    }
    auto bolt = engine::Sprite::create(sprites, boltRecord_->imageSheet, boltRecord_->sequenceData);
    bolt->x = enemy->x;
    bolt->y = enemy->y + 5;
    layer->insert(bolt);
    combat::sound("thunder");
    std::weak_ptr<ElementSpell> weak = weakSpell();
    std::weak_ptr<engine::Sprite> weakBolt = bolt;
    // The enemy may die or become unattackable while the bolt plays, so it is checked again here.
    // The bolt captures itself weakly, since its own listener would otherwise keep it alive, and
    // it is removed whether or not it hit.
    bolt->addListener([weak, ref, weakBolt](const engine::SpriteEvent& e) {
        if (e.phase != engine::SpritePhase::Ended) return;
        auto self = std::static_pointer_cast<LightningSpell>(weak.lock());
        const EnemyPtr target = ref.lock();
        if (self && levelLive() && target && target->canBeAttacked()) {
            self->damageEnemySuperSpell(target);
            vibrate();
        }
        if (auto b = weakBolt.lock()) b->removeSelf();
    });
    bolt->play();
}

void LightningSpell::damageEnemySuperSpell(const EnemyPtr& enemy) const {
    if (!enemy->isAlive()) return;
    HitRecord h;
    // Enemies without resistance lose a share of their own maximum: with maxHp 200 the hit is 180.
    // Resistant ones take the normal spell's ability power times damage, or 0 without a spell
    // entry.
    h.amount = resistsLightning(*enemy) ? ap() * (spell() ? spell()->damage.value_or(0) : 0) : 0.9 * enemy->settings->maxHp;
    h.type = ElementCode::lightning;
    h.spellType = "lightning";
    h.powerSpell = true;
    enemy->hit(h);
    const PowerSpellEntry* p = power();
    const ChainList chain = p ? p->chain.value_or(ChainList{}) : ChainList{};
    // The chain is based on the amount computed for this enemy, so one from a 200 maxHp target
    // starts from 180.
    enemy->chainLightning(2, h.amount, static_cast<int>(chain.size()), chain, p ? p->distance.value_or(0) : 0, true);
}

} // namespace velmar
