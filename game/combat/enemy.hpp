#pragma once
// The enemy unit: one attacker in the enemies layer with its animated sprite, health bar and state
// record. It walks at its own pace, stops at the first standing fortification its reach meets and
// attacks it in a cycle paced by its sprite's frames, splashes, takes damage and status effects,
// dies with gold, score, a drop request and kill statistics, and fades out.
// A removed enemy keeps existing for whoever still holds it, with `settings` gone.

#include "game/battle/actor.hpp"
#include "game/combat/damage.hpp"
#include "game/combat/enemyRules.hpp"
#include "game/content/levelData.hpp"
#include "game/content/spriteRecord.hpp"
#include "game/foundation/progressBar.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/audio/audio.hpp"
#include "engine/core/listeners.hpp"
#include "engine/display/sprite.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

class Obstacle;
class DarkBossRay;

struct EnemySettings {
    bool isAlive = true;
    bool isMoving = false;
    bool isLongRangeAttacker = false;
    bool isFrozen = false;
    bool poisoned = false;
    bool isShocked = false;
    bool isSummoned = false;
    bool resumeMovementAfterAttack = false;
    std::string enemyType = "regular";
    double damage = 0;
    ElementCode damageType = ElementCode::regular;
    std::string name;
    double hp = 1;
    double maxHp = 1;
    ResistancesPtr resistances;
    double originalMovementTime = 0;
    double transitionSpeed = 0;
    double enemySpeed = 1;
    long long money = 0;
    std::optional<double> splashArea;
    int hitFrame = 0;
    double width = 0;
    double pBarPos = 0;
    double poisonDamage = 0;
    double delayBetweenAttacks = 1000;
    std::optional<double> repair;
    bool waitingForTimer = false;
    bool rainbow = false;
    double scale = 1;
    double range = 0;
    std::vector<HitRect> realRect; // in content units: x left, y lower edge
    std::optional<Position> target;
    std::function<void()> onCompleteFnc;
    bool isAttacking = false;
    std::optional<double> movementDelay;
    bool splashDmgDone = false;
    bool wasPlaying = false;
    std::optional<double> actualEnemySpeed;
    bool slowed = false;
    double attackSlowdown = 1;
    bool isBurning = false;
    double burnDamage = 0;
    std::optional<std::string> needsToBeUnslowed;
    bool darkBoss = false;
    bool darkBossAttack = false;
    bool powerSpellHit = false;
};

class Enemy : public Actor {
public:
    using LifeLost = std::function<void(const std::shared_ptr<Enemy>&)>;
    using SummonFnc = std::function<void(const std::string& key, double x, double y, float rotation)>;
    // Single-player games call it without the enemy (null), every other game type with it.
    using DeathFunc = std::function<void(const std::shared_ptr<Enemy>&)>;

    // An enemy of a definition with its kind's record from `animations` of `game`; not walking, not in
    // a layer. Null (ERROR line) without the record or a runtime to animate it.
    static std::shared_ptr<Enemy> create(const EnemyDefinition& def, LifeLost lifeLost = {},
                                         SummonFnc summonEnemyFnc = {}, DeathFunc deathFunc = {});

    // ---- walking and pace ----
    void goTo(Position point, std::function<void()> onArrive = {});
    void resumeMovement(std::optional<std::string> sequence = std::nullopt);
    void prepareMovement(std::optional<std::string> sequence = std::nullopt);
    void prepareDeath(std::optional<std::string> sequence = std::nullopt);
    void setSpeed(double s, std::optional<std::string> kind = std::nullopt);
    void attackObstacle(const std::shared_ptr<Obstacle>& obstacle);
    void splashDamage();
    void fadeOut();
    void showHpBar();

    // ---- damage and status effects ----
    bool hit(const HitRecord& h);
    void poisonHit(const StatusHit& s);
    void fireHit(const StatusHit& s);
    void iceHit(const StatusHit& s);
    void unslow(const std::string& kind);
    void freezeEnemy(double ms, bool silent = false);
    void moveAfterShock(double ms);
    void chainLightning(int mode, double damage, int jumps, const ChainList& factors, double distance,
                        bool powerSpell = false);

    // ---- death and removal ----
    // False (nothing done) for an enemy that is no longer alive.
    bool death();
    void removeTimersAndStuff();
    // Idempotent.
    void removeEnemy();

