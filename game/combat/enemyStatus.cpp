// The enemy's damage and status effects: hit, burns, poisons, ice slows, freeze, shock, chain lightning.
#include "game/combat/chainLightning.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/darkBossRay.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/hitListener.hpp"
#include "game/combat/statusRules.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/statistics.hpp"

#include <algorithm>
#include <cmath>

namespace velmar {

// Applies one hit and returns true when it led to death(), which is how the poison ticks know to
// count a kill. An enemy already dead returns false, so it is not counted twice.
bool Enemy::hit(const HitRecord& h) {
    if (!isAlive()) return false;
    // Holds a reference for the whole call, so the enemy object outlasts whatever death() or the
    // hit report releases.
    auto keep = self();
    HitTarget target;
    target.resistances = settings->resistances.get();
    target.suicidal = settings->enemyType == "suicidal";
    target.frozen = settings->isFrozen;
    target.darkBossKind = settings->name == "dark_boss";
    if (h.spellType) target.elementLevel = elementLevelFor(*h.spellType, player);
    const HitOutcome outcome = computeHit(h, target, combat::random());
    const double hpBefore = settings->hp;
    if (outcome.instantDeath) {
        // Reports the full remaining hit points before they are zeroed. The freeze timer is
        // cancelled before death(), because its action would call resumeMovement() on a dead
        // enemy.
        combat::reportHit(h, hpBefore);
        if (freezeTimer) freezeTimer->cancel();
        freezeTimer.reset();
        settings->isFrozen = false;
        settings->hp = 0;
        death();
        return true;
    }
    settings->hp -= outcome.damage;
    // Replaces the subtraction above whatever the damage was, so the enemy survives this hit with
    // exactly 1 hit point.
    if (outcome.leaveAtOne) settings->hp = 1;
    // Caps the reported damage at what the enemy had left: 50 damage against 30 hit points leaves
    // -20 and reports 30.
    combat::reportHit(h, std::min(hpBefore, hpBefore - settings->hp));
    if (settings->hp <= 0) {
        death();
        return true;
    }
    if (outcome.damage != 0) showHpBar();
    return false;
}

// Changes the sequence while keeping the play state and the frame. The frame goes back one tick
// later, and only if the enemy lives and still shows this sequence, so a newer switch is not
// disturbed. With waitForTimer set, poisonHit, fireHit and iceHit turn away new effects until that
// tick has run.
void Enemy::switchTint(const std::string& sequence, bool waitForTimer) {
    if (!settings || settings->darkBoss || !animation) return;
    const std::size_t frame = animation->frame();
    const bool playing = animation->isPlaying();
    animation->setSequence(sequence);
    if (playing) animation->play();
    if (waitForTimer) settings->waitingForTimer = true;
    combat::deferOneTick([weak = weakSelf(), sequence, frame, waitForTimer] {
        auto e = weak.lock();
        if (!e || !e->settings) return;
        if (waitForTimer) e->settings->waitingForTimer = false;
        if (e->settings->isAlive && e->currentSequence() == sequence && e->animation) e->animation->setFrame(frame);
    });
}

namespace {

// Builds the record a poison or fire tick passes to hit(). Filling in spellType makes hit() look
// up the player's level for that element on each tick.
HitRecord tickRecord(double amount, ElementCode type, bool powerSpell) {
    HitRecord h;
    h.amount = amount;
    h.type = type;
    h.spellType = std::string(elementName(type));
    h.powerSpell = powerSpell;
    return h;
}

} // namespace

// Starts or restarts the poison. A second poison does not stack: it cancels the running timer and
// spreads its own damage over a new set of ticks. Zero resistance value or a pending tint switch
// rejects it before anything changes.
void Enemy::poisonHit(const StatusHit& s) {
    if (!settings) return;
    const Resistance& res = settings->resistances->poison;
    if (res.value == 0 || settings->waitingForTimer) return;
    if (poisonTimer) poisonTimer->cancel();
    const double f = slowFactor(s.slow.speed, res.value, settings->name == "dark_boss");
    if (!res.resistSpecial) settings->attackSlowdown = f;
    const int n = tickCount(s.tickTime, props.poisonTimeBetweenTicks);
    // The total is shared evenly, so 20 damage over 4 ticks asks for 5 each; hit() then applies
    // resistances to each share.
    const double perTick = s.dmg / n;
    if (!res.resistSpecial) {
        setSpeed(settings->enemySpeed * f, "poison");
        if (settings->isAlive) settings->slowed = true;
    } else {
        // With resistSpecial the damage still ticks but nothing is slowed. The spell is noted by
        // hand because unslow("poison") ignores a kind that is not the current one.
        currentSpell = "poison";
    }
    poisonTimer = tnt.newTimer(props.poisonTimeBetweenTicks, [weak = weakSelf(), n, perTick, ps = s.powerSpell](const TimerEvent& ev) {
        auto e = weak.lock();
        if (!e || !e->isAlive()) return;
        if (e->hit(tickRecord(perTick, ElementCode::poison, ps))) statistics.statIncrement("magicSpellKill_poison");
        if (ev.count == n - 1 && e->settings) {
            e->unslow("poison");
            // The poisoned state outlasts the unslow call by one tick, and is cleared only if the
            // enemy is still alive then.
            combat::deferOneTick([weak] {
                auto later = weak.lock();
                if (later && later->isAlive() && later->settings->poisoned) {
                    later->settings->poisoned = false;
                    later->settings->poisonDamage = 0;
                }
            });
        }
        // The hit above may have killed the enemy, so the remaining ticks are dropped.
        if (!e->isAlive() && e->poisonTimer) e->poisonTimer->cancel();
    }, n);
    settings->poisonDamage = s.dmg;
    // A frozen enemy keeps the damage timer but gets neither the flag nor the tint, which would
    // replace the "freeze" sequence.
    if (settings->isAlive && !settings->isFrozen) {
        settings->poisoned = true;
        if (!settings->darkBoss) switchTint(settings->isMoving ? "movement_poison" : "attack_poison", true);
    }
}

// Starts or restarts the burn, which deals damage without slowing. Unlike poison, resistSpecial
// here refuses the whole effect, damage included.
void Enemy::fireHit(const StatusHit& s) {
    if (!settings) return;
    const Resistance& res = settings->resistances->fire;
    if (res.value == 0 || res.resistSpecial || settings->waitingForTimer) return;
    if (fireTimer) fireTimer->cancel();
    const int n = tickCount(s.tickTime, props.fireTimeBetweenTicks);
    const double perTick = s.dmg / n;
    fireTimer = tnt.newTimer(props.fireTimeBetweenTicks, [weak = weakSelf(), n, perTick](const TimerEvent& ev) {
        auto e = weak.lock();
        if (!e || !e->isAlive()) return;
        e->hit(tickRecord(perTick, ElementCode::fire, false));
        if (ev.count == n - 1 && e->isAlive() && !e->settings->darkBoss) {
            const std::string shown = e->currentSequence();
            // The plain look returns only if the fire tint is still showing; a poison or ice tint
            // that has replaced it stays.
            const bool back = (e->settings->isMoving && shown == "movement_fire") || shown == "attack_fire";
            if (back) e->switchTint(shown == "attack_fire" ? "attack" : "movement", false);
            combat::deferOneTick([weak] {
                if (auto later = weak.lock(); later && later->isAlive()) later->settings->isBurning = false;
            });
        }
        if (!e->isAlive() && e->fireTimer) e->fireTimer->cancel();
    }, n);
    settings->burnDamage = s.dmg;
    // Fire on an enemy already burning renews the damage but does not switch the tint again. The
    // dark boss takes the ticks without ever being marked as burning.
    if (settings->isAlive && !settings->isBurning && !settings->isFrozen && !settings->darkBoss) {
        settings->isBurning = true;
        switchTint(settings->isMoving ? "movement_fire" : "attack_fire", true);
    }
}

void Enemy::iceHit(const StatusHit& s) {
    if (!settings) return;
    const Resistance& res = settings->resistances->ice;
    if (res.value == 0 || settings->waitingForTimer) return;
    if (slowDownIceTimer) slowDownIceTimer->cancel();
    const bool boss = settings->name == "dark_boss";
    // The dark boss's slow factor is worked out with a resistance of 1. Its real value still
    // decides whether ice takes hold at all, and goes into the duration.
    const double f = boss ? slowFactor(s.slow.speed, 1, true) : slowFactor(s.slow.speed, res.value, false);
    settings->attackSlowdown = f;
    setSpeed(settings->enemySpeed * f, "ice");
    slowDownIceTimer = tnt.newTimer(iceSlowDuration(s.slow.time, res.value, boss), [weak = weakSelf()] {
        if (auto e = weak.lock(); e && e->settings) e->unslow("ice");
    }, 1, "slow");
    // An enemy already slowed, for example by poison, takes the new speed and timer but keeps its
    // present tint.
    if (settings->isAlive && !settings->slowed && !settings->isFrozen) {
        settings->slowed = true;
        if (!settings->darkBoss) switchTint(settings->isMoving ? "movement_ice" : "attack_ice", true);
    }
}

// Ends a slow of the given kind and restores pace and look. A kind other than the current spell is
// ignored, so an expiring effect cannot undo the slow of another one that has taken over.
void Enemy::unslow(const std::string& kind) {
    if (!settings) return;
    if (settings->isShocked) {
        // A shocked enemy is on its push, so the request is stored and moveAfterShock() carries it
        // out on arrival. There is one slot: a later kind overwrites an earlier one.
        settings->needsToBeUnslowed = kind;
        return;
    }
    if (currentSpell != kind) return;
    settings->needsToBeUnslowed.reset();
    currentSpell.reset();
    const double pace = isAttackAnim() ? 1 : settings->enemySpeed;
    setSpeed(pace, "unslow");
    if (!settings->isAlive) return;
    settings->actualEnemySpeed = pace;
    const std::string shown = currentSequence();
    std::optional<std::string> back;
    if (settings->isMoving && (shown == "movement_ice" || shown == "movement_poison")) back = "movement";
    else if (shown == "attack_ice" || shown == "attack_poison") back = "attack";
    std::size_t frame = animation ? animation->frame() : 1;
    if (back && animation && !settings->darkBoss) {
        const bool playing = animation->isPlaying();
        animation->setSequence(*back);
        if (playing) animation->play();
    } else {
        back.reset();
    }
    // slowed and actualEnemySpeed last one more tick. If another sequence has taken over by then,
    // this step changes nothing.
    combat::deferOneTick([weak = weakSelf(), back, frame] {
        auto e = weak.lock();
        if (!e || !e->isAlive()) return;
        if (back && e->currentSequence() != *back) return;
        e->settings->slowed = false;
        e->settings->actualEnemySpeed.reset();
        if (back && e->animation) e->animation->setFrame(frame);
    });
}

// Stops movement and attack for ms milliseconds, then calls resumeMovement(). A new freeze
// replaces the time left instead of adding to it: 2000 ms given with 500 left lasts 2000.
void Enemy::freezeEnemy(double ms, bool silent) {
    if (!isAlive()) return;
    settings->isFrozen = true;
    // The ice slow is undone here because its cancelled timer will no longer call unslow("ice").
    if (slowDownIceTimer) {
        settings->slowed = false;
        setSpeed(settings->enemySpeed);
        slowDownIceTimer->cancel();
        slowDownIceTimer.reset();
    }
    // None of these may fire during the freeze: they would move the enemy, let it attack, or end
    // the new freeze early.
    for (auto* t : {&movementDelayTimer, &attackTimer, &freezeTimer}) {
        if (*t) (*t)->cancel();
        t->reset();
    }
    if (settings->darkBoss) {
        if (darkBossRay) darkBossRay->removeRay();
        combat::stopSound(bossChargeSound);
        combat::stopSound(bossAttackSound);
    }
    if (animation) {
        animation->pause();
        animation->setSequence("freeze");
    }
    if (transition) transition->pause();
    settings->isMoving = false;
    if (!silent) combat::sound("freeze");
    freezeTimer = tnt.newTimer(ms, [weak = weakSelf()] {
        if (auto e = weak.lock()) {
            e->freezeTimer.reset();
            e->resumeMovement();
        }
    });
}

// Pushes the enemy away from its target, then sends it back to the same target with the same
// arrival action. An enemy without a target, or already being pushed, is left alone.
void Enemy::moveAfterShock(double ms) {
    if (!isAlive() || settings->isShocked || !settings->target) return;
    const Position target = *settings->target;
    const Position from{x, y};
    // The distance is half of what transitionSpeed covers in ms, matching the halved pace set at
    // the end: a speed of 0.1 over 400 ms gives 20 units.
    const Position push = pushPoint(from, target, settings->transitionSpeed * ms * 0.5);
    if (push.x == from.x && push.y == from.y) return; // no direction to push in
    settings->isShocked = true;
    // Saved before goTo() is given the push's own completion action, so that the original walk can
    // be resumed with it.
    const auto arrival = settings->onCompleteFnc;
    if (animation) animation->pause();
    prepareMovement();
    if (animation) animation->play();
    goTo(push, [weak = weakSelf(), target, arrival] {
        auto e = weak.lock();
        if (!e || !e->isAlive()) return;
        e->settings->isShocked = false;
        e->goTo(target, arrival);
        // A slow that ran out during the push is ended now, and for poison the flag and damage are
        // cleared a tick later, as in poisonHit. Otherwise the speed is set again, to the slowed
        // value if one is held.
        if (auto kind = e->settings->needsToBeUnslowed) {
            e->unslow(*kind);
            if (*kind == "poison") {
                combat::deferOneTick([weak] {
                    auto later = weak.lock();
                    if (later && later->isAlive() && later->settings->poisoned) {
                        later->settings->poisoned = false;
                        later->settings->poisonDamage = 0;
                    }
                });
            }
        } else {
            e->setSpeed(e->settings->slowed && e->settings->actualEnemySpeed ? *e->settings->actualEnemySpeed
                                                                             : e->settings->enemySpeed);
        }
    });
    applyPace(settings->enemySpeed * 0.5);
}

// Picks the first enemy to be struck within distance of this one and starts the lightning from
// here. If there is none, nothing happens; the remaining jumps and their factors are handed on to
// newLightning().
void Enemy::chainLightning(int mode, double damage, int jumps, const ChainList& factors, double distance,
                           bool powerSpell) {
    if (!settings) return;
    const auto to = pickChainTarget(self(), nullptr, Position{x, y}, distance);
    if (to) newLightning(ChainSource{self(), Position{x, y}}, to, jumps, factors, distance, damage, mode, powerSpell);
}

} // namespace velmar
