#include "game/combat/levelHooks.hpp"

#include "game/combat/enemy.hpp"
#include "game/combat/obstacle.hpp"

namespace velmar::combat {
namespace {

// The level scene's view of an enemy unit.
class SpawnedEnemy : public LevelEnemy {
public:
    explicit SpawnedEnemy(EnemyPtr enemy) : enemy_(std::move(enemy)) {}
    std::shared_ptr<Actor> actor() const override { return enemy_; }
    double contentWidth() const override { return enemy_->contentWidth(); }
    double contentHeight() const override { return enemy_->contentHeight(); }
    std::string enemyType() const override { return enemy_->settings ? enemy_->settings->enemyType : ""; }
    void setFlags(bool darkBoss, bool rainbow, bool summoned) override {
        if (!enemy_->settings) return;
        enemy_->settings->darkBoss = darkBoss;
        enemy_->settings->rainbow = rainbow;
        if (summoned) enemy_->settings->isSummoned = true;
    }
    void goTo(double x, double y) override { enemy_->goTo({x, y}); }

private:
    EnemyPtr enemy_;
};

std::shared_ptr<LevelEnemy> makeEnemy(const EnemyDefinition& def, LevelHooks::LifeLost lifeLost,
                                      LevelHooks::Summon summon) {
    auto enemy = Enemy::create(
        def, [lifeLost = std::move(lifeLost)](const std::shared_ptr<Enemy>&) {
            if (lifeLost) lifeLost();
        },
        [summon = std::move(summon)](const std::string& key, double x, double y, float) {
            if (summon) summon(key, x, y);
        });
    if (!enemy) return nullptr;
    enemy->player = 1;
    return std::make_shared<SpawnedEnemy>(std::move(enemy));
}

FortificationPieces makeFortification(const SkillLevelRow& defence) {
    auto wall = Obstacle::decorate(defence, 1);
    if (!wall) return {};
    wall->player = 1;
    return {wall, wall};
}

} // namespace

LevelHooks levelHooks() {
    LevelHooks hooks;
    hooks.makeEnemy = makeEnemy;
    hooks.makeFortification = makeFortification;
    return hooks;
}

void installLevelHooks() { setLevelHooks(levelHooks()); }

} // namespace velmar::combat