    // ---- queries ----
    bool exists() const { return settings.has_value(); }
    bool isAlive() const { return settings && settings->isAlive; }
    bool canBeAttacked() const;
    bool checkCollision(Position p) const;
    bool checkExactCollision(Position p) const;
    bool checkCollisionRect(double x, double y, double width, double height, bool obstacleMode = false) const;
    bool checkCollisionRectForObstacle(double x, double y, double width, double height) const;
    bool checkCollisionRectForSplash(double x, double y, double width, double height) const;
    Box getCore() const;
    Box getCoreForObstacles() const;
    struct Circle {
        double x, y, r;
    };
    Circle getCoreForSplash() const;
    double contentWidth() const;
    double contentHeight() const;
    bool isDeathAnim() const;
    bool isAttackAnim() const;
    bool isMovementAnim() const;
    std::string currentSequence() const;

    // ---- the layer contract ----
    void pauseEnemy();
    void resumeEnemy();
    void pauseActor() override { pauseEnemy(); }
    void resumeActor() override { resumeEnemy(); }
    void removeActor() override { removeEnemy(); }
    void removeAnimation() override;
    void restoreAnimation() override;

    // ---- fields ----
    std::optional<EnemySettings> settings; // gone once removed
    int player = 1;
    std::shared_ptr<engine::Sprite> animation;
    double sortPoint = 0;
    LifeLost lifeLost;
    SummonFnc summonEnemyFnc;
    DeathFunc deathFunc;
    std::optional<std::string> enemyToSummon;
    int enemyToSummonAmount = 0;
    RecordPtr objectileAnimation;
    std::weak_ptr<Obstacle> obstacle;
    std::shared_ptr<ManagedTransition> transition;
    std::shared_ptr<ManagedTimer> attackTimer;
    std::shared_ptr<ManagedTimer> movementDelayTimer;
    std::shared_ptr<ManagedTimer> fadeOutTimer;
    std::shared_ptr<ManagedTransition> fadeOutTransition;
    std::shared_ptr<progressBar::HealthBar> progressBar;
    std::optional<std::string> currentSpell;
    std::shared_ptr<ManagedTimer> poisonTimer;
    std::shared_ptr<ManagedTimer> fireTimer;
    std::shared_ptr<ManagedTimer> slowDownIceTimer;
    std::shared_ptr<ManagedTimer> freezeTimer;
    std::shared_ptr<DarkBossRay> darkBossRay;
    std::optional<engine::audio::Channel> darkBossWalkSound;
    std::optional<engine::audio::Channel> bossChargeSound;
    std::optional<engine::audio::Channel> bossAttackSound;
    int rayFrames = 0;
    // The suspend memory.
    std::optional<std::string> animationName;
    std::optional<std::string> animationSequence;
    std::optional<std::size_t> animationFrame;
    std::optional<float> animationTimeScale;
    // The star of the last critical arrow hit (in interfaceGroup) and its growth tween.
    std::shared_ptr<engine::DisplayObject> star;
    std::shared_ptr<ManagedTransition> starTransition;

private:
    void onSprite(const engine::SpriteEvent& event);
    void onEnterFrame();
    void walkPause();
    void spriteSounds(const engine::SpriteEvent& event);
    void splashTrigger(const engine::SpriteEvent& event);
    bool deathEvents(const engine::SpriteEvent& event);
    void attackEvents(const engine::SpriteEvent& event);
    void atHitFrame();
    void attackEnded();
    void summon();
    void bossSequenceEnded(const std::string& sequence);
    void rayDamage();
    void arrived();
    void payKill();
    void killCounted();
    void switchTint(const std::string& sequence, bool waitForTimer);
    void applyPace(double s);
    void listen();
    void unlisten();
    void startBossWalkSound();
    void stopBossSounds();
    std::shared_ptr<Enemy> self();
    std::weak_ptr<Enemy> weakSelf();

    engine::Sprite::ListenerId spriteListener_ = 0;
    engine::ListenerId frameListener_ = 0;
    std::string timerName_;
};

using EnemyPtr = std::shared_ptr<Enemy>;
using EnemyRef = std::weak_ptr<Enemy>;

// A snapshot of the enemies of `enemiesGroup` of `game` that still exist, first to last.
std::vector<EnemyPtr> enemiesOfLayer();

} // namespace velmar
