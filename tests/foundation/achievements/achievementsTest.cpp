/*
 * Checks how achievements are read from a JSON list, measured against the statistics counters and
 * recorded as earned. parseAchievementsList drops broken rows with a logged error, prepare() gives
 * rows without a flag a stored 0, and check() returns the rows whose conditions now hold and
 * stores 1 for them. Statistics, achievements and language are globals, so the fixture sets them
 * up before each test, and restart() lets a test see what outlives a run.
 */
#include "game/foundation/achievements.hpp"

#include "game/foundation/statistics.hpp"
#include "tests/foundation/persistenceFixture.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

using engine::storage::Value;
using velmar::achievements;
using velmar::ConditionType;
using velmar::statistics;

class AchievementsTest : public velmar::testing::PersistenceTest {
protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        velmar::language = "en";
        statistics.init();
        achievements.load();
        ASSERT_TRUE(achievements.prepare());
    }
    void TearDown() override {
        // One test switches this global to Polish, so it is put back before the next test reads
        // it.
        velmar::language = "en";
        PersistenceTest::TearDown();
    }
    static std::vector<std::string> titles(const std::vector<velmar::EarnedAchievement>& earned) {
        std::vector<std::string> out;
        for (const auto& e : earned) out.push_back(e.title);
        return out;
    }
    // The box is opened anew on each call, so after restart() this shows what was really stored.
    // An empty result means that there is no flag, which is not the same as 0.
    static std::optional<Value> flag(const std::string& id) { return velmar::openBox("achievements")->retrieve(id); }
    // A list of one row per given condition set.
    static void useRows(const nlohmann::json& rows) {
        // The rows go through the real parser, so a broken one would be dropped here too.
        // prepare() must follow, because check() passes over a row that has no flag.
        achievements.achievementsList = velmar::parseAchievementsList({{"achievements", rows}}, "test");
        achievements.prepare();
    }
    // Gives a row the parser accepts as long as the conditions are valid, so a test can spoil one
    // field at a time.
    static nlohmann::json row(const std::string& id, nlohmann::json conditions) {
        return {{"id", id},       {"title", {{"pl", id + " pl"}, {"en", id}}}, {"desc", {{"pl", "d"}, {"en", "d"}}},
                {"image", id + ".jpg"}, {"type", "bronze"}, {"conditions", std::move(conditions)}};
    }
};

