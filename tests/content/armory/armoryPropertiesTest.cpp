/*
 * Pins the figures, texts and lookups of the skill tables for the normal game and for two-player
 * matches. The lookups combine global tables with the levels held in global player records, so the
 * tests steer them by changing those records and comparing the row that comes back. A level
 * without a row gives an empty pointer, and much of the file checks where that happens: below the
 * first row, past the top, and for unknown skills or players. Rows are held through shared handles
 * that must outlive a rebuild or clearing of the tables.
 */
#include "game/content/armoryProperties.hpp"
#include "game/foundation/globals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmar {
namespace {

// Gives each test fresh player records and freshly built tables, since tests here change levels,
// overwrite ARMORY and clear both tables.
class ArmoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        stats = makeStats();
        deathmatchStats = makeDeathmatchStats();
        prepareArmory();
        prepareDeathmatchArmory();
    }
    // Only the records are reset here; the tables stay as the test left them until the next SetUp
    // builds them again.
    void TearDown() override {
        stats = makeStats();
        deathmatchStats = makeDeathmatchStats();
    }
};

// One expected table row. The meaning of the two figures depends on the skill, so the loop below
// picks the fields to compare by skill name.
struct RowCase {
    const char* skill;
    int level;
    long long money;
    double value; // the skill's main figure: value, timeBetweenAttacks or hp; NAN when the row has none
    double second; // critical / activated as 0-1, arrowSpeed, or dmg; NAN when not checked
};

// Every row of ARMORY as the shop sells it.
TEST_F(ArmoryTest, RowsCarryTheirFigures) {
    // NAN equals nothing, itself included, so a figure marked this way must never reach an
    // EXPECT_EQ. The addarcher rows carry it as second, which no branch reads for that skill.
    const double none = NAN;
    const RowCase cases[] = {
        {"addarcher", 1, 0, 1, none},      {"addarcher", 2, 100, 2, none},     {"addarcher", 3, 510, 3, none},
        {"addarcher", 4, 5000, 4, none},   {"addarcher", 5, 10000, 5, none},   {"strength", 1, 0, 10, 0},
        {"strength", 2, 30, 20, 0},        {"strength", 3, 100, 30, 0},        {"strength", 4, 500, 40, 0},
        {"strength", 5, 1200, 50, 1},      {"strength", 6, 2200, 65, 1},       {"strength", 7, 3800, 85, 1},
        {"strength", 8, 6800, 100, 1},     {"strength", 9, 35000, 150, 1},     {"strength", 10, 100000, 250, 1},
        {"autofire", 2, 1500, 2000, 0},    {"autofire", 3, 3000, 1000, 1},     {"autofire", 4, 5000, 500, 1},
        {"speed", 1, 0, 2, 0.2},           {"speed", 2, 30, 1, 0.3},           {"speed", 3, 400, 0.8, 0.4},
        {"speed", 4, 3000, 0.4, 0.8},      {"speed", 5, 30000, 0.2, 0.9},      {"speed", 6, 90000, 0.1, 1},
        {"defence", 2, 150, 50, 0},        {"defence", 3, 1000, 500, 3},       {"defence", 4, 3000, 2500, 0},
        {"defence", 5, 7000, 10000, 50},   {"defence", 6, 25000, 25000, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.skill) + " " + std::to_string(c.level));
        const SkillRowPtr row = skillRow(ARMORY, c.skill, c.level);
        // An assertion rather than an expectation, because the lines below dereference the row.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->money, c.money);
        const std::string skill = c.skill;
        if (skill == "addarcher" || skill == "strength" || skill == "autofire") {
            EXPECT_EQ(row->value, c.value);
        }
        if (skill == "strength") {
            // The table stores the flag as 0 or 1. Strength 4 has 0 and expects no critical hit;
            // strength 5 has 1 and is the first level with it.
            EXPECT_EQ(row->critical, c.second == 1);
        }
        if (skill == "autofire") {
            EXPECT_EQ(row->activated, c.second == 1);
            EXPECT_EQ(row->archerFollowTouch, true);
        }
        if (skill == "speed") {
            EXPECT_EQ(row->timeBetweenAttacks, c.value);
            EXPECT_EQ(row->arrowSpeed, c.second);
        }
        if (skill == "defence") {
            EXPECT_EQ(row->hp, c.value);
            EXPECT_EQ(row->dmg, c.second);
        }
        // Starting rows have no shop text; every bought row has one in both languages (the top
        // defence row's texts are empty).
        EXPECT_EQ(row->description.has_value(), row->money > 0);
    }
    for (const char* skill : {"addarcher", "strength", "autofire", "speed", "defence"}) {
        const int top = skill == std::string("addarcher") ? 5 : skill == std::string("strength") ? 10
                        : skill == std::string("autofire")  ? 4
                                                            : 6;
        // The size counts level 0 as well, so strength with its top level 10 has 11 entries and
        // autofire with 4 has 5. An added level must be entered here and in the cases above.
        EXPECT_EQ(ARMORY.at(skill).size(), static_cast<std::size_t>(top + 1)) << skill;
    }
}

