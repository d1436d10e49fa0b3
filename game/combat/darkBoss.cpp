// The dark boss's rules of the enemy: its walking sound, the charge-ray-portal cycle and the ray's damage.
#include "game/battle/gameController.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/darkBossRay.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/obstacle.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

namespace {
// Counted in calls of rayDamage(), one per frame while darkBossAttack is set, so the 200 ms in
// which the ray grows are not part of it.
constexpr int fullRayFrames = 150;

// The pointer to member lets one helper serve the three sound fields. The callback holds the boss
// weakly, so a sound that starts late neither keeps it alive nor touches a destroyed one, and a
// negative channel index leaves the field as it was.
std::function<void(engine::audio::Channel)> keepChannel(std::weak_ptr<Enemy> weak,
                                                        std::optional<engine::audio::Channel> Enemy::*field) {
    return [weak = std::move(weak), field](engine::audio::Channel channel) {
        auto e = weak.lock();
        if (!e || channel.index < 0) return;
        e.get()->*field = channel;
    };
}
} // namespace

void Enemy::startBossWalkSound() {
    combat::stopSound(darkBossWalkSound);
    combat::sound("dark_boss_walk", std::nullopt, -1, keepChannel(weakSelf(), &Enemy::darkBossWalkSound));
}

void Enemy::stopBossSounds() {
    combat::stopSound(bossChargeSound);
    combat::stopSound(bossAttackSound);
    combat::stopSound(darkBossWalkSound);
}

// Reached from onSprite() when a sequence other than "death" ends. With the wall standing,
// "attack" leads through charge1 to charge5 and attackFinish to attackRelease, which has no
// successor here: rayDamage() moves on to "portal" once the ray has burned long enough. If the
// wall is gone, the cycle is dropped and the boss walks on.
void Enemy::bossSequenceEnded(const std::string& sequence) {
    auto o = obstacle.lock();
    if (!o || !o->isActive) {
        resumeMovement();
        combat::stopSound(bossChargeSound);
        combat::stopSound(bossAttackSound);
        return;
    }
    static const std::map<std::string, std::string> charges{{"charge1", "charge2"}, {"charge2", "charge3"},
                                                             {"charge3", "charge4"}, {"charge4", "charge5"},
                                                             {"charge5", "attackFinish"}};
    auto playSequence = [this](const std::string& name) {
        if (!animation) return;
        animation->setSequence(name);
        animation->play();
    };
    if (sequence == "attack") {
        combat::stopSound(darkBossWalkSound);
        setSpeed(1);
        playSequence("charge1");
        bossChargeSound.reset();
        combat::sound("dark_boss_charge", 1.0, 0, keepChannel(weakSelf(), &Enemy::bossChargeSound));
    } else if (auto next = charges.find(sequence); next != charges.end()) {
        playSequence(next->second);
    } else if (sequence == "attackFinish") {
        combat::stopSound(bossAttackSound);
        combat::sound("dark_boss_attack", 1.0, 0, keepChannel(weakSelf(), &Enemy::bossAttackSound));
        rayFrames = 0;
        darkBossRay = DarkBossRay::create(self());
        playSequence("attackRelease");
    } else if (sequence == "portal") {
        const Position p = portalJump(VELMAR.width, contentWidth(), contentHeight(), combat::random());
        x = static_cast<float>(p.x);
        y = static_cast<float>(p.y);
        playSequence("portalBack");
    } else if (sequence == "portalBack") {
        // A slow that is still in force must survive the jump, so its recorded speed is preferred
        // to the normal one.
        setSpeed(settings->slowed && settings->actualEnemySpeed ? *settings->actualEnemySpeed : settings->enemySpeed);
        const double targetY = settings->target ? settings->target->y : VELMAR.spellsLine;
        goTo({x, targetY}, settings->onCompleteFnc);
    }
}

void Enemy::rayDamage() {
    auto o = obstacle.lock();
    ++rayFrames;
    if (o) {
        HitRecord h;
        h.amount = settings->damage;
        h.type = settings->damageType;
        h.position = x;
        h.enemy = self();
        o->hit(h);
    }
    // The wall receives the boss as the attacker and may strike back, so `settings` can be gone
    // after the hit.
    if (!settings) return;
    if (!o || !o->isActive) {
        settings->darkBossAttack = false;
        rayFrames = 0;
        if (darkBossRay) darkBossRay->finish();
        combat::stopSound(bossAttackSound);
        // The portal jump or the fight may leave the boss off its old path, so the walk restarts
        // from the present x straight to the target's y, with the stored arrival handler.
        const double targetY = settings->target ? settings->target->y : VELMAR.spellsLine;
        goTo({x, targetY}, settings->onCompleteFnc);
    } else if (rayFrames >= fullRayFrames) {
        // finish() clears darkBossAttack, so no further damage follows while the ray fades and the
        // portal plays.
        if (darkBossRay) darkBossRay->finish();
        rayFrames = 0;
        combat::stopSound(bossAttackSound);
        if (animation) {
            animation->setSequence("portal");
            animation->play();
        }
    }
}

} // namespace velmar
