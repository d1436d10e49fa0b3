// The level scene with combat's own hooks: real archers shoot real arrows at a touch, and the spell
// buttons of owned elements stand in their fields.

#include "tests/battle/level/levelFixture.hpp"

#include "game/combat/archer.hpp"
#include "game/content/arrowAnimations.hpp"
#include "game/content/otherAnimations.hpp"

namespace velmar::testing {
namespace {

// Adds loaded animation maps, enemy records and combat's level hooks to the level fixture, all in
// place before a test body calls enterLevel.
class RealCombatTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that call, so it must be
        // checked here before game is used.
        if (IsSkipped() || HasFatalFailure()) return;
        game->otherAnimations = built(otherAnimations::loadAnimations);
        game->arrowAnimations = built(arrowAnimations::loadAnimations);
        buildEnemyRecords();
        combat::installLevelHooks();
    }
    // The map arrives through a callback, so frames are stepped until it does, 200 at most. On
    // timeout the test is marked failed but continues with a null map.
    template <typename Load>
    AnimationMapPtr built(Load load) {
        AnimationMapPtr out;
        auto build = load([&out](AnimationMapPtr map) { out = std::move(map); });
        for (int i = 0; i < 200 && !out; ++i) harness.stepFrames(1);
        EXPECT_TRUE(out);
        return out;
    }
};

TEST_F(RealCombatTest, ATouchAboveTheLineShootsAnArrowFromTheNearestArcher) {
    // Set before entering the level: fire at level 2 gets a spell button, while ice, left alone,
    // gets none.
    stats.archer.addarcher.level = 2;
    stats.magic.fire.level = 2;
    enterLevel();
    ASSERT_EQ(battle->archers.size(), static_cast<std::size_t>(*currentSkill("addarcher")->value));
    EXPECT_TRUE(std::dynamic_pointer_cast<SpellButton>(game->fireSpellButton));
    EXPECT_FALSE(game->iceSpellButton);
    closeHelpAndBanner();
    harness.stepFrames(2);
    ASSERT_TRUE(battle->archersActive);
    // Tapping at the first archer's own x makes it the nearest, so it alone should be spent while
    // the second stays ready.
    harness.tap(static_cast<float>(battle->archers[0]->positionX()), 150, 1);
    EXPECT_FALSE(battle->archers[0]->isReady());
    EXPECT_TRUE(battle->archers[1]->isReady());
    harness.stepMs(100);
    EXPECT_GE(game->arrowsGroup->numChildren(), 1u);
    EXPECT_EQ(errorsWith("Level scene"), 0);
}

} // namespace
} // namespace velmar::testing
