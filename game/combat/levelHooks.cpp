/*
 * Builds the battle scene's pieces from the combat classes and packs the makers into one
 * LevelHooks. Enemies and archers are wrapped in adapters that share ownership of the unit and
 * forward the scene's calls to it, while the wall and the spell button are handed over directly. A
 * maker that can't create its unit returns null or empty pieces, so the caller has to test the
 * result.
 */
#include "game/combat/levelHooks.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/battle/spellAreas.hpp"
#include "game/combat/archer.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/enemyAreaTargets.hpp"
#include "game/combat/obstacle.hpp"
#include "game/combat/spellButton.hpp"
#include "game/foundation/log.hpp"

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
    // Sets darkBoss and rainbow to the given values, but `summoned` can just turn isSummoned on:
    // passing false leaves an earlier true in place.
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

// Adapts the scene's callbacks to the signatures Enemy::create takes, dropping the enemy argument
// of one and the last float of the other. Either callback may be empty.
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
    // Both members of the result point to the same wall.
    return {wall, wall};
}

// The level scene's view of an archer.
class StandingArcher : public LevelArcher {
public:
    explicit StandingArcher(std::shared_ptr<Archer> archer) : archer_(std::move(archer)) {}
    std::shared_ptr<Actor> actor() const override { return archer_; }
    double positionX() const override { return archer_->x; }
    bool isReady() const override { return archer_->isReady; }
    void shoot(double x, double y) override { archer_->shoot({x, y}); }

private:
    std::shared_ptr<Archer> archer_;
};

std::shared_ptr<LevelArcher> makeArcher(const ArcherParams& params) {
    auto sprite = Archer::newHeroSprite();
    if (!sprite) return nullptr;
    // The ready callback needs the adapter, which can't exist before the archer does, so it reads
    // it through this holder, filled at the end. The inner pointer is weak because the adapter
    // owns the archer and a strong one would close an ownership cycle. Until the holder is filled,
    // or without params.ready, the callback answers true.
    auto holder = std::make_shared<std::weak_ptr<LevelArcher>>();
    auto archer = Archer::create(sprite, params.autofire, true, [holder, ready = params.ready](Archer&) {
        auto standing = holder->lock();
        return standing && ready ? ready(*standing) : true;
    });
    if (!archer) return nullptr;
    archer->x = static_cast<float>(params.x);
    archer->y = static_cast<float>(params.y);
    archer->player = params.player;
    archer->arrowsAnimations = game ? game->arrowAnimations : nullptr;
    archer->speed = params.arrowSpeed;
    archer->damage = params.damage;
    archer->waitBeforeNextShot = params.waitBeforeNextShot;
    auto standing = std::make_shared<StandingArcher>(archer);
    *holder = standing;
    return standing;
}

SpellButtonPieces makeSpellButton(const LevelSpellButtonParams& params) {
    auto button = SpellButton::create({params.x, params.y, params.type, params.spellLevel, params.player});
    if (!button) return {};
    // The closures below hold the button weakly, so keeping them doesn't keep the button alive;
    // once it is gone they do nothing.
    const std::weak_ptr<SpellButton> weak = button;
    SpellButtonPieces pieces;
    pieces.button = button;
    pieces.display = button;
    pieces.remove = [weak] {
        if (auto b = weak.lock()) b->remove();
    };
    // Drops a press or drag in progress without casting. The hold timer is cancelled first so it
    // can't complete afterwards, and touchId is cleared after its focus is released because
    // releaseFocus needs the id.
    pieces.resetDragState = [weak] {
        auto b = weak.lock();
        if (!b) return;
        if (b->gestureTimer) b->gestureTimer->cancel();
        b->gestureTimer.reset();
        b->isDragged = false;
        if (b->touchId) {
            if (b->type == "lightning") {
                if (auto* touch = battleTouch()) touch->releaseFocus(*b->touchId);
            }
            b->touchId.reset();
        }
        if (b->dragObject) b->dragObject->removeSelf();
        b->dragObject.reset();
    };
    return pieces;
}

} // namespace

LevelHooks levelHooks() {
    LevelHooks hooks;
    hooks.makeEnemy = makeEnemy;
    hooks.makeFortification = makeFortification;
    hooks.makeArcher = makeArcher;
    hooks.makeSpellButton = makeSpellButton;
    // Created once per levelHooks() call and shared by copies of the hook, so whatever the step
    // keeps lasts from one run to the next.
    auto step = std::make_shared<SpellAreaStep>(enemyAreaTargets());
    hooks.spellAreas = [step](LevelInstance& scene) { step->run(scene.currentAPDamage); };
    return hooks;
}

void installLevelHooks() { setLevelHooks(levelHooks()); }

} // namespace velmar::combat
