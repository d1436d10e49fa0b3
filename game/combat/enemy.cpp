/*
 * Runs one enemy from its definition to its removal. create() builds the settings, goTo() starts a
 * walk as a transition, and two listeners drive the rest: the frame listener looks for walls and
 * applies ray damage, the sprite listener turns animation frames into blows, projectiles, summons,
 * drops and sounds. Walk, sprite and timers run separately, so changes of state have to pause,
 * resume or cancel them together. removeEnemy() resets `settings`, so code that may have removed
 * the enemy tests it again before going on.
 */
#include "game/combat/enemy.hpp"

#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/darkBossRay.hpp"
#include "game/combat/enemyObjectile.hpp"
#include "game/combat/obstacle.hpp"
#include "game/combat/statusRules.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"

#include <cmath>

namespace velmar {

namespace {


// Names are compared whole, not by prefix, so the boss's "attackFinish" and "attackRelease" do not
// count as attack sequences.
bool isSequenceOf(const std::string& s, std::string_view base) {
    return s == base || s == std::string(base) + "_fire" || s == std::string(base) + "_ice" ||
           s == std::string(base) + "_poison";
}

// The tinted variant of `base` that keeps the tint of the sequence shown.
std::string keepTint(const std::string& shown, std::string_view base) {
    // With "movement_ice" shown and base "attack" the result is "attack_ice". A sequence that is
    // neither a tinted movement nor a tinted attack gives the plain base.
    for (std::string_view tint : {"_poison", "_ice", "_fire"}) {
        if (shown == "movement" + std::string(tint) || shown == "attack" + std::string(tint))
            return std::string(base) + std::string(tint);
    }
    return std::string(base);
}

// Gives each enemy its own timer name, under which attackEnded() registers the attack timer.
std::uint64_t nextEnemyId = 1;

} // namespace

// shared_from_this() needs an owning shared_ptr, so this cannot be used in a constructor; that is
// why create() makes the object first and attaches the listeners afterwards.
std::shared_ptr<Enemy> Enemy::self() { return std::static_pointer_cast<Enemy>(shared_from_this()); }
std::weak_ptr<Enemy> Enemy::weakSelf() { return self(); }

// Returns null, after a log entry, when the sprite record or the animator is lacking, so callers
// must test the result. The settings are gathered in a local and moved in near the end; setSpeed()
// and listen() come after that, because setSpeed() does nothing without settings.
std::shared_ptr<Enemy> Enemy::create(const EnemyDefinition& def, LifeLost lifeLost, SummonFnc summonEnemyFnc,
                                     DeathFunc deathFunc) {
    const RecordPtr record = game ? findRecord(game->animations, def.image) : nullptr;
    const auto sprites = combat::animator();
    if (!record || !sprites) {
        log.error("Enemy {} has no sprite record", def.image);
        return nullptr;
    }
    auto e = std::make_shared<Enemy>();
    e->timerName_ = "enemy_" + std::to_string(nextEnemyId++);
    e->animation = engine::Sprite::create(sprites, record->imageSheet, record->sequenceData);
    e->insert(e->animation);
    e->summonEnemyFnc = std::move(summonEnemyFnc);
    e->deathFunc = std::move(deathFunc);
    e->lifeLost = std::move(lifeLost);
    e->sortPoint = record->sortPoint;

    EnemySettings s;
    s.enemyType = def.enemyType;
    s.damage = def.damage;
    s.damageType = elementFromCode(def.damageType).value_or(ElementCode::regular);
    s.name = def.image;
    s.hp = s.maxHp = def.hp;
    // computeHit() dereferences the resistances, so a definition without them gets a default set
    // instead of null.
    s.resistances = def.resistances ? def.resistances : std::make_shared<const Resistances>();
    s.originalMovementTime = record->movementTime;
    s.transitionSpeed = record->speed * def.speed * VELMAR.heightMultiplier;
    s.enemySpeed = def.speed;
    s.money = def.money;
    s.splashArea = def.splashArea;
    s.hitFrame = record->hitFrame;
    s.width = record->width;
    s.pBarPos = record->pBarPos;
    s.delayBetweenAttacks = def.delayBetweenAttacks;
    s.repair = def.repair;
    s.rainbow = def.rainbow;
    s.darkBoss = def.darkBoss;

    engine::Random& random = combat::random();
    // A pair gives a random size between its ends: for 0.8 and 1.2 a draw of 0.5 gives 1.0.
    s.scale = def.scale.isPair ? def.scale.lowest + random.real() * (def.scale.highest - def.scale.lowest) : def.scale.lowest;
    e->xScale = e->yScale = static_cast<float>(s.scale);

    // A rainbow enemy replaces the defined resistances with its own: factor 0 with resistSpecial
    // everywhere, except for one element drawn at random. There an ordinary hit of 50 comes to
    // 0.05 before any spread, while a Power Spell of that element bypasses the factor, because
    // computeHit() skips it when resistSpecial is false.
    if (def.rainbow) {
        Resistances own;
        for (Resistance* r : {&own.regular, &own.fire, &own.ice, &own.lightning, &own.poison}) *r = {0, true};
        Resistance* weak[] = {&own.fire, &own.ice, &own.lightning, &own.poison};
        *weak[random.integer(0, 3)] = {0.001, false};
        s.resistances = std::make_shared<const Resistances>(own);
    }
    e->enemyToSummon = def.enemyToSummon;
    e->enemyToSummonAmount = def.enemyToSummonAmount.value_or(0);

    // Either an attack animation or a positive range makes the enemy long-range. That flag sends
    // atHitFrame() to the projectile branch, unless the enemy is a summoner, and turns
    // splashTrigger() off.
    if (record->attackAnimation) {
        s.range = drawReach(record->range, random);
        e->objectileAnimation = record->attackAnimation;
        s.isLongRangeAttacker = true;
    } else if (record->range > 0) {
        s.range = drawReach(record->range, random);
        s.isLongRangeAttacker = true;
    }
    // The record gives the hit rectangles as fractions of the sprite size. With r.x 0.25, w 100
    // and scale 0.8 the stored offset is 20.
    for (const HitRect& r : record->rect)
        s.realRect.push_back({r.x * record->w * s.scale, r.y * record->h * s.scale, r.width * record->w * s.scale,
                              r.height * record->h * s.scale});
    e->settings = std::move(s);
    if (e->settings->transitionSpeed <= 0) log.error("Enemy {} has walk speed 0: it cannot walk", def.image);
    e->setSpeed(e->settings->enemySpeed);
    e->listen();
    return e;
}

// ---------------------------------------------------------------- walking and pace

void Enemy::goTo(Position point, std::function<void()> onArrive) {
    if (!settings) return;
    // An earlier walk is cancelled first, otherwise two transitions would move the same object and
    // the old arrival handler could still run.
    if (transition) {
        transition->cancel();
        transition.reset();
    }
    if (animation) animation->pause();
    settings->target = point;
    prepareMovement();
    if (animation) animation->play();
    if (settings->name == "dark_boss") startBossWalkSound();
    if (!onArrive) {
        onArrive = [weak = weakSelf()] {
            if (auto e = weak.lock()) e->arrived();
        };
    }
    // Kept so that the boss can start a new walk after its ray or portal with the same arrival
    // handler. The copy has to be taken before the handler is moved into the transition.
    settings->onCompleteFnc = onArrive;
    // The time below divides by this speed, so a speed of 0 has to stop here. The target and
    // handler are stored by then, but no transition exists and isMoving is not set.
    if (settings->transitionSpeed <= 0) {
        log.error("Enemy {} refused a walk at speed 0", settings->name);
        return;
    }
    const double distance = std::hypot(point.x - x, point.y - y);
    TransitionParams params;
    // Speed is in units per millisecond: 300 units at 0.06 take 5000 ms.
    params.time = distance / settings->transitionSpeed;
    params.x = static_cast<float>(point.x);
    params.y = static_cast<float>(point.y);
    params.onComplete = [handler = std::move(onArrive)](engine::DisplayObject&) { handler(); };
    transition = tnt.newTransition(shared_from_this(), std::move(params), "enemy_move");
    settings->isMoving = true;
}

// The remaining health, as a percentage, has to be noted before removeEnemy() drops the settings.
// lifeLost() then receives an enemy that is already removed, so it finds no settings on it; `keep`
// holds the object alive until the call returns.
void Enemy::arrived() {
    auto keep = self();
    if (VELMAR.spellTest && settings && settings->maxHp > 0) {
        VELMAR.spellTestArr.enemies.push_back(settings->hp / settings->maxHp * 100);
    }
    removeEnemy();
    if (lifeLost) lifeLost(keep);
}

void Enemy::resumeMovement(std::optional<std::string> sequence) {
    // The isMoving test makes repeated calls harmless; without it the walk sequence and the boss's
    // walking sound would restart each time.
    if (!isAlive() || settings->isMoving) return;
    settings->isFrozen = false;
    settings->isMoving = true;
    prepareMovement(std::move(sequence));
    if (animation) animation->play();
    if (transition) transition->resume();
    if (settings->name == "dark_boss") startBossWalkSound();
}

void Enemy::prepareMovement(std::optional<std::string> sequence) {
    // A waiting attack timer would otherwise replay the sequence and creature sound in the middle
    // of the walk.
    if (attackTimer) {
        attackTimer->cancel();
        attackTimer.reset();
    }
    if (animation) animation->setSequence(sequence ? *sequence : keepTint(animation->sequence(), "movement"));
}

void Enemy::prepareDeath(std::optional<std::string> sequence) {
    if (animation) animation->setSequence(sequence ? *sequence : keepTint(animation->sequence(), "death"));
}

void Enemy::setSpeed(double s, std::optional<std::string> kind) {
    if (!settings) return;
    const bool slowKind = kind == "ice" || kind == "poison";
    if (slowKind && settings->actualEnemySpeed && *settings->actualEnemySpeed <= s) return;
    if (kind && *kind != "unslow") {
        currentSpell = kind;
        settings->actualEnemySpeed = s;
    }
    if (settings->isShocked) return;
    applyPace(s);
}

// Walk and sprite are stopped while their rates change, and only what was running before is
// started again, so a standing or paused enemy does not begin to move. During an attack the sprite
// keeps its timeScale.
void Enemy::applyPace(double s) {
    const bool walkRan = transition && transition->isRunning();
    const bool spritePlayed = animation && animation->isPlaying();
    if (walkRan) transition->pause();
    if (spritePlayed) animation->pause();
    const PacePlan plan = pacePlan(s, settings->enemySpeed, settings->originalMovementTime);
    settings->movementDelay = plan.movementDelay;
    if (transition) transition->speed = plan.walkTimeFactor;
    if (!settings->isAttacking && animation) animation->timeScale = static_cast<float>(plan.pace);
    if (walkRan) transition->resume();
    if (spritePlayed) animation->play();
}

// Called when the walk sequence loops, it holds the enemy still for movementDelay between two
// cycles; the caller must have checked that the delay is set. The timer resumes the walk only if
// isMoving still holds, since an attack may have begun in the meantime.
void Enemy::walkPause() {
    if (transition) transition->pause();
    if (animation) animation->pause();
    if (movementDelayTimer && movementDelayTimer->isRegistered()) {
        log.error("enemy movement delayTimer set twice!!");
        movementDelayTimer->cancel();
    }
    movementDelayTimer = tnt.newTimer(*settings->movementDelay, [weak = weakSelf()] {
        auto e = weak.lock();
        if (!e || !e->isAlive()) return;
        e->movementDelayTimer.reset();
        if (e->transition && e->settings->isMoving) e->transition->resume();
        if (e->animation) e->animation->play();
    });
}

void Enemy::attackObstacle(const std::shared_ptr<Obstacle>& o) {
    // This has to come before isAttacking is set, because applyPace() leaves the sprite's
    // timeScale alone during an attack and the walking pace would carry over into the blow.
    setSpeed(1);
    if (settings->isMoving) {
        if (transition) transition->pause();
        settings->isMoving = false;
        settings->isAttacking = true;
    }
    obstacle = o;
    if (animation) {
        animation->pause();
        animation->setSequence(keepTint(animation->sequence(), "attack"));
    }
    if (movementDelayTimer) {
        movementDelayTimer->cancel();
        movementDelayTimer.reset();
    }
    if (animation) animation->play();
    if (settings->name == "creature") combat::sound("creature_attack");
}

// ---------------------------------------------------------------- per frame

void Enemy::onEnterFrame() {
    if (!settings) return;
    // A ray hit or a sprite event can lead to removeEnemy(), so the extra owner keeps the object
    // valid to the end of the method.
    auto keep = self();
    if (settings->isAlive && progressBar) {
        progressBar->y = static_cast<float>(-settings->pBarPos * 0.5);
        const double top = VELMAR.y + 45;
        // Near the upper edge the bar is held 45 units below VELMAR.y, so it stays in view while
        // the enemy itself is still higher up.
        if (localToContent({0, progressBar->y}).y < top) progressBar->y = contentToLocal({0, static_cast<float>(top)}).y;
    }
    if (settings->enemyType != "flying") {
        auto o = obstacle.lock();
        // A registered attack timer means the enemy is waiting between two blows. If the wall has
        // gone by then, it walks on at once, at the slowed speed where one applies;
        // resumeMovement() cancels the timer through prepareMovement().
        if (attackTimer && attackTimer->isRegistered() && (!o || !o->isActive)) {
            setSpeed(settings->slowed && settings->actualEnemySpeed ? *settings->actualEnemySpeed : settings->enemySpeed);
            settings->isAttacking = false;
            resumeMovement();
        }
        if (settings && settings->isMoving && !settings->isShocked && game && game->obstaclesGroup) {
            for (const auto& member : actorsOf(game->obstaclesGroup)) {
                auto wall = std::dynamic_pointer_cast<Obstacle>(member);
                if (!wall || !wall->isActive || !settings) continue;
                const ObstacleRect r = wall->getRect();
                if (checkCollisionRectForObstacle(r.x, r.y, r.width, r.height)) attackObstacle(wall);
            }
        }
    }
    if (settings && settings->darkBossAttack) rayDamage();
}

// ---------------------------------------------------------------- sprite events

void Enemy::onSprite(const engine::SpriteEvent& event) {
    if (!settings) return;
    auto keep = self();
    if (event.phase == engine::SpritePhase::Loop && isMovementAnim() && settings->movementDelay) walkPause();
    if (!settings) return;
    spriteSounds(event);
    splashTrigger(event);
    if (!settings) return;
    deathEvents(event);
    if (!settings) return;
    // The boss has its own chain of sequences. Returning here keeps the end of its "attack" from
    // reaching attackEnded(), which would start the ordinary wait between blows.
    if (settings->darkBoss && event.phase == engine::SpritePhase::Ended && event.sequence != "death") {
        bossSequenceEnded(event.sequence);
        return;
    }
    if (isAttackAnim()) attackEvents(event);
}

namespace {
bool frameChange(const engine::SpriteEvent& e) { return e.phase == engine::SpritePhase::Next; }
// The end of a sequence counts as well, so a hit frame that is the last frame is not missed.
bool reachesFrame(const engine::SpriteEvent& e, std::size_t frame) {
    return (e.phase == engine::SpritePhase::Next || e.phase == engine::SpritePhase::Ended) && e.frame == frame;
}
} // namespace

void Enemy::spriteSounds(const engine::SpriteEvent& event) {
    const std::string& n = settings->name;
    if (isDeathAnim()) {
        if (n == "runner" && frameChange(event) && event.frame == 5) combat::sound("runner_death");
    } else if (isAttackAnim()) {
        if (reachesFrame(event, static_cast<std::size_t>(settings->hitFrame)) && n != "runner" && n != "dark_boss" &&
            n != "creature")
            combat::sound(n + "_attack");
        // The runner's death sound belongs to frame 5 of its attack and its death alike, which is
        // why death() leaves the runner out when it plays the sound at once.
        if (n == "runner" && frameChange(event) && event.frame == 5) combat::sound("runner_death");
    } else if (isMovementAnim()) {
        if (n == "creature" && frameChange(event) && (event.frame == 7 || event.frame == 16)) combat::sound("creature_walk");
    }
}

void Enemy::splashTrigger(const engine::SpriteEvent& event) {
    const EnemySettings& s = *settings;
    if (s.isLongRangeAttacker || !s.splashArea || s.splashDmgDone) return;
    if (!(isAttackAnim() || (s.enemyType == "suicidal" && isDeathAnim()))) return;
    const auto hf = static_cast<std::size_t>(s.hitFrame);
    // The splash comes one frame after the hit frame, so the direct blow lands first. With
    // hitFrame 7 it fires on the change to frame 8, or at the end if 7 is the last frame. A
    // suicidal enemy that is killed still bursts in its death sequence.
    const bool trigger = (frameChange(event) && event.frame == hf + 1) ||
                         (event.phase == engine::SpritePhase::Ended && event.frame == hf);
    if (trigger) splashDamage();
}

bool Enemy::deathEvents(const engine::SpriteEvent& event) {
    if (isDeathAnim() && event.phase == engine::SpritePhase::Ended) {
        killCounted();
        return true;
    }
    // The drop is tied to the change to frame 2, which comes once in a death sequence that does
    // not loop. Summoned enemies leave nothing.
    if (isDeathAnim() && frameChange(event) && event.frame == 2 && !settings->isSummoned) {
        if (game) {
            DropRequest drop;
            drop.x = x;
            drop.y = y;
            drop.money = settings->money;
            drop.summoner = settings->enemyType == "summoner";
            drop.repair = settings->repair;
            drop.player = player;
            game->createMoney(drop);
        }
        return true;
    }
    // From the first frame change of its attack a suicidal enemy is marked as dead, while its
    // settings stay for the blow and the splash that follow.
    if (isAttackAnim() && frameChange(event) && settings->isAlive && settings->enemyType == "suicidal") {
        settings->isAlive = false;
        return true;
    }
    return false;
}

void Enemy::attackEvents(const engine::SpriteEvent& event) {
    // The hit frame is handled before the end of the sequence because both can fall on one event,
    // and attackEnded() reads the resumeMovementAfterAttack flag that atHitFrame() sets. The blow
    // may also remove the enemy, hence the second test of `settings`.
    if (reachesFrame(event, static_cast<std::size_t>(settings->hitFrame))) atHitFrame();
    if (settings && event.phase == engine::SpritePhase::Ended && isAttackAnim()) attackEnded();
}

void Enemy::atHitFrame() {
    auto o = obstacle.lock();
    // A wall that fell before the blow landed takes no damage; the enemy just walks on when the
    // sequence ends.
    if (!o || !o->isActive || o->hp() <= 0) {
        settings->resumeMovementAfterAttack = true;
        return;
    }
    if (!settings->isLongRangeAttacker && settings->enemyType != "summoner") {
        HitRecord blow;
        blow.amount = settings->damage;
        blow.type = settings->damageType;
        blow.position = x;
        blow.enemy = self();
        const bool result = o->hit(blow);
        // The wall's answer decides whether attackEnded() walks on or waits for another blow. The
        // wall knows its attacker and may strike back, so `settings` is tested first.
        if (settings) settings->resumeMovementAfterAttack = result;
    } else if (settings->enemyType == "summoner") {
        summon();
    } else {
        EnemyObjectileParams p;
        p.player = player;
        p.x = x;
        p.y = y;
        p.scale = settings->scale;
        p.damage = settings->damage;
        p.damageType = settings->damageType;
        p.target = settings->target.value_or(Position{x, VELMAR.spellsLine});
        p.animation = objectileAnimation;
        if (auto projectile = EnemyObjectile::create(p); projectile && game && game->objectilesGroup)
            game->objectilesGroup->insert(projectile);
        settings->resumeMovementAfterAttack = false;
    }
}

void Enemy::attackEnded() {
    // This test must precede the one for isAlive, which deathEvents() has already cleared for a
    // suicidal enemy; in the other order it would not fade out.
    if (settings->enemyType == "suicidal") {
        if (auto layer = parent()) layer->toBack(shared_from_this());
        fadeOut();
        return;
    }
    if (!settings->isAlive) return;
    if (animation) animation->setSequence(animation->sequence());
    if (settings->resumeMovementAfterAttack) {
        setSpeed(settings->slowed && settings->actualEnemySpeed ? *settings->actualEnemySpeed : settings->enemySpeed);
        resumeMovement();
        return;
    }
    // A slow stretches the wait: a delay of 1000 ms with an attackSlowdown of 0.5 becomes 2000 ms.
    // A value of 0 or less is ignored, which also avoids a division by zero.
    const double slowdown = settings->slowed && settings->attackSlowdown > 0 ? settings->attackSlowdown : 1;
    attackTimer = tnt.newTimer(settings->delayBetweenAttacks / slowdown, [weak = weakSelf()] {
        auto e = weak.lock();
        if (!e || !e->settings) return;
        e->attackTimer.reset();
        if (!e->animation) {
            log.error("Enemy attack timer set twice");
            return;
        }
        e->animation->setSequence(e->animation->sequence());
        e->animation->play();
        if (e->settings->name == "creature") combat::sound("creature_attack");
    }, 1, timerName_);
}

void Enemy::summon() {
    if (!summonEnemyFnc || !enemyToSummon) return;
    const auto [low, high] = summonInterval(x, props.summonDistance, 320);
    // The callback runs outside code that may remove this enemy, so `settings` is tested before
    // each further summon.
    for (int i = 0; i < enemyToSummonAmount && settings; ++i) {
        const auto sx = static_cast<double>(combat::random().integer(low, high));
        summonEnemyFnc(*enemyToSummon, sx, y + contentHeight() / 2, rotation);
    }
}

void Enemy::splashDamage() {
    // Set before the blows, so that a later sprite event of the same sequence cannot set off a
    // second splash.
    settings->splashDmgDone = true;
    const Circle c = getCoreForSplash();
    const auto attacked = obstacle.lock();
    HitRecord h;
    h.amount = settings->damage;
    h.type = settings->damageType;
    h.position = x;
    h.hitType = HitType::splash;
    if (game && game->obstaclesGroup) {
        for (const auto& member : actorsOf(game->obstaclesGroup)) {
            auto wall = std::dynamic_pointer_cast<Obstacle>(member);
            // The wall under attack is passed over, since the direct blow at the hit frame is
            // meant for it.
            if (!wall || wall == attacked) continue;
            const ObstacleRect r = wall->getRect();
            if (circleMeetsBox(c.x, c.y, c.r, centredBox(r.x, r.y, r.width, r.height))) wall->hit(h);
        }
    }
    for (const EnemyPtr& other : enemiesOfLayer()) {
        // enemiesOfLayer() returned owning pointers, so a hit that removes an enemy leaves the
        // loop valid. Enemies that died earlier in the same loop fail the isAlive() test.
        if (other.get() == this || !other->isAlive()) continue;
        if (!circleMeetsBox(c.x, c.y, c.r, other->getCore())) continue;
        if (other->hit(h)) statistics.statIncrement("suicide");
    }
}

// ---------------------------------------------------------------- death and removal

bool Enemy::death() {
    if (!isAlive()) return false;
    auto keep = self();
    // Clears isAlive and stops walk, timers and status effects first, so that none of them acts on
    // a dying enemy or during the callbacks below.
    removeTimersAndStuff();
    // A slowed enemy would otherwise play its death sequence at the slowed rate.
    if (animation) animation->timeScale = 1;
    if (progressBar) {
        progressBar->removeHealthBar();
        progressBar.reset();
    }
    if (darkBossRay) darkBossRay->removeRay();
    // In a single game the kill is paid here, and a summoned enemy neither pays nor reaches
    // deathFunc. In other games deathFunc receives the enemy itself and is called for summoned
    // ones too.
    if (VELMAR.gameType == "single") {
        if (!settings->isSummoned) payKill();
    } else if (deathFunc) {
        deathFunc(keep);
    }
    // The callbacks above may have removed the enemy, which leaves nothing to animate.
    if (!settings) return true;
    prepareDeath();
    if (auto layer = parent()) layer->toBack(shared_from_this());
    if (settings->name != "runner") combat::sound(settings->name + "_death");
    stopBossSounds();
    if (animation) animation->play();
    return true;
}

void Enemy::payKill() {
    if (game) {
        if (auto hud = game->hud(1)) {
            hud->addMoney(settings->money);
            hud->scoreUp(killScore(settings->money, settings->isAttacking, y, VELMAR.height));
        }
    }
    if (deathFunc) deathFunc(nullptr);
}

void Enemy::killCounted() {
    statistics.statIncrement("monsterKills_" + settings->name);
    statistics.statIncrement("monstersKillPerLevel");
    statistics.statIncrement("monstersKilled");
    // The body lies for 1000 ms after the death sequence and then fades for 500 ms, so removal
    // follows about 1.5 seconds after the last frame.
    fadeOutTimer = tnt.newTimer(1000, [weak = weakSelf()] {
        if (auto e = weak.lock()) e->fadeOut();
    });
}

void Enemy::fadeOut() {
    if (!settings) return;
    // A suicidal enemy gets here without death(), so its paused walk may still exist and has to be
    // cancelled.
    if (transition) {
        transition->cancel();
        transition.reset();
    }
    TransitionParams params;
    params.time = 500;
    params.alpha = 0;
    params.onComplete = [weak = weakSelf()](engine::DisplayObject&) {
        if (auto e = weak.lock()) e->removeEnemy();
    };
    fadeOutTransition = tnt.newTransition(shared_from_this(), std::move(params), "fade_out");
}

void Enemy::removeTimersAndStuff() {
    if (!settings) return;
    settings->isAlive = false;
    settings->isMoving = false;
    for (auto* t : {&transition, &fadeOutTransition}) {
        // Cancelling comes before the reset, because dropping the pointer alone need not stop a
        // transition or timer that its manager also holds.
        if (*t) (*t)->cancel();
        t->reset();
    }
    for (auto* t : {&fadeOutTimer, &poisonTimer, &attackTimer, &slowDownIceTimer, &fireTimer, &freezeTimer,
                    &movementDelayTimer}) {
        if (*t) (*t)->cancel();
        t->reset();
    }
}

// May be called repeatedly, as the missing settings end a second call. The order matters:
// unlisten() needs the sprite to detach its listener, so it runs before the sprite is dropped, and
// the settings go last because the steps before still use them.
void Enemy::removeEnemy() {
    if (!settings) return;
    auto keep = self();
    removeTimersAndStuff();
    stopBossSounds();
    if (darkBossRay) darkBossRay->removeRay();
    unlisten();
    if (progressBar) progressBar->removeHealthBar();
    progressBar.reset();
    if (animation) animation->removeSelf();
    animation.reset();
    objectileAnimation.reset();
    removeSelf();
    settings.reset();
}

// ---------------------------------------------------------------- health bar and queries

void Enemy::showHpBar() {
    const double share = settings->maxHp > 0 ? settings->hp / settings->maxHp : 0;
    if (!progressBar) {
        progressBar::HealthBarParams p;
        p.w = static_cast<float>(settings->width);
        p.hpPercent = share;
        p.player = player;
        progressBar = progressBar::newHealthBar(p);
        if (!progressBar) return;
        progressBar->x = 0;
        progressBar->y = static_cast<float>(-settings->pBarPos * 0.5);
        // Undoes the enemy's own scale, so bars look equally thick on small and large enemies: at
        // scale 0.8 the bar gets 1.25.
        progressBar->xScale = progressBar->yScale = static_cast<float>(1 / settings->scale);
        insert(progressBar);
    } else {
        progressBar->update(share);
    }
}

double Enemy::contentWidth() const { return animation ? animation->width() * std::abs(animation->xScale * xScale) : 0; }
double Enemy::contentHeight() const { return animation ? animation->height() * std::abs(animation->yScale * yScale) : 0; }

Box Enemy::getCore() const { return centredBox(x, y, contentWidth(), contentHeight()); }
Box Enemy::getCoreForObstacles() const {
    // The range is added to the whole height, so in a box centred on the enemy a range of 100
    // reaches 50 further up and 50 further down.
    return centredBox(x, y, contentWidth(), contentHeight() + (settings ? settings->range : 0));
}
Enemy::Circle Enemy::getCoreForSplash() const {
    // splashArea is a diameter: 80 gives a radius of 40. Without one the circle shrinks to a
    // point.
    return {x, y, settings && settings->splashArea ? *settings->splashArea / 2 : 0};
}

bool Enemy::canBeAttacked() const {
    return isAlive() && y > VELMAR.archersLineTop && y < VELMAR.archersLineBottom;
}

bool Enemy::checkCollision(Position p) const {
    const Box b = getCore();
    return p.x >= b.left && p.x <= b.right && p.y >= b.top && p.y <= b.bottom;
}

bool Enemy::checkExactCollision(Position p) const {
    if (!settings) return false;
    for (const HitRect& r : settings->realRect) {
        // r.y marks the lower edge of the rectangle, not the upper one. With y 300, r.y 10 and
        // height 40 it spans 270 to 310, edges included.
        if (x + r.x <= p.x && p.x <= x + r.x + r.width && y + r.y - r.height <= p.y && p.y <= y + r.y) return true;
    }
    return false;
}

bool Enemy::checkCollisionRect(double rx, double ry, double w, double h, bool obstacleMode) const {
    return boxMeetsRect(obstacleMode ? getCoreForObstacles() : getCore(), rx, ry, w, h, !obstacleMode);
}
bool Enemy::checkCollisionRectForObstacle(double rx, double ry, double w, double h) const {
    return checkCollisionRect(rx, ry, w, h, true);
}
bool Enemy::checkCollisionRectForSplash(double rx, double ry, double w, double h) const {
    const Circle c = getCoreForSplash();
    return circleMeetsBox(c.x, c.y, c.r, centredBox(rx, ry, w, h));
}

std::string Enemy::currentSequence() const { return animation ? animation->sequence() : std::string(); }
bool Enemy::isDeathAnim() const { return isSequenceOf(currentSequence(), "death"); }
bool Enemy::isAttackAnim() const { return isSequenceOf(currentSequence(), "attack"); }
bool Enemy::isMovementAnim() const { return isSequenceOf(currentSequence(), "movement"); }

// ---------------------------------------------------------------- pause and suspend

void Enemy::listen() {
    // An id of 0 means not attached, so calling this twice adds no second listener. The callbacks
    // hold the enemy weakly and do not keep it alive.
    if (frameListener_ == 0) {
        frameListener_ = combat::addEnterFrame([weak = weakSelf()](const engine::FrameEvent&) {
            if (auto e = weak.lock()) e->onEnterFrame();
        });
    }
    if (spriteListener_ == 0 && animation) {
        spriteListener_ = animation->addListener([weak = weakSelf()](const engine::SpriteEvent& ev) {
            if (auto e = weak.lock()) e->onSprite(ev);
        });
    }
}

void Enemy::unlisten() {
    combat::removeEnterFrame(frameListener_);
    frameListener_ = 0;
    if (animation && spriteListener_ != 0) animation->removeListener(spriteListener_);
    spriteListener_ = 0;
}

void Enemy::pauseEnemy() {
    if (!settings) return;
    // Noted before the sprite is paused, as afterwards the answer would be false. resumeEnemy()
    // uses it to leave a sprite that was standing still as it was.
    settings->wasPlaying = animation && animation->isPlaying();
    if (animation) animation->pause();
    unlisten();
}

void Enemy::resumeEnemy() {
    if (!settings) return;
    listen();
    const bool walkPaused = movementDelayTimer && movementDelayTimer->isRegistered();
    // An enemy that stands at a wall or rests between two walk cycles must not slide on after a
    // pause. In the second case the pending movement timer starts both walk and sprite.
    if (transition && (!settings->isMoving || walkPaused)) transition->pause();
    if (settings->wasPlaying && animation && !walkPaused) animation->play();
}

void Enemy::removeAnimation() {
    if (!settings || !animation) return;
    // The stored name also tells restoreAnimation() that there is something to restore. The other
    // methods test `animation`, so the enemy can go on without a sprite in between.
    animationName = settings->name;
    animationSequence = animation->sequence();
    animationFrame = animation->frame();
    animationTimeScale = animation->timeScale;
    if (spriteListener_ != 0) animation->removeListener(spriteListener_);
    spriteListener_ = 0;
    animation->removeSelf();
    animation.reset();
}

void Enemy::restoreAnimation() {
    if (!settings || animation || !animationName) return;
    const RecordPtr record = game ? findRecord(game->animations, *animationName) : nullptr;
    const auto sprites = combat::animator();
    if (!record || !sprites) {
        log.error("Enemy {} cannot restore its sprite", *animationName);
        return;
    }
    animation = engine::Sprite::create(sprites, record->imageSheet, record->sequenceData);
    if (animationSequence) animation->setSequence(*animationSequence);
    // The frame is set one tick later, through a weak pointer, because the new sprite may be
    // removed again before then. Its sprite listener comes back with the next listen(), since
    // removeAnimation() set the id to 0.
    combat::deferOneTick([sprite = std::weak_ptr<engine::Sprite>(animation), frame = animationFrame.value_or(1)] {
        if (auto s = sprite.lock(); s && !s->isRemoved()) s->setFrame(frame);
    });
    insert(animation);
    if (animationTimeScale) setSpeed(*animationTimeScale);
    animationName.reset();
    animationSequence.reset();
    animationFrame.reset();
    animationTimeScale.reset();
}

// Asked for several times a frame (each archer, each arrow): one pass over the layer, no copy between.
std::vector<EnemyPtr> enemiesOfLayer() {
    // Empty when there is no battle. The result owns its enemies, so callers may hit and remove
    // them while looping.
    std::vector<EnemyPtr> out;
    if (!game || !game->enemiesGroup) return out;
    const auto& children = game->enemiesGroup->children();
    out.reserve(children.size());
    for (const auto& child : children) {
        if (auto e = std::dynamic_pointer_cast<Enemy>(child); e && !e->isRemoved() && e->exists()) {
            out.push_back(std::move(e));
        }
    }
    return out;
}

} // namespace velmar