TEST_F(ArmoryTest, DescriptionsAreTheShopTexts) {
    struct TextCase {
        const char* skill;
        int level;
        const char* pl;
        const char* en;
    };
    // Strength 5 alone among the strength texts here has a second line, matching the row where the
    // critical flag first turns on.
    const TextCase cases[] = {
        {"addarcher", 2, "Dodaj kolejnego Łucznika", "Add another Archer"},
        {"addarcher", 5, "Dodaj kolejnego Łucznika", "Add another Archer"},
        {"strength", 4, "Wzrastają obrażenia strzał", "Increase arrow damage"},
        {"strength", 5, "Wzrastają obrażenia strzał\nOdblokuj Uderzenie Krytyczne.",
         "Increase arrow damage\nUnlock Critical Hit"},
        {"strength", 10, "Wzrastają obrażenia strzał", "Increase arrow damage"},
        {"autofire", 2, "Odblokuj Ciągły Strzał", "Unlock Constant Fire"},
        {"autofire", 3, "Odblokuj Auto Strzał", "Unlock Auto Fire"},
        {"autofire", 4, "Skróć przerwę między Auto Strzałami", "Decrease delay between Auto Fire"},
        {"speed", 2, "Zwiększona szybkość Łucznika", "Increase Archer speed"},
        {"speed", 6, "Zwiększona szybkość Łucznika", "Increase Archer speed"},
        {"defence", 2, "Następna Fortyfikacja: Płot", "Next Fortification: Fence"},
        {"defence", 3, "Następna Fortyfikacja: Zasieki", "Next Fortification: Wire Obstacle"},
        {"defence", 4, "Następna Fortyfikacja: Mur", "Next Fortification: Wall"},
        {"defence", 5, "Następna Fortyfikacja: Mur z Palisadą", "Next Fortification: Wall with Palisade"},
        {"defence", 6, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.skill) + " " + std::to_string(c.level));
        const SkillRowPtr row = skillRow(ARMORY, c.skill, c.level);
        // The row is tested first, so a missing row ends the test before its description is
        // touched.
        ASSERT_TRUE(row && row->description);
        EXPECT_EQ(row->description->pl, c.pl);
        EXPECT_EQ(row->description->en, c.en);
    }
}

