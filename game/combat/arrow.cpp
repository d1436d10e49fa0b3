/*
 * Carries an arrow from launch to removal and turns its first contact with an enemy into damage.
 * shootTo starts a tween and a frame listener; each frame may arm the arrow and then runs
 * checkCollision, and the end of the tween runs it one last time. A contact goes through hitEnemy,
 * where effects and criticals settle the damage before it is dealt, then through
 * arrowReachedTarget for the statistics and remove. The flags hit and removed_ keep late frames
 * and callbacks from acting twice. The arrow must be owned by a shared_ptr, since its callbacks
 * and guards rely on shared_from_this.
 */
#include "game/combat/arrow.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/combat/archerRules.hpp"
#include "game/combat/combatServices.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"

#include <array>
#include <cmath>

namespace velmar {

namespace {

bool isDeathmatch() { return VELMAR.gameType == "multi" && VELMAR.multiType == "deathmatch"; }
bool isTwoPlayer() { return VELMAR.gameType == "multi"; }

double distanceBetween(Position a, Position b) { return std::hypot(a.x - b.x, a.y - b.y); }

void vibrate() {
    if (!options.vibrations) return;
    if (auto* native = battlePlatform().native) native->vibrate();
}

// The `arrow` entry of an element's current row; null without one.
const ArrowEntry* elementArrowRow(std::string_view spellType) {
    const SpellRowPtr row = currentSpell(spellType);
    return row && row->special ? &row->special->arrow : nullptr;
}

double arcanePowerBonus() {
    const SpellRowPtr row = currentSpell("ap");
    return row && row->arrow ? row->arrow->value.value_or(0) : 0;
}

StatusHit statusHit(double dmg, double tickTime, double slowSpeed = 1, double slowTime = 0) {
    StatusHit s;
    s.dmg = dmg;
    s.tickTime = tickTime;
    s.slow.speed = slowSpeed;
    s.slow.time = slowTime;
    return s;
}

// Every other living enemy of the layer within `area` of `centre`.
std::vector<EnemyPtr> neighboursOf(const EnemyPtr& centre, double area) {
    std::vector<EnemyPtr> out;
    const Position c{centre->x, centre->y};
    for (const EnemyPtr& other : enemiesOfLayer()) {
        if (other == centre || !other->isAlive()) continue;
        if (distanceBetween(c, {other->x, other->y}) <= area) out.push_back(other);
    }
    return out;
}

} // namespace

const ArrowKind& getArrowType(ElementCode code) {
    // The table is indexed by the element's numeric code minus 1, so its order must follow the
    // codes, starting at 1.
    static const std::array<ArrowKind, 5> kinds{{{"regular_arrow", "regular"},
                                                 {"fire_arrow", "fire"},
                                                 {"ice_arrow", "ice"},
                                                 {"lightning_arrow", "lightning"},
                                                 {"poison_arrow", "poison"}}};
    return kinds[static_cast<std::size_t>(static_cast<int>(code) - 1)];
}

std::shared_ptr<Arrow> Arrow::decorate(std::shared_ptr<engine::DisplayObject> body, int player) {
    auto a = std::make_shared<Arrow>();
    a->name = "arrow";
    a->player = player;
    // Fixed at creation: speedLevel later reads the current level, but from the record chosen
    // here.
    a->deathmatchRecord_ = isDeathmatch();
    if (body) {
        // With the body's top centre at the group's origin, the arrow's own x and y are its tip,
        // the point that the collision tests use.
        body->setReferencePoint(engine::ReferencePoint::TopCenter);
        body->x = 0;
        body->y = 0;
        a->insert(body);
        // Stays null for a still image, which is why each use of sprite is guarded.
        a->sprite = std::dynamic_pointer_cast<engine::Sprite>(body);
    }
    a->body = std::move(body);
    return a;
}

int Arrow::speedLevel() const {
    return deathmatchRecord_ ? deathmatchStats[player].archer.speed.level : stats.archer.speed.level;
}

// ---------------------------------------------------------------- flight

void Arrow::shootTo(Position point, std::function<void()> callback) {
    if (removed_) return;
    target = point;
    onComplete = std::move(callback);
    if (sprite) sprite->play();
    // Measured once at launch, as it gives both the flight time and the whole that the arming
    // share refers to. A flight of 400 at speed 0.8 lasts 500 ms and arms with 80 left.
    distance = distanceBetween({x, y}, target);
    if (armedAtLaunch(distance)) isArmed = true;
    double time = 0;
    if (speed > 0) {
        time = distance / speed;
    } else {
        log.error("Arrow shot with speed {}; it lands at once", speed);
    }
    TransitionParams flight;
    flight.time = time;
    flight.x = static_cast<float>(target.x);
    flight.y = static_cast<float>(target.y);
    // The arrow holds the transition, so a strong reference in its callback would make the two
    // keep each other alive.
    const std::weak_ptr<Arrow> weak = std::static_pointer_cast<Arrow>(shared_from_this());
    flight.onComplete = [weak](engine::DisplayObject&) {
        if (auto a = weak.lock()) a->flightEnded();
    };
    transition = tnt.newTransition(shared_from_this(), flight, "arrow_move");
    listen();
}

// Runs when the tween ends by itself. The last collision test decides between a hit and a miss,
// and the callback comes after the removal, so it finds the arrow already out of its layer. The
// local copies keep the arrow and the callback alive until then.
void Arrow::flightEnded() {
    if (removed_) return;
    auto keep = std::static_pointer_cast<Arrow>(shared_from_this());
    std::function<void()> callback = onComplete;
    if (!hit && !checkCollision()) arrowReachedTarget();
    if (!removed_) remove();
    if (callback) callback();
}

void Arrow::onEnterFrame() {
    if (removed_) return;
    auto keep = std::static_pointer_cast<Arrow>(shared_from_this());
    // Arming comes before the test, so the frame that arms the arrow can already hit an enemy on
    // the ground.
    if (!isArmed && armedInFlight(distanceBetween({x, y}, target), distance)) isArmed = true;
    checkCollision();
}

// Walks the layer from its last member to its first and returns the first living enemy that passes
// both collision tests at the point; the exact test runs only after the plain one succeeds.
EnemyPtr Arrow::firstMet(Position point, bool flyingOnly) const {
    const std::vector<EnemyPtr> enemies = enemiesOfLayer();
    for (auto it = enemies.rbegin(); it != enemies.rend(); ++it) {
        const EnemyPtr& e = *it;
        if (!e->isAlive()) continue;
        if (flyingOnly && e->settings->enemyType != "flying") continue;
        if (e->checkCollision(point) && e->checkExactCollision(point)) return e;
    }
    return nullptr;
}

// Moves the end point of a running tween to where the enemy is now, writing it while the tween is
// paused. target and distance keep their launch values, so arming is still measured against the
// first aim point.
void Arrow::follow(const EnemyPtr& followed) {
    if (!transition || !transition->isRunning()) return;
    transition->pause();
    transition->params.x = followed->x;
    transition->params.y = followed->y;
    transition->resume();
}

// An unarmed touch shot can meet only flying enemies and passes over the others. An automatic shot
// gets the full test whether armed or not, and while unarmed it prefers a flying enemy to another
// one at the same point.
bool Arrow::checkCollision() {
    if (removed_ || hit) return false;
    const Position point{x, y};
    if (!isArmed) {
        if (EnemyPtr e = firstMet(point, true)) return hitEnemy(e);
    }
    // The followed enemy is chased only while it lives and the tip is not yet on it; once it dies,
    // the arrow flies on to the last point set.
    if (!userShot) {
        if (EnemyPtr followed = enemy.lock(); followed && followed->isAlive() && !followed->checkCollision(point))
            follow(followed);
    }
    if (isArmed || !userShot) {
        if (EnemyPtr e = firstMet(point, false)) return hitEnemy(e);
    }
    return false;
}

// ---------------------------------------------------------------- the hit

bool Arrow::rollCritical(const Resistance& resistance) const {
    return criticalRoll(criticalChance(speedLevel()), resistance, combat::random());
}

// Applies the element's status effects directly to the enemy, but only raises damage and fills the
// two output arguments; hitEnemy deals the damage afterwards. Below level 3, or without an arrow
// entry, the arcane bonus is all that is added.
void Arrow::elementEffects(const EnemyPtr& e, bool& critical, double& freezeTime) {
    const std::string& spell = arrowTypeTable.spellType;
    const double ap = arcanePowerBonus();
    const ArrowEntry* a = elementArrowRow(spell);
    const std::optional<int> level = elementLevelFor(spell, player);
    const bool effects = a && level && *level >= 3;
    const Resistances& res = *e->settings->resistances;
    const bool canCrit = effects && a->critical.value_or(false);
    const auto succeeded = [&critical] {
        vibrate();
        critical = true;
    };
    if (effects) {
        switch (type) {
        case ElementCode::lightning:
            if (a->chain && !a->chain->empty())
                e->chainLightning(1, ap, static_cast<int>(a->chain->size()), *a->chain, a->chainDistance.value_or(0));
            // The enemy is tested again because the chain has been released just before and may
            // have killed it.
            if (canCrit && e->isAlive() && !e->settings->isShocked && e->settings->name != "dark_boss" &&
                rollCritical(res.lightning)) {
                e->moveAfterShock(a->criticalTime.value_or(0));
                succeeded();
            }
            break;
        case ElementCode::ice:
            // An enemy that is already frozen gets no slowdown, yet the critical roll below still
            // takes place.
            if (!e->settings->isFrozen)
                e->iceHit(statusHit(0, 0, a->slowdown.value_or(1), a->slowTime.value_or(0)));
            if (canCrit && rollCritical(res.ice)) {
                // Only noted here: the freeze has to wait until the damage is dealt, and then
                // needs a survivor.
                freezeTime = a->criticalTime.value_or(0);
                succeeded();
            }
            break;
        case ElementCode::fire: {
            const double burn = a->fireDamage.value_or(0) * ap;
            const double tick = a->tickTime.value_or(0);
            // A weaker burn never replaces a stronger one. With fireDamage 2 and a bonus of 3 the
            // new burn is 6, so it is sent over a running burn of 6 but not over one of 8.
            if (!e->settings->isBurning || e->settings->burnDamage <= burn) e->fireHit(statusHit(burn, tick));
            if (canCrit && rollCritical(res.fire)) {
                for (const EnemyPtr& n : neighboursOf(e, a->criticalArea.value_or(0)))
                    if (n->isAlive()) n->fireHit(statusHit(damage, tick));
                succeeded();
            }
            break;
        }
        case ElementCode::poison: {
            const double dose = a->poisonDamage.value_or(0) * ap;
            const double tick = a->tickTime.value_or(0);
            const double slow = a->slowdown.value_or(1);
            // Unlike fire, the critical roll sits inside this test: a dose weaker than the running
            // poison gives up its chance of a critical too.
            if (!e->settings->poisoned || e->settings->poisonDamage <= dose) {
                e->poisonHit(statusHit(dose, tick, slow));
                if (canCrit && rollCritical(res.poison)) {
                    for (const EnemyPtr& n : neighboursOf(e, a->criticalArea.value_or(0)))
                        if (n->isAlive()) n->poisonHit(statusHit(damage + ap, tick, slow));
                    succeeded();
                }
            }
            break;
        }
        case ElementCode::regular:
            break;
        }
    }
    // The bonus multiplies the burn and poison doses above but is added to the arrow's own damage,
    // at any spell level.
    damage += ap;
}

void Arrow::regularCritical(const EnemyPtr& e, bool& critical) {
    const SkillRowPtr strength = isTwoPlayer() ? currentMultiplayerSkill("strength", player) : currentSkill("strength");
    if (!strength || !strength->critical.value_or(false)) return;
    // A shot that is already enough for the remaining hit points spends no roll.
    if (damage >= e->settings->hp) return;
    if (!rollCritical(e->settings->resistances->regular)) return;
    // The critical replaces the arrow's damage instead of adding to it.
    damage = regularCriticalDamage(e->settings->hp, e->settings->maxHp, isTwoPlayer());
    vibrate();
    critical = true;
}

// Calling this with a null or dead enemy deals nothing but still ends the shot as a hit.
bool Arrow::hitEnemy(const EnemyPtr& e) {
    auto keep = std::static_pointer_cast<Arrow>(shared_from_this());
    // Set before any effect runs, so that checkCollision refuses a second enemy for this arrow.
    hit = true;
    double freezeTime = 0;
    bool critical = false;
    if (e && e->isAlive()) {
        if (type == ElementCode::regular) {
            regularCritical(e, critical);
        } else {
            elementEffects(e, critical, freezeTime);
        }
    }
    // Tested anew because the element effects may have killed the enemy; then no hit record is
    // sent and hitCausedDeath stays false.
    if (e && e->isAlive()) {
        HitRecord h;
        h.amount = damage;
        h.type = type;
        h.spellType = arrowTypeTable.spellType;
        h.critical = critical;
        h.hitType = HitType::arrow;
        if (e->hit(h)) hitCausedDeath = true;
        // The dark_boss is never frozen, though a successful ice roll still marks the hit as
        // critical and shows the star.
        if (freezeTime > 0 && e->isAlive() && e->settings->name != "dark_boss") e->freezeEnemy(freezeTime);
        if (critical) showStar(e);
    }
    arrowReachedTarget();
    return true;
}

// Removes the enemy's previous star before any early return, so an enemy carries one star at most
// and no old one is left when a new one cannot be shown.
void Arrow::showStar(const EnemyPtr& e) {
    if (e->starTransition) e->starTransition->cancel();
    if (e->star) e->star->removeSelf();
    e->star.reset();
    e->starTransition.reset();
    if (!game || !game->interfaceGroup) return;
    auto star = VELMAR.img("critical.png");
    if (!star) return;
    star->xScale = star->yScale = 0.5f;
    star->x = e->x;
    star->y = e->y;
    game->interfaceGroup->insert(star);
    TransitionParams grow;
    grow.time = 300;
    grow.xScale = 1.2f;
    grow.yScale = 1.2f;
    grow.easing = engine::Easing::OutBounce;
    grow.onComplete = [weakEnemy = EnemyRef(e), weakStar = std::weak_ptr<engine::DisplayObject>(star)](
                          engine::DisplayObject&) {
        const auto s = weakStar.lock();
        if (s) s->removeSelf();
        // The enemy may have received a newer star by now; its fields are cleared only if they
        // still belong to this one.
        if (auto owner = weakEnemy.lock(); owner && owner->star == s) {
            owner->star.reset();
            owner->starTransition.reset();
        }
    };
    e->star = star;
    e->starTransition = tnt.newTransition(star, grow);
}

// ---------------------------------------------------------------- end of the shot

void Arrow::arrowReachedTarget() {
    if (removed_) return;
    // Accuracy and streaks count touch shots only, while the kills further down count automatic
    // shots as well.
    if (userShot) {
        if (!hit) {
            statistics.statStore("arrowHitFromLastMiss", 0);
            statistics.statStore("levelsMaxAccuracyInRow", 0);
            statistics.statIncrement("arrowMissOnCurrLevel");
        } else {
            statistics.statIncrement("arrowHitNum");
            statistics.statIncrement("arrowHitOnCurrLevel");
            // The increased value is the current streak. At 8 hits with a stored top of 7 both
            // tops can rise to 8; a later miss resets the streak to 0 and leaves the tops alone.
            const double streak = statistics.statIncrement("arrowHitFromLastMiss");
            for (const char* top : {"arrowTopHitFromLastMiss", "arrowTopHitFromLastMissCurrLevel"})
                if (statistics.number(top) < streak) statistics.statStore(top, streak);
        }
    }
    if (hitCausedDeath) {
        statistics.statIncrement(type == ElementCode::regular ? std::string("arrowKill")
                                                              : "magicArrowKill_" + arrowTypeTable.spellType);
    }
    remove();
}

// ---------------------------------------------------------------- layer contract

void Arrow::listen() {
    // A non-zero id means already listening, so repeated resumes do not add a second test per
    // frame.
    if (frameListener_ != 0) return;
    const std::weak_ptr<Arrow> weak = std::static_pointer_cast<Arrow>(shared_from_this());
    frameListener_ = combat::addEnterFrame([weak](const engine::FrameEvent&) {
        if (auto a = weak.lock()) a->onEnterFrame();
    });
}

void Arrow::unlisten() {
    combat::removeEnterFrame(frameListener_);
    frameListener_ = 0;
}

void Arrow::remove() {
    if (removed_) return;
    // Set first, so that anything called back during the cancel or the removal finds the arrow
    // finished and returns.
    removed_ = true;
    if (transition) transition->cancel();
    unlisten();
    if (sprite) sprite->pause();
    removeSelf();
}

// Stops the animation and the hit tests; the tween itself is not touched here.
void Arrow::pauseArrow() {
    if (removed_) return;
    if (sprite) sprite->pause();
    unlisten();
}

void Arrow::resumeArrow() {
    if (removed_) return;
    if (sprite) sprite->play();
    // An arrow that has not been shot has no transition and must not start testing for hits.
    if (transition) listen();
}

} // namespace velmar
