// The panels' lines as the shops' tables give them: the range formats, the armory's five panels, the
// element panels (fire line by line, ice level by level), arcane power's list and the mana panel.

#include "game/shops/apSpellInfo.hpp"
#include "game/shops/armoryInfo.hpp"
#include "game/shops/manaSpellInfo.hpp"
#include "game/shops/skillInfoModel.hpp"
#include "game/shops/spellInfo.hpp"

#include "game/battle/statsPresets.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmar {
namespace {

using Texts = std::vector<std::string>;

class PanelModels : public ::testing::Test {
protected:
    void SetUp() override {
        language = "en";
        ASSERT_TRUE(loadTexts());
        props = makeProps();
        stats = newGameStats();
        prepareArmory();
        prepareMagic();
    }
};

TEST_F(PanelModels, EveryKeyThePanelsAndTheOverlayLookUpHasBothTexts) {
    const std::vector<std::string> keys = {
        "upgrade", "damage", "none", "locked", "unlocked", "activate", "activated", "manaCost", "reload",
        "secondsValue", "time", "shopDefence", "addarcherShop", "autofireShop1", "autofireShop2", "burnShop",
        "burn1Shop", "torchShop", "strikes", "radius", "slowdown", "freezeShop", "chanceShop", "poisonShop",
        "spreadShop", "chainDamage", "chains", "shockShop", "superspellActivated", "refill", "fire", "ice",
        "lightning", "poison", "level", "amount", "life", "attack", "effectiveness", "speedTextLevelLibrary",
        "endGameInfo", "icon_life.png", "icon_damage.png", "speed_shop2.png"};
    std::vector<std::string> images;
    for (const char* el : {"fire", "ice", "lightning", "poison"}) {
        for (const char* suffix : {"_arrow_icon.jpg", "_special.jpg", "_aoe.jpg", "_power.jpg", "_shop.png",
                                   "_shop_resist.png"}) {
            images.push_back(std::string(el) + suffix);
        }
    }
    images.insert(images.end(), {"damage_shop.png", "damage_shop_resist.png"});
    const auto& table = textTable();
    for (const auto& key : keys) images.push_back(key);
    for (const auto& key : images) {
        const auto it = table.find(key);
        ASSERT_NE(it, table.end()) << key;
        EXPECT_FALSE(it->second.pl.empty()) << key;
        EXPECT_FALSE(it->second.en.empty()) << key;
    }
}

// ---- formats ----

TEST(PanelFormats, RangesAndNumbersAsThePanelsPrintThem) {
    props = makeProps();
    EXPECT_EQ(spreadRange(7, 0.5), "3 - 11");
    EXPECT_EQ(plainRange(33), "26 - 40");
    EXPECT_EQ(lightningRange(7), "1 - 14");
    EXPECT_EQ(strengthRange(85), "68 - 102");
    EXPECT_EQ(strengthRange(12), "9.6 - 14.4");
    EXPECT_EQ(slowText(0.7), "30%");
    EXPECT_EQ(percentText(0.05), "5%");
    EXPECT_EQ(secondsNumber(5500), "5.5");
    EXPECT_EQ(plainRange(50), "40 - 60");
    EXPECT_EQ(spreadRange(50, props.poisonRnd), "25 - 75");
    EXPECT_EQ(lightningRange(50), "1 - 100");
    EXPECT_EQ(lightningRange(1.5), "1 - 3");
}

// ---- the armory ----

struct ArmoryCase {
    const char* skill;
    int level;
    Texts current;
    Texts next; // "" where the column shows nothing
    bool hasNext;
};

class ArmoryPanels : public PanelModels, public ::testing::WithParamInterface<ArmoryCase> {};

void setArcherLevel(std::string_view skill, int level) {
    auto& a = stats.archer;
    if (skill == "strength") a.strength.level = level;
    if (skill == "speed") a.speed.level = level;
    if (skill == "defence") a.defence.level = level;
    if (skill == "addarcher") a.addarcher.level = level;
    if (skill == "autofire") a.autofire.level = level;
}

TEST_P(ArmoryPanels, LinesAsTheTableGivesThem) {
    const auto& c = GetParam();
    setArcherLevel(c.skill, c.level);
    const auto model = armoryInfoModel(c.skill);
    ASSERT_TRUE(model);
    ASSERT_EQ(model->rows.size(), 1u);
    EXPECT_EQ(texts(model->rows[0]), c.current);
    EXPECT_EQ(cells(model->rows[0]), c.next);
    EXPECT_EQ(model->hasNext, c.hasNext);
    EXPECT_FALSE(model->magic);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArmoryPanels,
    ::testing::Values(
        ArmoryCase{"strength", 1, {"Damage: 8 - 12"}, {"16 - 24"}, true},
        ArmoryCase{"strength", 6, {"Damage: 52 - 78"}, {"68 - 102"}, true},
        ArmoryCase{"strength", 10, {"Damage: 200 - 300"}, {""}, false},
        ArmoryCase{"speed", 1, {"Reload: 2 s"}, {"1 s"}, true},
        ArmoryCase{"speed", 3, {"Reload: 0.8 s"}, {"0.4 s"}, true},
        ArmoryCase{"speed", 6, {"Reload: 0.1 s"}, {""}, false},
        ArmoryCase{"defence", 1, {"locked"}, {"50\n0"}, true},
        ArmoryCase{"defence", 4, {"Durability: 2500\nDamage back: 0"}, {"10000\n50"}, true},
        ArmoryCase{"defence", 6, {"Durability: 25000\nDamage back: 100"}, {""}, false},
        ArmoryCase{"addarcher", 1, {"Archers: 1"}, {"2"}, true},
        ArmoryCase{"addarcher", 5, {"Archers: 5"}, {""}, false},
        ArmoryCase{"autofire", 1, {"Constant fire: locked", "Auto fire: locked"}, {"activate", "locked"}, true},
        ArmoryCase{"autofire", 2, {"Constant fire: active", "Auto fire: locked"}, {"", "1 s"}, true},
        ArmoryCase{"autofire", 3, {"Constant fire: active", "Auto fire: 1 s"}, {"", "0.5 s"}, true},
        ArmoryCase{"autofire", 4, {"Constant fire: active", "Auto fire: 0.5 s"}, {"", ""}, false}),
    [](const auto& info) { return std::string(info.param.skill) + std::to_string(info.param.level); });

TEST_F(PanelModels, UnknownSkillsHaveNoPanel) {
    EXPECT_FALSE(armoryInfoModel("wizard"));
    EXPECT_FALSE(armoryInfoModel("fire"));
    EXPECT_FALSE(elementInfoModel("strength", {}, false));
    EXPECT_EQ(armoryInfoModel("defence")->descriptionSize, 7);
}

// ---- the element panels ----

// d = 50 (strength 40 and arrow bonus 10), arcane power's spell value 10 and arrow value 2.
const ElementFactors factors{50, 10, 2};

struct Rows {
    std::vector<Texts> texts;
    std::vector<Texts> cells;
};

Rows rowsOf(const InfoModel& m) {
    Rows r;
    for (const auto& row : m.rows) {
        r.texts.push_back(texts(row));
        r.cells.push_back(cells(row));
    }
    return r;
}

Rows element(std::string_view el, int level, bool max = false) {
    if (el == "fire") stats.magic.fire.level = level;
    if (el == "ice") stats.magic.ice.level = level;
    if (el == "poison") stats.magic.poison.level = level;
    if (el == "lightning") stats.magic.lightning.level = level;
    const auto m = elementInfoModel(el, factors, max);
    return m ? rowsOf(*m) : Rows{};
}

TEST_F(PanelModels, IceAtLevelZeroShowsOnlyTheArrowDamageAndManaCells) {
    const auto r = element("ice", 0);
    EXPECT_EQ(r.texts, (std::vector<Texts>{{"Damage: none", "Mana cost: 0"}, {"locked"}, {"locked", "Strikes: 0"}, {"locked"}}));
    EXPECT_EQ(r.cells, (std::vector<Texts>{{"40 - 60", "10%"}, {""}, {"", ""}, {""}}));
    EXPECT_EQ(r.texts[0][1], "Mana cost: 0") << "no % without a row";
}

TEST_F(PanelModels, IceFromOneToTwo) {
    const auto r = element("ice", 1);
    EXPECT_EQ(r.cells[0], (Texts{"", "5%"}));
    EXPECT_EQ(r.cells[2], (Texts{"8 - 12", "2"})) << "the spread range of 1 x a";
    EXPECT_EQ(r.cells[3], (Texts{"50%", "5 sec", "40"})) << "no freeze cell";
}

TEST_F(PanelModels, IceFromTwoToThree) {
    const auto r = element("ice", 2);
    EXPECT_EQ(r.texts[2], (Texts{"Damage: 8 - 12", "Strikes: 2"}));
    EXPECT_EQ(r.texts[3], (Texts{"Slowdown: 50%", "Duration: 5 s", "Radius: 40", "locked"}));
    EXPECT_EQ(r.texts[1], (Texts{"locked", ""})) << "the cells stand on the lines below";
    EXPECT_EQ(r.cells[1], (Texts{"30%", "5 sec"})) << "a whole 30 and a blank critical cell";
    EXPECT_EQ(r.cells[2], (Texts{"", "6"}));
    EXPECT_EQ(r.cells[3], (Texts{"75%", "5.5 sec", "60", ""}));
    EXPECT_EQ(r.cells[0], (Texts{"", ""})) << "ice leaves the damage cell blank above level 0";
}

TEST_F(PanelModels, IceFromThreeToFour) {
    const auto r = element("ice", 3);
    EXPECT_EQ(r.texts[1], (Texts{"Slowdown: 30%", "Duration: 5 s", "locked"}));
    EXPECT_EQ(r.cells[1], (Texts{"60%", "6 sec", "activate"}));
    EXPECT_EQ(r.cells[0], (Texts{"", "1%"}));
    EXPECT_EQ(r.cells[2], (Texts{"", "9"}));
    EXPECT_EQ(r.cells[3], (Texts{"80%", "", "80", ""}));
}

TEST_F(PanelModels, IceFromFourToFiveUnlocksTheFreeze) {
    EXPECT_EQ(element("ice", 4).cells[3].at(3), "activate");
    EXPECT_EQ(element("ice", 5).texts[3].at(3), "Freeze: 5% chance");
}

TEST_F(PanelModels, IceAtTheTopHasNoCellsAndThePowerSpellLine) {
    stats.magic.ice.level = 8;
    const auto m = elementInfoModel("ice", factors, true);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->hasNext);
    EXPECT_EQ(m->powerImage, "ice_power.jpg");
    const auto r = rowsOf(*m);
    EXPECT_EQ(r.texts[2].at(1), "Strikes: 30");
    EXPECT_EQ(r.texts[3], (Texts{"Slowdown: 90%", "Duration: 9 s", "Radius: 140", "Freeze: 5% chance"}));
    for (const auto& row : r.cells) {
        for (const auto& cell : row) EXPECT_EQ(cell, "");
    }
}