TEST_F(ArmoryTest, FortificationPicturesAndNames) {
    struct Fortification {
        int level;
        const char* image;
        const char* pl;
        const char* en;
    };
    // Levels 5 and 6 share picture and title; the figures tell them apart, 10000 against 25000 hp
    // and 50 against 100 dmg.
    const Fortification cases[] = {{2, "fence", "Płot", "Fence"},
                                   {3, "entanglement", "Zasieki", "Wire Obstacle"},
                                   {4, "wall", "Mur", "Wall"},
                                   {5, "wall_with_damage", "Mur z Palisadą", "Wall with Palisade"},
                                   {6, "wall_with_damage", "Mur z Palisadą", "Wall with Palisade"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const SkillRowPtr row = skillRow(ARMORY, "defence", c.level);
        ASSERT_TRUE(row && row->title);
        EXPECT_EQ(row->image, c.image);
        EXPECT_EQ(row->title->pl, c.pl);
        EXPECT_EQ(row->title->en, c.en);
    }
    // The two-player table has a defence row at level 1 already, whereas a new normal game starts
    // with no defence row.
    const SkillRowPtr duel = skillRow(DEATHMATCH_ARMORY, "defence", 1);
    ASSERT_TRUE(duel && duel->title);
    EXPECT_EQ(duel->title->en, "Wall");
}

TEST_F(ArmoryTest, NewGameLookups) {
    // Both skills start without a row, yet their next row exists, so callers must be ready for an
    // empty current skill in a new game.
    EXPECT_FALSE(currentSkill("autofire"));
    EXPECT_FALSE(currentSkill("defence"));
    for (const char* skill : {"addarcher", "strength", "speed"})
        EXPECT_EQ(currentSkill(skill), skillRow(ARMORY, skill, 1)) << skill;
    // This is the level 2 row: the archer follows the touch, but activated stays false until level
    // 3.
    const SkillRowPtr constantFire = nextSkill("autofire");
    ASSERT_TRUE(constantFire);
    EXPECT_EQ(constantFire->archerFollowTouch, true);
    EXPECT_EQ(constantFire->activated, false);
    EXPECT_EQ(nextSkill("defence")->image, "fence");
}

TEST_F(ArmoryTest, NothingNextAtTheTopLevels) {
    // Sets each skill to its last level. The current row must still be found there, while the next
    // one, such as strength 11, does not exist.
    stats.archer.addarcher.level = 5;
    stats.archer.strength.level = 10;
    stats.archer.autofire.level = 4;
    stats.archer.speed.level = 6;
    stats.archer.defence.level = 6;
    for (std::string_view skill : armorySkills()) {
        EXPECT_TRUE(currentSkill(skill)) << skill;
        EXPECT_FALSE(nextSkill(skill)) << skill;
    }
}

TEST_F(ArmoryTest, UnknownNamesAndLevelsGiveNothing) {
    // One past the last strength row, so neither this level nor the one after it has a row.
    stats.archer.strength.level = 11;
    EXPECT_FALSE(currentSkill("strength"));
    EXPECT_FALSE(nextSkill("strength"));
    stats.archer.strength.level = -1;
    EXPECT_FALSE(currentSkill("strength"));
    // Level 0 has no row of its own but leads on to level 1, unlike a level past the top, which
    // leads nowhere.
    stats.archer.strength.level = 0;
    EXPECT_FALSE(currentSkill("strength"));
    EXPECT_EQ(nextSkill("strength"), skillRow(ARMORY, "strength", 1));
    EXPECT_FALSE(currentSkill("fire"));
    EXPECT_FALSE(nextSkill(""));
    // Skill names are matched by exact case. Player 1 is valid, so the capital letter alone makes
    // this lookup fail.
    EXPECT_FALSE(currentMultiplayerSkill("Strength", 1));

    // Levels arrive as doubles. Cutting 1.5 down to 1 would wrongly find a row, and the huge,
    // infinite and NaN values have no integer form, so they must be refused before any conversion
    // to an index.
    const double odd[] = {1.5, -0.5, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    for (double level : odd) EXPECT_FALSE(skillRow(ARMORY, "strength", level)) << level;
    EXPECT_TRUE(skillRow(ARMORY, "strength", 2.0));
}

TEST_F(ArmoryTest, RebuildMakesNewRowsAndKeepsOldOnesValid) {
    // Holding this handle keeps the old row alive across the rebuild, so the new row cannot reuse
    // its address and the inequality below is a real test.
    const SkillRowPtr before = currentSkill("strength");
    prepareArmory();
    const SkillRowPtr after = currentSkill("strength");
    ASSERT_TRUE(before && after);
    EXPECT_NE(before, after);
    EXPECT_EQ(before->value, 10); // the old row is still readable
    EXPECT_EQ(after->value, 10);
}

TEST_F(ArmoryTest, TwoPlayerRows) {
    const ArmoryTable& dm = DEATHMATCH_ARMORY;
    EXPECT_EQ(skillRow(dm, "addarcher", 1)->value, 1);
    EXPECT_EQ(skillRow(dm, "strength", 1)->value, 7);
    EXPECT_EQ(skillRow(dm, "strength", 1)->critical, true);
    EXPECT_FALSE(skillRow(dm, "autofire", 1));
    EXPECT_FALSE(skillRow(dm, "autofire", 2));
    // In this table the speed figure is read from value; the normal rows are checked through
    // timeBetweenAttacks and arrowSpeed.
    EXPECT_EQ(skillRow(dm, "speed", 1)->value, 0.5);
    EXPECT_EQ(skillRow(dm, "speed", 2)->value, 0.2);
    EXPECT_FALSE(skillRow(dm, "speed", 3));
    const SkillRowPtr wall = skillRow(dm, "defence", 1);
    EXPECT_EQ(wall->image, "wall");
    EXPECT_EQ(wall->hp, 100);
    EXPECT_EQ(wall->dmg, 0);
    for (std::string_view skill : armorySkills())
        for (const auto& row : dm.at(std::string(skill)))
            if (row) {
                EXPECT_EQ(row->money, 0) << skill;
            }
}

TEST_F(ArmoryTest, MultiplayerLookupsReadThePlayersRecord) {
    ARMORY = DEATHMATCH_ARMORY; // what the main menu does for a match
    // The index is the player number. Player 1 stays at level 1 and gets 0.5, while player 2 at
    // level 2 gets 0.2, so a lookup reading the wrong record fails.
    deathmatchStats[2].archer.speed.level = 2;
    EXPECT_EQ(currentMultiplayerSkill("speed", 1)->value, 0.5);
    EXPECT_EQ(currentMultiplayerSkill("speed", 2)->value, 0.2);
    EXPECT_EQ(currentMultiplayerSkill("defence", 2)->image, "wall");
    EXPECT_FALSE(currentMultiplayerSkill("autofire", 1));
    // Players are numbered 1 and 2, so 0 and 3 fall just outside at either end and must give
    // nothing.
    EXPECT_FALSE(currentMultiplayerSkill("speed", 0));
    EXPECT_FALSE(currentMultiplayerSkill("speed", 3));
}

TEST_F(ArmoryTest, EmptiedTablesGiveNothing) {
    // Taken before the tables are cleared, to show that a held row stays readable afterwards: its
    // 2 is the speed level 1 figure.
    const SkillRowPtr held = currentSkill("speed");
    ARMORY.clear();
    DEATHMATCH_ARMORY.clear();
    for (std::string_view skill : armorySkills()) {
        EXPECT_FALSE(currentSkill(skill)) << skill;
        EXPECT_FALSE(nextSkill(skill)) << skill;
        EXPECT_FALSE(currentMultiplayerSkill(skill, 1)) << skill;
    }
    EXPECT_EQ(held->timeBetweenAttacks, 2);
    // Clearing is not final: building the table again makes the lookups work without touching the
    // player records.
    prepareArmory();
    EXPECT_TRUE(currentSkill("speed"));
}

} // namespace
} // namespace velmar