TEST_F(AchievementsTest, TheShippedListStartsWithTheSevenGivenRowsAndIsWhole) {
    const auto& list = achievements.achievementsList;
    EXPECT_EQ(errorCount(), 0);
    ASSERT_GE(list.size(), 7u);
    struct Given {
        const char* id;
        const char* image;
        const char* counter;
        ConditionType type;
        double value;
        const char* titleEn;
        const char* titlePl;
        const char* descEn;
        const char* descPl;
    };
    // Compared by index, so the shipped list must keep these rows first and in this order; new
    // rows belong after them.
    const Given given[] = {
        {"bullseye", "1_achievement_bullseye.jpg", "arrowTopHitFromLastMissCurrLevel", ConditionType::Ge, 20,
         "Bullseye", "Strzał w dziesiątkę", "Hit 20 times in a row using arrows", "Traf 20 razy z rzędu strzałą"},
        {"war_hero", "2_achievement_war_hero.jpg", "levelsOnlyArrows", ConditionType::Eq, 1, "War hero",
         "Bohater wojenny", "Finish level using archers only", "Ukończ poziom używając jedynie luczników"},
        {"slayer", "3_achievement_slayer.jpg", "monstersKilled", ConditionType::Ge, 30, "Slayer", "Rzeźnik",
         "Kill 30 enemies", "Zabij 30 przeciwników"},
        {"inquisitor", "6_achievement_inquisitor.jpg", "monsterKills_devil", ConditionType::Ge, 20, "Inquisitor",
         "Inkwizytor", "Kill 20 devils", "Zabij 20 diablów"},
        {"accuracy_apprentice", "14_achievement_apprentice_of_accuracy.jpg", "levelsMaxAccuracy", ConditionType::Ge, 10,
         "Accuracy Apprentice", "Uczeń celności", "Finish 10 levels with 100% hit ratio",
         "Ukończ 10 poziomów ze 100% celnością"},
        {"poison_soul", "10_achievement_poison_soul.jpg", "magicSpellKill_poison", ConditionType::Ge, 50,
         "Poisoned Soul", "Zatruta dusza", "Kill 50 enemies using Poison Magic",
         "Zabij 50 przeciwników używając Magii Trucizny"},
        {"bone_breaker", "11_achievement_bone_crusher.jpg", "monsterKills_skeleton", ConditionType::Ge, 50,
         "Bone crusher", "Łamacz kości", "Kill 50 Skeletons", "Zabij 50 Szkieletorów"},
    };
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(list[i].id, given[i].id);
        EXPECT_EQ(list[i].title.en, given[i].titleEn);
        EXPECT_EQ(list[i].title.pl, given[i].titlePl);
        EXPECT_EQ(list[i].desc.en, given[i].descEn);
        EXPECT_EQ(list[i].desc.pl, given[i].descPl);
        EXPECT_EQ(list[i].image, given[i].image);
        EXPECT_EQ(list[i].type, "bronze");
        ASSERT_EQ(list[i].conditions.size(), 1u);
        EXPECT_EQ(list[i].conditions[0].name, given[i].counter);
        EXPECT_EQ(list[i].conditions[0].type, given[i].type);
        EXPECT_EQ(list[i].conditions[0].value, given[i].value);
    }

    std::set<std::string> types;
    std::set<int> pictures;
    for (const auto& r : list) {
        types.insert(r.type);
        // stoi reads the digits that lead the file name, so
        // "14_achievement_apprentice_of_accuracy.jpg" gives 14, and a name without a leading
        // number would throw. A failed insert below means that two rows share a picture number.
        const int number = std::stoi(r.image);
        EXPECT_TRUE(number >= 1 && number <= 14) << r.image;
        EXPECT_TRUE(pictures.insert(number).second) << r.image;
        EXPECT_FALSE(r.title.pl.empty() || r.title.en.empty() || r.desc.pl.empty() || r.desc.en.empty()) << r.id;
        EXPECT_FALSE(r.conditions.empty()) << r.id;
        for (const auto& c : r.conditions) EXPECT_NE(c.type, ConditionType::Unknown) << r.id;
    }
    EXPECT_EQ(types, (std::set<std::string>{"bronze", "silver", "gold"}));
}