TEST_F(PanelModels, AnElementHeldBackByTheSpellLimitHasNoNextLevelAndNoPowerLine) {
    stats.magic.fire.level = 8;
    stats.magic.ice.level = 7;
    const auto m = elementInfoModel("ice", factors, false);
    EXPECT_FALSE(m->hasNext);
    EXPECT_FALSE(m->powerImage);
}

// Fire from 3 to 4, line by line: every cell rule of the fire table.
TEST_F(PanelModels, FireFromThreeToFourLineByLine) {
    const auto r = element("fire", 3);
    EXPECT_EQ(r.texts[0], (Texts{"Damage: 40 - 60", "Mana cost: 5%"}));
    EXPECT_EQ(r.cells[0], (Texts{"", "1%"})) << "burning arrows: no damage cell";
    EXPECT_EQ(r.texts[1], (Texts{"Burn: 1 - 3", "Duration: 2 s", "locked"}));
    EXPECT_EQ(r.cells[1], (Texts{"2 - 4", "2.4 sec", "activate"}));
    EXPECT_EQ(r.texts[2], (Texts{"Damage: 16 - 24", "Strikes: 6"}));
    EXPECT_EQ(r.cells[2], (Texts{"24 - 36", "9"}));
    EXPECT_EQ(r.texts[3], (Texts{"Burning ground: 12 - 18", "Duration: 2.4 s", "Radius: 60"}));
    EXPECT_EQ(r.cells[3], (Texts{"16 - 24", "", "80"}));
}

