// The next-enemies overlay: its cards (the entry's own count, the attack of summoners and the dark
// boss, short numbers, star bars), the end page, and how the holder shows, swallows touches and hides.

#include "tests/shops/info/shopInfoFixture.hpp"

#include "game/shops/shopMonstery.hpp"

#include "game/content/levelsLoader.hpp"

#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

#include <gtest/gtest.h>

namespace velmar {
namespace {

EnemyDefinition enemyOf(const std::string& image, int count, double hp, double damage, std::string type = "regular") {
    EnemyDefinition e;
    e.image = image;
    e.enemyCount = count;
    e.hp = hp;
    e.damage = damage;
    e.enemyType = std::move(type);
    return e;
}

std::shared_ptr<engine::DisplayObject> findIn(const engine::Group& group, const std::string& name) {
    for (const auto& child : group.children()) {
        if (child->name == name) return child;
        if (const auto sub = std::dynamic_pointer_cast<engine::Group>(child)) {
            if (auto found = findIn(*sub, name)) return found;
        }
    }
    return nullptr;
}

SpawnWave wave(const std::string& name, int amount, std::optional<int> count) {
    SpawnWave w;
    w.name = name;
    w.amount = amount;
    w.count = count;
    return w;
}

// 101 empty levels, level 40 with five entries (one only summoned) in waves that bring other amounts.
LevelList campaign() {
    LevelList list;
    for (int i = 1; i <= 101; ++i) {
        auto level = std::make_shared<LevelDefinition>();
        if (i == 40) {
            level->enemies["a"] = enemyOf("skeleton", 25, 9999, 5);
            level->enemies["b"] = enemyOf("skeleton", 0, 30, 4);
            level->enemies["c"] = enemyOf("creature", 2, 25000, 0, "summoner");
            level->enemies["c"].enemyToSummon = "b";
            level->enemies["c"].enemyToSummonAmount = 3;
            level->enemies["d"] = enemyOf("dark_boss", 1, 100000, 100, "dark_boss");
            level->enemies["e"] = enemyOf("worm", 3, 50, 2);
            Resistances r;
            r.regular = {0.75, false};
            r.fire = {1.3, false};
            r.ice = {1.3, true};
            r.lightning = {1.5, false};
            r.poison = {1, false};
            level->enemies["a"].resistances = std::make_shared<const Resistances>(r);
            level->enemies["d"].speed = 2;
            level->order = {wave("a", 4, 3), wave("c", 5, 2), wave("d", 1, std::nullopt)};
        }
        if (i == 41) {
            Resistances strong;
            strong.fire = {3, false};
            level->enemies["a"] = enemyOf("knight", 4, 10, 1);
            level->enemies["a"].resistances = std::make_shared<const Resistances>(strong);
        }
        list.push_back(level);
    }
    return list;
}

class Overlay : public testing::ShopInfoFixture {
protected:
    void SetUp() override {
        ShopInfoFixture::SetUp();
        LEVELS = campaign();
        stats.level = 40;
    }
    void TearDown() override {
        LEVELS = LevelList{};
        ShopInfoFixture::TearDown();
    }
};

TEST_F(Overlay, ThreeCardsWithTheEntriesOwnCountsAndFigures) {
    const auto model = shopMonsteryModel(40);
    EXPECT_EQ(model.title, "Level 39");
    EXPECT_FALSE(model.closing);
    ASSERT_EQ(model.cards.size(), 3u) << "five entries, one of them with a count of 0";
    EXPECT_EQ(model.cards[0].key, "a");
    EXPECT_EQ(model.cards[0].amount, 25) << "the entry's enemyCount, not the 12 its waves bring";
    EXPECT_EQ(model.cards[0].hp, "9999");
    EXPECT_EQ(model.cards[1].key, "c");
    EXPECT_EQ(model.cards[1].amount, 2);
    EXPECT_EQ(model.cards[1].attack, "12") << "4 summoned of attack 3";
    EXPECT_EQ(model.cards[1].hp, "25.0k");
    EXPECT_EQ(model.cards[2].key, "d");
    EXPECT_EQ(model.cards[2].attack, "15.0k");
    EXPECT_EQ(model.cards[2].hp, "100k");
}

TEST_F(Overlay, StarBarsAndResistIcons) {
    const auto card = shopMonsteryModel(40).cards[0];
    // fire, ice, lightning, poison, plain arrows
    EXPECT_NEAR(card.effects[0].fill, 1.3 / 1.5, 1e-9);
    EXPECT_NEAR(card.effects[1].fill, 1.3 / 1.5, 1e-9);
    EXPECT_EQ(card.effects[1].icon, "ice_shop_resist.png");
    EXPECT_EQ(card.effects[0].icon, "fire_shop.png");
    EXPECT_DOUBLE_EQ(card.effects[2].fill, 1);
    EXPECT_NEAR(card.effects[3].fill, 2.0 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(card.effects[4].fill, 0.5);
    EXPECT_DOUBLE_EQ(card.speedFill, 0.5);
    EXPECT_DOUBLE_EQ(shopMonsteryModel(40).cards[2].speedFill, 1);
    EXPECT_DOUBLE_EQ(shopMonsteryModel(41).cards[0].effects[0].fill, 1) << "a strong weakness fills the bar, no more";
}

TEST_F(Overlay, TheLastLevelAndAMissingLevelGiveTheEndPage) {
    auto model = shopMonsteryModel(101);
    EXPECT_TRUE(model.closing);
    EXPECT_EQ(model.title, "Level 100");
    EXPECT_TRUE(model.cards.empty());
    EXPECT_TRUE(shopMonsteryModel(102).closing);
    EXPECT_FALSE(shopMonsteryModel(100).closing);
    EXPECT_TRUE(shopMonsteryModel(100).cards.empty()) << "an empty level shows only its title";

    stats.level = 101;
    const auto overlay = shopMonstery::showMonstery();
    EXPECT_TRUE(findIn(*overlay, "lastLevel"));
    EXPECT_TRUE(findIn(*overlay, "endGameInfo"));
    EXPECT_FALSE(findIn(*overlay, "enemyCard"));
}

TEST_F(Overlay, TheDrawnCardsShowTheModel) {
    const auto overlay = shopMonstery::showMonstery();
    int cards = 0;
    for (const auto& child : overlay->children()) cards += child->name == "enemyCard" ? 1 : 0;
    EXPECT_EQ(cards, 3);
    const auto amount = std::dynamic_pointer_cast<engine::Text>(findIn(*overlay, "amount"));
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->text(), "25");
}

TEST_F(Overlay, TheHolderFadesInSwallowsTouchesAndATapHidesIt) {
    auto scene = engine::Group::create();
    harness.stage()->insert(scene);
    auto below = engine::Rectangle::create(320, 480);
    below->setReferencePoint(engine::ReferencePoint::TopLeft);
    scene->insert(below);
    int taps = 0;
    harness.runtime().touch().registerTouch(below, [&taps](const engine::TouchEvent& e) {
        if (e.phase == engine::TouchPhase::Ended) ++taps;
        return true;
    });
    const auto overlay = NextEnemiesOverlay::attach(*scene);
    EXPECT_EQ(scene->children().back(), overlay->holder()) << "added last, above everything";
    EXPECT_FLOAT_EQ(overlay->holder()->alpha, 0);
    harness.tap(160, 20, 1);
    EXPECT_EQ(taps, 1) << "hidden, it takes nothing";

    overlay->show();
    harness.stepMs(50);
    EXPECT_GT(overlay->holder()->alpha, 0);
    harness.stepMs(100);
    EXPECT_FLOAT_EQ(overlay->holder()->alpha, 1);
    harness.touchBegan(2, 160, 20);
    harness.touchMoved(2, 170, 30);
    EXPECT_TRUE(overlay->shown()) << "only a touch's end closes it";
    harness.touchEnded(2, 170, 30);
    EXPECT_EQ(taps, 1) << "the touch did not reach beneath";
    EXPECT_FALSE(overlay->shown());
    harness.stepMs(150);
    EXPECT_FLOAT_EQ(overlay->holder()->alpha, 0);
    harness.tap(160, 20, 3);
    EXPECT_EQ(taps, 2);

    overlay->show();
    harness.stepMs(150);
    EXPECT_TRUE(overlay->shown()) << "shown again by the button";
    overlay->remove();
    EXPECT_TRUE(overlay->holder()->isRemoved());
}

// A card icon opens its description over the overlay, which stays; a tap beside the icons closes it.
TEST_F(Overlay, ACardIconOpensItsDescriptionAndTheOverlayStays) {
    auto scene = engine::Group::create();
    harness.stage()->insert(scene);
    const auto overlay = NextEnemiesOverlay::attach(*scene);
    overlay->show();
    harness.stepMs(150);
    const auto icon = findIn(*overlay->holder(), "icon_life.png");
    ASSERT_TRUE(icon);
    harness.tapCentreOf(*icon, 5);
    harness.stepMs(200);
    EXPECT_TRUE(overlay->shown());
    EXPECT_TRUE(harness.find("popup_background.jpg"));
    overlay->remove();
}

} // namespace
} // namespace velmar
