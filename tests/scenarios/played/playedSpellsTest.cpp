// Spells cast by the scripted player's finger in the real program: elements bought in the shop after
// the first level, then in the next level an area dragged onto the enemies hurts them, and a Power
// Spell's path traced after the hold on its pulsing button is recognised and cast.

#include "tests/support/programRunTest.hpp"
#include "tests/support/scriptedPlayer.hpp"

#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/hitListener.hpp"
#include "game/combat/spellButton.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"
#include "game/shops/shopRules.hpp"
#include "game/shops/shopTutorial.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace velmar::testing {
namespace {

constexpr int framesPerMinute = 60 * 30;

struct Damage {
    double arrows = 0;
    double areas = 0;
    double power = 0;
};

class PlayedSpells : public ProgramRunTest {
protected:
    void SetUp() override {
        ProgramRunTest::SetUp();
        if (!run) return;
        PlayerStyle style;
        style.continues = false;
        player = std::make_unique<ScriptedPlayer>(*run, seed, style);
        combat::setHitListener([this](const HitRecord& hit, double lost) {
            if (hit.powerSpell) damage.power += lost;
            else if (hit.hitType == HitType::arrow) damage.arrows += lost;
            else damage.areas += lost;
        });
    }
    void TearDown() override {
        combat::setHitListener({});
        player.reset();
        ProgramRunTest::TearDown();
    }
    std::string errorContext() const override { return " (seed " + std::to_string(seed) + ")"; }

    static int enemiesAlive() {
        if (!game || !game->enemiesGroup) return 0;
        int alive = 0;
        for (const auto& e : enemiesOfLayer()) alive += e->isAlive() ? 1 : 0;
        return alive;
    }
    static std::shared_ptr<SpellButton> button(const std::string& element) {
        if (!game) return nullptr;
        return std::dynamic_pointer_cast<SpellButton>(element == "fire" ? game->fireSpellButton : game->iceSpellButton);
    }

    // Level 2 played to its panel, the shop entered, `element` bought up to `level` with gold given for
    // it, and the swipe up back into level 3 with a full mana bar.
    void toTheNextLevelOwning(const std::string& element, int level) {
        ASSERT_TRUE(player->startFromMenu("startGame")) << "scene " << run->scene();
        ASSERT_TRUE(player->playUntil([&] { return run->find("levelLibrary") != nullptr; }, 10 * framesPerMinute));
        ASSERT_TRUE(player->enterShop()) << "scene " << run->scene();
        stats.money += 10000000;
        for (int i = 0; i < level; ++i)
            ASSERT_EQ(shopRules::magicBuy(element, shopTutorial()).outcome, shopRules::Outcome::Bought);
        stats.magic.mana.current = stats.magic.mana.value;
        ASSERT_TRUE(player->leaveShop()) << "scene " << run->scene();
        ASSERT_EQ(stats.level, 3);
        ASSERT_TRUE(button(element)) << "no " << element << " button in the level";
        damage = {};
    }

    std::uint32_t seed = 11;
    std::unique_ptr<ScriptedPlayer> player;
    Damage damage;
};

TEST_F(PlayedSpells, AnAreaDraggedOntoTheEnemiesHurtsThem) {
    toTheNextLevelOwning("ice", 2);
    player->style.shoots = false;
    player->style.areaGroup = 1;
    ASSERT_TRUE(player->playUntil([&] { return enemiesAlive() > 0 && player->castArea("ice"); }, 2 * framesPerMinute))
        << "no enemy to cast on, or the spell was not castable";
    const double manaBefore = game->hud(1)->manaCurrent;
    ASSERT_TRUE(player->playUntil([&] { return damage.areas > 0; }, 10 * 30)) << "the area hurt nobody";
    EXPECT_EQ(damage.arrows, 0);
    EXPECT_EQ(damage.power, 0);
    EXPECT_LT(game->hud(1)->manaCurrent, manaBefore) << "the cast was not paid";
    EXPECT_EQ(statistics.number("magicSpellCast_ice"), 1);
    EXPECT_FALSE(player->busy());
}

TEST_F(PlayedSpells, AnAreaIsNotDraggedWithoutTheManaForIt) {
    toTheNextLevelOwning("ice", 2);
    player->style.shoots = false;
    player->style.areaGroup = 1;
    ASSERT_TRUE(player->playUntil([&] { return enemiesAlive() > 0; }, 2 * framesPerMinute));
    game->hud(1)->manaCurrent = 0;
    EXPECT_FALSE(player->castArea("ice"));
    EXPECT_FALSE(player->busy());
}

TEST_F(PlayedSpells, ATracedPowerSpellIsRecognisedAndCast) {
    toTheNextLevelOwning("fire", 8);
    // The recovery begun in level 2 runs on: played on until it ends with enemies in the field.
    player->style.continues = true;
    ASSERT_TRUE(player->playUntil(
        [&] { return enemiesAlive() >= 1 && button("fire") && button("fire")->powerSpellAnimating(); },
        4 * framesPerMinute))
        << "the fire button never offered its Power Spell: scene " << run->scene() << ", level " << stats.level
        << ", ready " << game->powerSpellReady << ", at " << run->nowMs() << " ms";
    player->style.shoots = false;
    damage = {};
    ASSERT_TRUE(player->castPowerSpell("fire"));
    bool opened = false;
    ASSERT_TRUE(player->playUntil(
        [&] {
            opened = opened || (game && game->currentGesture);
            return statistics.number("magicSuperSpellCast_fire") >= 1;
        },
        10 * 30))
        << "the trace was not recognised";
    EXPECT_TRUE(opened);
    player->playUntil([&] { return damage.power > 0; }, 5 * 30);
    EXPECT_GT(damage.power, 0) << "the Power Spell hurt nobody";
    EXPECT_FALSE(game->currentGesture);
    EXPECT_FALSE(game->blockPowerSpell);
    // The cast restarted the recovery, at once this one time for the level just bought.
    EXPECT_FALSE(game->powerSpellAcuired);
}

} // namespace
} // namespace velmar::testing