TEST_F(PanelModels, FireBeforeItsArrowsBurnRepeatsThePlainRangeAndShowsTheirBurnToCome) {
    auto r = element("fire", 2);
    EXPECT_EQ(r.cells[0], (Texts{"40 - 60", ""}));
    EXPECT_EQ(r.texts[1], (Texts{"locked", ""}));
    EXPECT_EQ(r.cells[1], (Texts{"1 - 3", "2 sec"}));
    EXPECT_EQ(r.texts[3], (Texts{"Burning ground: 8 - 12", "Duration: 2 s", "Radius: 40"}));
    EXPECT_EQ(r.cells[3], (Texts{"12 - 18", "2.4 sec ", "60"})) << "the spell's duration cell ends in a blank";
    r = element("fire", 1);
    EXPECT_EQ(r.texts[2], (Texts{"locked", "Strikes: 0"}));
    EXPECT_EQ(r.cells[2], (Texts{"16 - 24", "4"}));
    EXPECT_EQ(r.cells[3], (Texts{"8 - 12", "2 sec ", "40"}));
}

// The arrows' burn, poison and chain damage grow with arcane power's arrow value (2 here), as in the
// battle; the spells' damage with its spell value (10).
TEST_F(PanelModels, ArrowEffectsUseTheArrowValueAndSpellsTheSpellValue) {
    EXPECT_EQ(element("fire", 3).texts[1].at(0), "Burn: 1 - 3") << "not 8 - 12";
    EXPECT_EQ(element("poison", 3).texts[1].at(0), "Poisoning: 1 - 3") << "not 5 - 15";
    const auto lightning = element("lightning", 3);
    EXPECT_EQ(lightning.texts[1].at(0), "Chain damage: 1 - 4") << "not 1 - 20";
    EXPECT_EQ(lightning.texts[3].at(0), "Chain damage: 1 - 20");
    EXPECT_EQ(lightning.texts[2].at(0), "Damage: 1 - 30");
}

