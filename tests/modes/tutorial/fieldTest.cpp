// The tutorial's battlefield: the order of its layers, the depth sort of its enemies, and the fire
// ring and the swamp, each applied on its own.

#include "tests/modes/tutorial/tutorialFixture.hpp"

#include "game/battle/spellEmitters.hpp"

#include <algorithm>

namespace velmar::testing {
namespace {

class TutorialField : public TutorialFixture {
protected:
    // A skeleton held still at (x, y), out of the lesson's way.
    EnemyPtr standing(float x, float y) {
        auto enemy = scene->createEnemy("skeleton", x, [] {}, [] {});
        EXPECT_TRUE(enemy);
        enemy->pauseEnemy();
        enemy->x = x;
        enemy->y = y;
        return enemy;
    }
    std::size_t drawIndex(const EnemyPtr& enemy) const {
        const auto& members = game->enemiesGroup->children();
        return static_cast<std::size_t>(std::find(members.begin(), members.end(), enemy) - members.begin());
    }
};

TEST_F(TutorialField, TheEnemiesLieAboveTheArrowsAndTheArcher) {
    startTutorial();
    const std::vector<std::shared_ptr<engine::Group>> bottomUp{
        game->interfaceBottomGroup, game->collectablesGroup, game->specialsGroup,   game->spellEffectGround,
        game->obstaclesGroup,       game->arrowsGroup,       game->archersGroup,    game->enemiesGroup,
        game->spellEffectAir,       game->objectilesGroup,   game->interfaceTopGroup, game->interfaceGroup};
    std::vector<std::shared_ptr<engine::DisplayObject>> layers;
    for (const auto& child : scene->children()) {
        if (std::find(bottomUp.begin(), bottomUp.end(), child) != bottomUp.end()) layers.push_back(child);
    }
    ASSERT_EQ(layers.size(), bottomUp.size());
    for (std::size_t i = 0; i < bottomUp.size(); ++i) EXPECT_EQ(layers[i], bottomUp[i]) << "layer " << i;
}

TEST_F(TutorialField, LowerEnemiesAreDrawnInFrontFlyersAboveAndTheDeadBehind) {
    startTutorial();
    auto high = standing(100, 120);
    auto low = standing(160, 300);
    auto flyer = standing(220, 80);
    flyer->settings->enemyType = "flying";
    auto dead = standing(260, 400);
    dead->settings->isAlive = false;
    scene->sortEnemies();
    EXPECT_LT(drawIndex(dead), drawIndex(high));
    EXPECT_LT(drawIndex(high), drawIndex(low));
    EXPECT_LT(drawIndex(low), drawIndex(flyer));
}

TEST_F(TutorialField, AnEnemyInTheFireRingAndTheSwampBurnsAndIsPoisoned) {
    startTutorial();
    auto* emitters = spellEmitters();
    ASSERT_TRUE(emitters && emitters->exists("fireRingEmitter") && emitters->exists("swampEmitter"));
    auto enemy = standing(160, 200);
    for (const char* name : {"fireRingEmitter", "swampEmitter"}) {
        emitters->move(name, enemy->x, enemy->y);
        emitters->start(name);
    }
    scene->enterFrame();
    EXPECT_TRUE(enemy->settings->isBurning);
    EXPECT_GT(enemy->settings->burnDamage, 0);
    // The burning tint holds other status hits off for one tick; the swamp's poison follows it.
    harness.stepFrames(1);
    scene->enterFrame();
    EXPECT_TRUE(enemy->settings->isBurning);
    EXPECT_TRUE(enemy->settings->poisoned);
    EXPECT_GT(enemy->settings->poisonDamage, 0);
}

} // namespace
} // namespace velmar::testing