// Every card picture and every frame of a row's type is one the asset generator makes.
TEST_F(AchievementsTest, EveryPictureAndFrameOfTheListIsInTheAssetCatalogue) {
    std::ifstream in(std::string(VELMAR_SOURCE_DIR) + "/tools/assetgen/catalogue.cpp");
    ASSERT_TRUE(in);
    // The extra parentheses around the first iterator keep this line from being read as a function
    // declaration.
    const std::string catalogue((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto listed = [&catalogue](const std::string& name) {
        // Searches the catalogue's source text for an entry that opens with the name. The closing
        // quote rules out longer names, and the comma and the missing space after the brace are
        // part of the match, so reformatting the catalogue would break this search.
        return catalogue.find("{\"" + name + "\",") != std::string::npos;
    };
    ASSERT_FALSE(achievements.achievementsList.empty());
    for (const auto& r : achievements.achievementsList) {
        EXPECT_TRUE(listed(r.image)) << r.id << ": " << r.image;
        EXPECT_TRUE(listed("achievements_card_" + r.type + ".png")) << r.id << ": " << r.type;
    }
}

TEST_F(AchievementsTest, PrepareCreatesEveryFlagAtZeroAndKeepsEarnedOnes) {
    for (const auto& r : achievements.achievementsList) EXPECT_EQ(flag(r.id), Value(0.0)) << r.id;
    velmar::openBox("achievements")->store("slayer", 1.0);
    // The second prepare() meets flags that already exist and must leave them alone, or each start
    // of the game would wipe what was earned.
    ASSERT_TRUE(achievements.prepare());
    restart();
    EXPECT_EQ(flag("slayer"), Value(1.0));
    EXPECT_EQ(flag("bullseye"), Value(0.0));
}

TEST_F(AchievementsTest, AnAchievementIsEarnedAtTheFirstCheckAfterItsGoalAndNeverAgain) {
    statistics.store("monstersKilled", 29.0);
    EXPECT_TRUE(achievements.check().empty());
    // The counter jumps from 29 to 31 without being seen at the goal of 30, which an at-least
    // condition still catches.
    statistics.store("monstersKilled", 31.0);
    const auto earned = achievements.check();
    ASSERT_EQ(titles(earned), std::vector<std::string>{"Slayer"});
    EXPECT_EQ(earned[0].image, "3_achievement_slayer.jpg");
    EXPECT_TRUE(achievements.check().empty());

    restart();
    statistics.init();
    statistics.store("monstersKilled", 40.0);
    EXPECT_TRUE(achievements.check().empty()) << "the flag outlives the run";
    EXPECT_TRUE(achievements.isEarned("slayer"));
}

TEST_F(AchievementsTest, EqualHoldsOnlyAtExactlyItsValue) {
    statistics.store("levelsOnlyArrows", 2.0);
    EXPECT_TRUE(achievements.check().empty());
    // store() replaces the counter's value, so it can go from 2 back to 1. A counter that passes
    // an equal condition's value between two checks earns nothing.
    statistics.store("levelsOnlyArrows", 1.0);
    EXPECT_EQ(titles(achievements.check()), std::vector<std::string>{"War hero"});
}

TEST(AchievementConditions, EachTypeAtItsBoundary) {
    struct Case {
        ConditionType type;
        double counter;
        bool holds;
    };
    // The goal is 5 in each row and the counter varies. An at-most condition already holds for a
    // counter of 0, and an unknown type fails even where both numbers are equal.
    for (const Case& c : {Case{ConditionType::Eq, 5, true}, Case{ConditionType::Eq, 4, false},
                          Case{ConditionType::Eq, 6, false}, Case{ConditionType::Le, 5, true},
                          Case{ConditionType::Le, 6, false}, Case{ConditionType::Le, 0, true},
                          Case{ConditionType::Ge, 5, true}, Case{ConditionType::Ge, 4, false},
                          Case{ConditionType::Unknown, 5, false}})
        EXPECT_EQ(velmar::conditionHolds(c.type, c.counter, 5), c.holds)
            << static_cast<int>(c.type) << " " << c.counter;
}

TEST_F(AchievementsTest, AchievementsDueTogetherAreQueuedInListOrderInTheCurrentLanguageAndAllStored) {
    velmar::language = "pl";
    // The counters are stored in another order than the list's, yet the result follows the list:
    // rows 3, 4 and 7. The list was loaded under English, so the Polish titles show that the
    // language is read at the check.
    statistics.store("monsterKills_skeleton", 60.0);
    statistics.store("monsterKills_devil", 25.0);
    statistics.store("monstersKilled", 85.0);
    EXPECT_EQ(titles(achievements.check()), (std::vector<std::string>{"Rzeźnik", "Inkwizytor", "Łamacz kości"}));
    restart();
    for (const char* id : {"slayer", "inquisitor", "bone_breaker"}) EXPECT_EQ(flag(id), Value(1.0)) << id;
    EXPECT_EQ(flag("bullseye"), Value(0.0));
}

TEST_F(AchievementsTest, OnlyAFlagOfExactlyZeroIsChecked) {
    useRows({row("missing", nlohmann::json::array()), row("textZero", nlohmann::json::array()),
             row("zero", nlohmann::json::array())});
    const auto box = velmar::openBox("achievements");
    // prepare() has just made a 0 for these three rows, so the box must be emptied to leave one
    // without a flag. The text "0" is not the number 0, so that row is passed over too.
    box->clear(); // "missing" has no flag at all
    box->store("textZero", std::string("0"));
    box->store("zero", 0.0);
    EXPECT_EQ(titles(achievements.check()), std::vector<std::string>{"zero"}) << "an empty condition list holds";
}

TEST_F(AchievementsTest, AConditionOfAnUnknownTypeNeverHoldsAndSaysWhich) {
    // The parser keeps the row with the unknown type, and the row after it is still checked. Both
    // goals are 0, so a counter that has not been raised is enough for "fine".
    useRows({row("odd", {{{"name", "monstersKilled"}, {"value", 0}, {"type", "gt"}}}),
             row("fine", {{{"name", "monstersKilled"}, {"value", 0}, {"type", "ge"}}})});
    ASSERT_EQ(achievements.achievementsList.size(), 2u);
    EXPECT_EQ(titles(achievements.check()), std::vector<std::string>{"fine"});
    EXPECT_TRUE(loggedError("Achievement odd"));
    EXPECT_TRUE(loggedError("\"gt\""));
    EXPECT_EQ(flag("odd"), Value(0.0));
}

TEST_F(AchievementsTest, BrokenRowsAreSkippedNamingTheField) {
    const auto good = row("good", {{{"name", "suicide"}, {"value", 1}, {"type", "ge"}}});
    struct Case {
        nlohmann::json row;
        std::string field;
    };
    std::vector<Case> cases;
    auto noTitle = good;
    // Each spoiled copy gets an id of its own. Left as "good", it would also be a repeated id, and
    // the error might name that instead of the spoiled field.
    noTitle["id"] = "noTitle";
    noTitle["title"].erase("pl");
    cases.push_back({noTitle, "title"});
    auto badType = good;
    badType["id"] = "badType";
    badType["type"] = "platinum";
    cases.push_back({badType, "type"});
    auto notCounter = good;
    notCounter["id"] = "notCounter";
    notCounter["conditions"][0]["name"] = "dragonsPetted";
    cases.push_back({notCounter, "conditions[0].name"});
    auto textValue = good;
    textValue["id"] = "textValue";
    textValue["conditions"][0]["value"] = "ten";
    cases.push_back({textValue, "conditions[0].value"});
    // A picture is a file of the asset folder: a path that would leave it is refused.
    for (const std::string& path : {std::string("../../secret.jpg"), std::string("/etc/passwd"),
                                    std::string("a\0b.jpg", 7)}) {
        // The third path has a zero byte inside. Its length of 7 is given because a string made
        // from the literal alone would end after "a".
        auto outside = good;
        outside["id"] = "outside";
        outside["image"] = path;
        cases.push_back({outside, "image"});
    }
    cases.push_back({good, "id"}); // a repeated id
    cases.push_back({nlohmann::json("junk"), "id"});
    for (const auto& c : cases) {
        // Drops what earlier cases logged, so the errors looked for below must come from this row.
        lines.clear();
        // The good row stands at index 0, so the error must point at index 1, and the good row
        // must survive its broken neighbour.
        const auto rows = velmar::parseAchievementsList({{"achievements", {good, c.row}}}, "list.json");
        ASSERT_EQ(rows.size(), 1u) << c.field;
        EXPECT_EQ(rows[0].id, "good");
        EXPECT_TRUE(loggedError("list.json: achievements[1]")) << c.field;
        EXPECT_TRUE(loggedError(c.field)) << c.field;
    }
}

TEST_F(AchievementsTest, AMissingOrBrokenListFileGivesNoRowsAndAnError) {
    EXPECT_TRUE(velmar::loadAchievementsList(folder / "absent.json").empty());
    EXPECT_TRUE(loggedError("absent.json"));
    // The stream is a temporary that closes at the end of this statement, so the cut-off JSON is
    // in the file before it is loaded.
    std::ofstream(folder / "broken.json") << "{\"achievements\": [";
    EXPECT_TRUE(velmar::loadAchievementsList(folder / "broken.json").empty());
    EXPECT_TRUE(loggedError("broken.json"));
}

} // namespace