TEST_F(PanelModels, PoisonWhereItsArrowsStartToPoison) {
    const auto r = element("poison", 2);
    EXPECT_EQ(r.texts[1], (Texts{"locked", "", ""}));
    EXPECT_EQ(r.cells[1], (Texts{"1 - 3", "20%", "2 sec"}));
    EXPECT_EQ(r.texts.size(), 3u) << "the poison spell has no effect row";
}

// ---- arcane power and mana ----

// dmg 55 (strength 50 and arrow value 5), S = 3 and S' = 4, arrow values 5 and 6.
const ApFactors ap{55, 56, 3, 4, 5, 6, true};

std::vector<std::string> sectionNames(const ApInfoModel& m) {
    std::vector<std::string> names;
    for (const auto& s : m.sections) names.push_back(s.element);
    return names;
}

TEST_F(PanelModels, ArcanePowerListsTheOwnedElementsInTheirOrder) {
    stats.magic.poison.level = 2;
    stats.magic.ice.level = 1;
    const auto m = apInfoModel(ap);
    EXPECT_EQ(sectionNames(m), (std::vector<std::string>{"ice", "poison"}));
    EXPECT_EQ(texts(m.sections[0].arrow), (Texts{"Damage: 44 - 66"})) << "ice 1: no slowdown, the plain range";
    EXPECT_EQ(texts(m.sections[0].spell), (Texts{"locked"}));
    EXPECT_EQ(cells(m.sections[0].spell), (Texts{""}));
    stats.magic = newGameStats().magic;
    EXPECT_TRUE(apInfoModel(ap).sections.empty());
}

TEST_F(PanelModels, ArcanePowerLinesNowAndAtTheNextLevel) {
    stats.magic.fire.level = 3;
    stats.magic.ice.level = 3;
    stats.magic.lightning.level = 4;
    stats.magic.poison.level = 3;
    const auto m = apInfoModel(ap);
    ASSERT_EQ(m.sections.size(), 4u);
    const auto& fire = m.sections[0];
    EXPECT_EQ(texts(fire.arrow), (Texts{"Damage: 44 - 66", "Burn: 4 - 6"})) << "fire damage 1 x arrow value 5";
    EXPECT_EQ(cells(fire.arrow), (Texts{"44 - 68", "4 - 8"}));
    EXPECT_EQ(texts(fire.spell), (Texts{"Damage: 4 - 8", "Burning ground: 3 - 6"}));
    EXPECT_EQ(cells(fire.spell), (Texts{"6 - 10", "4 - 8"}));
    EXPECT_EQ(texts(m.sections[1].arrow), (Texts{"Damage: 44 - 66"}));
    const auto& lightning = m.sections[2];
    EXPECT_EQ(texts(lightning.arrow), (Texts{"Damage: 1 - 110", "Chain damage: 1 - 10"}));
    EXPECT_EQ(texts(lightning.spell), (Texts{"Damage: 1 - 12", "Chain damage: 1 - 6"})) << "spell damage 2 x S 3";
    EXPECT_EQ(cells(lightning.spell), (Texts{"1 - 16", "1 - 8"}));
    EXPECT_EQ(texts(m.sections[3].arrow), (Texts{"Damage: 27 - 83", "Poisoning: 2 - 8"}));
}

TEST_F(PanelModels, ArcanePowerAtItsTopHasNoCells) {
    stats.magic.lightning.level = 2;
    ApFactors top = ap;
    top.hasNext = false;
    const auto m = apInfoModel(top);
    EXPECT_EQ(cells(m.sections[0].arrow), (Texts{""}));
    EXPECT_EQ(texts(m.sections[0].spell), (Texts{"Damage: 1 - 6", "Chain damage: 1 - 6"}));
    EXPECT_EQ(cells(m.sections[0].spell), (Texts{"", ""}));
}

TEST_F(PanelModels, ManaShowsTheRefillTimeNowAndNext) {
    auto m = manaInfoModel();
    EXPECT_EQ(texts(m.rows[0]), (Texts{"Full mana refill: 60 s"}));
    EXPECT_EQ(cells(m.rows[0]), (Texts{"54"}));
    EXPECT_TRUE(m.hasNext);
    stats.magic.mana.level = 12;
    m = manaInfoModel();
    EXPECT_EQ(texts(m.rows[0]), (Texts{"Full mana refill: 15 s"}));
    EXPECT_EQ(cells(m.rows[0]), (Texts{""}));
    EXPECT_FALSE(m.hasNext);
}

} // namespace
} // namespace velmar
