// The campaign loader: numbering, tiers, shared defaults, waves, rebuilds and the checks on broken data.
#include "game/content/enemyKinds.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/foundation/log.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
namespace loader = velmar::levelsLoader;

// Tier t gives every kind's regular entry the value t / 10, so a test can tell the tiers apart.
json fixtureTiers() {
    json tiers = json::object();
    for (int t = 1; t <= loader::tierCount; ++t) {
        json table = json::object();
        // Every kind gets a row with every element, because the loader reports a tier that lacks
        // either one.
        for (const auto kind : velmar::enemyKindNames()) {
            json entry = json::object();
            for (const auto element : velmar::resistanceKeys) {
                // Only the regular value varies: tier 3 gives 0.3 and tier 7 gives 0.7, while the
                // other elements stay at 1.
                entry[std::string(element)] = {{"value", element == "regular" ? t / 10.0 : 1.0},
                                               {"resistSpecial", false}};
            }
            table[std::string(kind)] = entry;
        }
        tiers[std::to_string(t)] = table;
    }
    // The stage spells out its own resistances, since the loader reports a stage without them.
    const json stage = {{"timeBeforeLevel", 5000},
                        {"enemy",
                         {{"image", "skeleton"}, {"enemyType", "regular"}, {"hp", 14}, {"damage", 5},
                          {"damageType", 1}, {"speed", 1}, {"scale", 1}, {"money", 1}, {"delayBetweenAttacks", 1500},
                          {"minX", 30}, {"maxX", 290},
                          {"resistances", {{"regular", {{"value", 1}, {"resistSpecial", false}}},
                                           {"fire", {{"value", 1}, {"resistSpecial", false}}},
                                           {"ice", {{"value", 1}, {"resistSpecial", false}}},
                                           {"lightning", {{"value", 1}, {"resistSpecial", false}}},
                                           {"poison", {{"value", 1}, {"resistSpecial", false}}}}}}}};
    // Two stages are the fewest the loader takes without an error, so the same one is listed
    // twice.
    return {{"tiers", tiers}, {"multiplayerLevels", {stage, stage}}, {"multiplayerSpawns", {3000, 2000}}};
}

// Has no resistances, so the loader fills in those of the level's tier. The count must equal what
// the waves of this definition bring, or the loader reports it.
json skeleton(int count) {
    return {{"image", "skeleton"}, {"enemyType", "regular"}, {"enemyCount", count}, {"hp", 10}, {"damage", 2},
            {"damageType", 1}, {"speed", 1}, {"scale", {0.9, 1.0}}, {"money", 5}, {"delayBetweenAttacks", 1500}};
}

// Every level: two skeleton definitions without resistances of their own, one wave each.
json fixtureLevels() {
    json levels = json::array();
    for (int index = 1; index <= loader::levelCount; ++index) {
        // The waves agree with the counts: a comes in 3 lines of 1, which makes 3, and b has
        // neither count nor delay, so it is a single line of 1.
        levels.push_back({{"index", index},
                          {"timeBeforeNextLevel", 3000},
                          {"enemies", {{"a", skeleton(3)}, {"b", skeleton(1)}}},
                          {"order",
                           {{{"name", "a"}, {"start", 0}, {"amount", 1}, {"count", 3}, {"delay", 2000}},
                            {{"name", "b"}, {"start", 1000}, {"amount", 1}}}}});
    }
    return {{"levels", levels}};
}

// Holds both data files as editable JSON. A test changes the members first and then calls write,
// as later edits do not reach the disk until the next write.
struct Fixture {
    json tiers = fixtureTiers();
    json levels = fixtureLevels();

    // Indexes count from 1 and array positions from 0. The reference lets a test edit the level in
    // place, but it relies on no earlier level having been erased.
    json& level(int index) { return levels["levels"][index - 1]; }

    std::filesystem::path write(const std::string& name) const {
        const auto folder = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "fixtures" / name;
        // Clears what an earlier run left, so the loader reads only the two files written below.
        // Tests that use the same name share a folder and replace each other's files.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the loader opens it.
        std::ofstream(folder / "tiers.json") << tiers.dump(1);
        std::ofstream(folder / "levels_001-101.json") << levels.dump(1);
        return folder;
    }
};

// A stand-in conversation handle: only its identity is compared, it is never read.
std::shared_ptr<const velmar::Conversation> token(const std::shared_ptr<int>& owner) {
    // The aliasing constructor shares ownership of the int and stores its address under the other
    // type. Two tokens of one owner therefore compare equal, and tokens of different live owners
    // do not.
    return {owner, reinterpret_cast<const velmar::Conversation*>(owner.get())};
}

// The error must open with the file name, a colon and a space, while the field may stand anywhere
// in it. An error with a position after the file name, such as a parse error, does not match.
bool mentions(const std::vector<std::string>& errors, const std::string& file, const std::string& field) {
    for (const auto& e : errors) {
        if (e.starts_with(file + ": ") && e.find(field) != std::string::npos) return true;
    }
    return false;
}

TEST(CampaignNumbering, ConversationsAreAttachedByNumber) {
    std::map<std::string, std::shared_ptr<int>> stored;
    // Only four keys have a conversation, so the lookup below returns null for the others, "2"
    // among them.
    for (const std::string key : {"prologue", "1", "50", "100"}) stored[key] = std::make_shared<int>(0);
    std::vector<std::string> asked;
    const auto campaign = loader::load(Fixture().write("conversations"), [&](const std::string& key) {
        asked.push_back(key);
        const auto it = stored.find(key);
        return it == stored.end() ? nullptr : token(it->second);
    });
    // A level without a conversation is no fault: the lookup gives null for nearly all keys and
    // the errors still have to be empty.
    ASSERT_TRUE(campaign.errors.empty());
    ASSERT_EQ(campaign.levels.size(), loader::levelCount);
    // The loader asks once for each level, whether or not a conversation is found.
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(loader::levelCount));

    // The key is the index less one, so index 51 asks for "50"; index 1 is the exception and asks
    // for "prologue".
    const struct { int index; std::string key; bool has; } cases[] = {
        {1, "prologue", true}, {2, "1", true}, {3, "2", false}, {51, "50", true}, {101, "100", true}};
    for (const auto& c : cases) {
        const auto level = campaign.levels.at(c.index);
        ASSERT_TRUE(level) << c.index;
        EXPECT_EQ(level->conversationKey, c.key) << c.index;
        if (c.has) {
            // A new token of the stored int equals the attached one only if the level kept the
            // very handle the lookup returned.
            EXPECT_EQ(level->conversation, token(stored.at(c.key))) << c.index;
        } else {
            EXPECT_EQ(level->conversation, nullptr) << c.index;
        }
    }
    // Outside 1 to 101 the table answers with null and does not throw.
    EXPECT_EQ(campaign.levels.at(0), nullptr);
    EXPECT_EQ(campaign.levels.at(102), nullptr);
}

TEST(CampaignTiers, LevelIndexChoosesTheTier) {
    // The cases stand on both sides of the tier borders: 9 and 10 part tier 2 from 3, 34 and 35
    // part 4 from 5, and 91 and 92 part 6 from 7. Tier 1 belongs to the prologue alone.
    const struct { int index; int tier; } cases[] = {{1, 1},  {2, 2},  {9, 2},  {10, 3}, {19, 3}, {20, 4}, {34, 4},
                                                    {35, 5}, {59, 5}, {60, 6}, {91, 6}, {92, 7}, {101, 7}};
    const auto campaign = loader::load(Fixture().write("tiers"));
    ASSERT_TRUE(campaign.errors.empty());
    for (const auto& c : cases) {
        EXPECT_EQ(loader::tierOfLevel(c.index), c.tier) << c.index;
        const auto* enemy = campaign.levels.at(c.index)->enemy("a");
        ASSERT_NE(enemy, nullptr);
        // Checks that the level shares the tier's entry; the next check reads the value through
        // it, so index 35 must give 0.5.
        EXPECT_EQ(enemy->resistances, campaign.tierEntry(c.tier, "skeleton")) << c.index;
        EXPECT_DOUBLE_EQ(enemy->resistances->regular.value, c.tier / 10.0) << c.index;
    }
}

TEST(CampaignTiers, DefaultsAreSharedAndOwnResistancesKept) {
    Fixture fixture;
    // Index 5 lies in tier 2, where the fixture gives a skeleton 0.2 for regular. A value of 0.5
    // can therefore only come from the definition itself.
    fixture.level(5)["enemies"]["b"]["resistances"] = {{"regular", {{"value", 0.5}, {"resistSpecial", true}}},
                                                       {"fire", {{"value", 2}, {"resistSpecial", false}}},
                                                       {"ice", {{"value", 1}, {"resistSpecial", false}}},
                                                       {"lightning", {{"value", 1}, {"resistSpecial", false}}},
                                                       {"poison", {{"value", 0}, {"resistSpecial", false}}}};
    const auto campaign = loader::load(fixture.write("shared"));
    ASSERT_TRUE(campaign.errors.empty());
    const auto& level4 = *campaign.levels.at(4);
    // These compare pointers: one entry serves both definitions of a level and also the levels of
    // the same tier, here 3 and 4.
    EXPECT_EQ(level4.enemy("a")->resistances, level4.enemy("b")->resistances);
    EXPECT_EQ(level4.enemy("a")->resistances, campaign.levels.at(3)->enemy("a")->resistances);

    const auto& own = *campaign.levels.at(5)->enemy("b")->resistances;
    EXPECT_NE(campaign.levels.at(5)->enemy("b")->resistances, campaign.tierEntry(2, "skeleton"));
    EXPECT_DOUBLE_EQ(own.regular.value, 0.5);
    EXPECT_TRUE(own.regular.resistSpecial);
    // of() takes an element's number: 2 reads the fire value set above and 5 the poison value.
    EXPECT_DOUBLE_EQ(own.of(2).value, 2);
    EXPECT_DOUBLE_EQ(own.of(5).value, 0);
}

TEST(CampaignWaves, LinesComeOneDelayApart) {
    // Neither count nor delay is set, which makes a single line at the start time, and the wave
    // ends at that same moment.
    velmar::SpawnWave single;
    single.start = 1500;
    EXPECT_EQ(single.lineTimes(), std::vector<double>{1500});
    EXPECT_DOUBLE_EQ(single.endTime(), 1500);

    velmar::SpawnWave three;
    three.start = 0;
    three.count = 3;
    three.delay = 2000;
    three.amount = 2;
    EXPECT_EQ(three.lineTimes(), (std::vector<double>{0, 2000, 4000}));
    // The end is one delay after the last line: the lines come at 0, 2000 and 4000, so the wave
    // ends at 6000.
    EXPECT_DOUBLE_EQ(three.endTime(), 6000);
    // The amount is per line, so 3 lines of 2 make 6.
    EXPECT_EQ(three.enemies(), 6);

    // As read from the files: the fixture's first wave has count 3 and delay 2000.
    const auto campaign = loader::load(Fixture().write("waves"));
    const auto& wave = campaign.levels.at(2)->order.front();
    EXPECT_EQ(wave.lineTimes(), (std::vector<double>{0, 2000, 4000}));
    // Three of a and one of b.
    EXPECT_EQ(campaign.levels.at(2)->numberOfEnemies(), 4);
}

TEST(CampaignRun, EachRunBuildsFreshTablesFromTheFiles) {
    Fixture fixture;
    const auto folder = fixture.write("fresh");
    // run returns the errors and fills the global tables, which keep the fixture's levels after
    // this test ends.
    ASSERT_TRUE(loader::run(folder).empty());
    EXPECT_TRUE(loader::hasRun());
    // Holding the pointers keeps the first level and its resistances alive when the next run
    // replaces the tables. Their addresses cannot be reused, so the comparisons below mean
    // something.
    const auto first = velmar::LEVELS.at(2);
    const auto firstDefault = first->enemy("a")->resistances;
    ASSERT_EQ(velmar::MULTIPLAYER_LEVELS.size(), 2u);

    fixture.level(2)["enemies"]["a"]["hp"] = 99;
    // Writes to the same folder, so the new hit points can reach the second run only by reading
    // the files again.
    fixture.write("fresh");
    ASSERT_TRUE(loader::run(folder).empty());
    const auto second = velmar::LEVELS.at(2);
    EXPECT_NE(first, second);
    // The tiers did not change between the runs, yet their entries are built anew.
    EXPECT_NE(firstDefault, second->enemy("a")->resistances);
    EXPECT_DOUBLE_EQ(second->enemy("a")->hp, 99);
    // A level held from the earlier run stays intact.
    EXPECT_DOUBLE_EQ(first->enemy("a")->hp, 10);
    EXPECT_EQ(velmar::LEVELS.size(), loader::levelCount);

    // A second load would put a new pointer in the table, so the equal pointer below shows that
    // nothing was loaded.
    loader::ensureRun(); // has run: keeps the tables
    EXPECT_EQ(velmar::LEVELS.at(2), second);
}

// One broken field per case: the fault is named with its file and field, and mended.
struct BrokenCase {
    // Serves as both the test's name and its fixture folder, so it must be unique and made of
    // letters, digits or underscores.
    std::string name;
    std::function<void(Fixture&)> breakIt;
    // What the error has to open with: a file name, or the folder's name when a level is found in
    // no file.
    std::string file;
    std::string field;
    // Checks what the loader put in place of the broken value. It runs last, after the report and
    // the log have been checked.
    std::function<void(const loader::Campaign&)> mended;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

class CampaignFaults : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(CampaignFaults, AreReportedAndMended) {
    const auto& c = GetParam();
    Fixture fixture;
    c.breakIt(fixture);
    std::vector<std::string> lines;
    // The lambda ends the capture as soon as loading is done. The lines are copied out first,
    // because the capture is gone when the lambda returns.
    const auto campaign = [&] {
        testsupport::GameLogCapture capture;
        auto loaded = loader::load(fixture.write(c.name));
        lines = capture.lines;
        return loaded;
    }();

    ASSERT_FALSE(campaign.errors.empty());
    // Any of the errors may name the field, as one broken value can lead to more than one report.
    EXPECT_TRUE(mentions(campaign.errors, c.file, c.field)) << campaign.errors.front();
    ASSERT_FALSE(lines.empty());
    // The first logged line must carry the first error, so the log and the list start with the
    // same fault.
    EXPECT_NE(lines.front().find("ERROR"), std::string::npos);
    EXPECT_NE(lines.front().find(campaign.errors.front()), std::string::npos);
    // Whatever is broken, the table keeps its full number of levels, so the game finds a level at
    // each index.
    EXPECT_EQ(campaign.levels.size(), loader::levelCount);
    c.mended(campaign);
}

// Must match the name Fixture::write gives the levels file, since mentions compares it with the
// start of the error.
const std::string levelsFile = "levels_001-101.json";

INSTANTIATE_TEST_SUITE_P(
    Broken, CampaignFaults,
    ::testing::Values(
        BrokenCase{"unknownKind", [](Fixture& f) { f.level(3)["enemies"]["a"]["image"] = "skeletn"; }, levelsFile,
                   "level 3.enemies.a.image",
                   [](const loader::Campaign& c) {
                       // An unknown image has no row in the tier, so plain resistances take its
                       // place. Index 3 would otherwise give 0.2 for regular, which tells the two
                       // apart.
                       const auto& r = *c.levels.at(3)->enemy("a")->resistances;
                       for (const auto key : velmar::resistanceKeys) {
                           EXPECT_DOUBLE_EQ(r.find(key)->value, 1);
                           EXPECT_FALSE(r.find(key)->resistSpecial);
                       }
                   }},
        BrokenCase{"tierWithoutKind", [](Fixture& f) { f.tiers["tiers"]["3"].erase("skeleton"); }, "tiers.json",
                   "tiers.3.skeleton",
                   [](const loader::Campaign& c) {
                       // Index 12 lies in tier 3, whose skeleton row was erased, and falls back to
                       // 1. Index 20 lies in tier 4 and keeps its 0.4, so the fault stays within
                       // its tier.
                       const auto& r = *c.levels.at(12)->enemy("a")->resistances;
                       EXPECT_DOUBLE_EQ(r.regular.value, 1);
                       EXPECT_DOUBLE_EQ(c.levels.at(20)->enemy("a")->resistances->regular.value, 0.4);
                   }},
        BrokenCase{"unknownWave", [](Fixture& f) { f.level(4)["order"][1]["name"] = "zz"; }, levelsFile,
                   "level 4.order[1].name",
                   [](const loader::Campaign& c) {
                       // The wave with the unknown name is dropped. It was the only one to bring
                       // b, so the count of b falls from 1 to 0.
                       ASSERT_EQ(c.levels.at(4)->order.size(), 1u);
                       EXPECT_EQ(c.levels.at(4)->order[0].name, "a");
                       EXPECT_EQ(c.levels.at(4)->enemy("b")->enemyCount, 0);
                   }},
        BrokenCase{"unknownSummon",
                   [](Fixture& f) {
                       // Everything else about the summoner is in order, so the unknown target is
                       // the only fault.
                       auto& e = f.level(6)["enemies"]["b"];
                       e["enemyType"] = "summoner";
                       e["enemyToSummon"] = "nobody";
                       e["enemyToSummonAmount"] = 2;
                   },
                   levelsFile, "level 6.enemies.b.enemyToSummon",
                   [](const loader::Campaign& c) { EXPECT_FALSE(c.levels.at(6)->enemy("b")->enemyToSummon); }},
        BrokenCase{"linesWithoutDelay", [](Fixture& f) { f.level(7)["order"][0].erase("delay"); }, levelsFile,
                   "level 7.order[0].delay",
                   [](const loader::Campaign& c) {
                       // The three lines are kept and a positive delay is filled in, so they do
                       // not all come at once.
                       const auto& w = c.levels.at(7)->order[0];
                       EXPECT_EQ(w.lines(), 3);
                       EXPECT_GT(w.delay.value_or(0), 0);
                   }},
        BrokenCase{"amountZero", [](Fixture& f) { f.level(8)["order"][1]["amount"] = 0; }, levelsFile,
                   "level 8.order[1].amount",
                   [](const loader::Campaign& c) { EXPECT_EQ(c.levels.at(8)->order[1].amount, 1); }},
        BrokenCase{"wrongCount", [](Fixture& f) { f.level(9)["enemies"]["a"]["enemyCount"] = 5; }, levelsFile,
                   "level 9.enemies.a.enemyCount",
                   [](const loader::Campaign& c) { EXPECT_EQ(c.levels.at(9)->enemy("a")->enemyCount, 3); }},
        BrokenCase{"creatureNotSummoner",
                   [](Fixture& f) {
                       // The type stays regular while the image and the summon fields say
                       // otherwise; the loader settles it by the image.
                       auto& e = f.level(10)["enemies"]["b"];
                       e["image"] = "creature";
                       e["enemyToSummon"] = "a";
                       e["enemyToSummonAmount"] = 1;
                   },
                   levelsFile, "level 10.enemies.b.enemyType",
                   [](const loader::Campaign& c) {
                       EXPECT_EQ(c.levels.at(10)->enemy("b")->enemyType, "summoner");
                   }},
        BrokenCase{"halfDarkBoss",
                   [](Fixture& f) { f.level(11)["enemies"]["b"]["image"] = "dark_boss"; }, levelsFile,
                   "level 11.enemies.b",
                   [](const loader::Campaign& c) {
                       // The image alone is enough: the loader adds both the flag and the type.
                       const auto& e = *c.levels.at(11)->enemy("b");
                       EXPECT_TRUE(e.darkBoss);
                       EXPECT_EQ(e.enemyType, "dark_boss");
                   }},
        BrokenCase{"wrongType", [](Fixture& f) { f.level(13)["enemies"]["a"]["hp"] = "many"; }, levelsFile,
                   "level 13.enemies.a.hp",
                   [](const loader::Campaign& c) { EXPECT_DOUBLE_EQ(c.levels.at(13)->enemy("a")->hp, 1); }},
        BrokenCase{"missingLevel", [](Fixture& f) { f.levels["levels"].erase(4); }, "missingLevel", "level 5",
                   [](const loader::Campaign& c) {
                       // Array position 4 holds index 5. An empty level takes its place and still
                       // gets its conversation key, one behind the index.
                       ASSERT_TRUE(c.levels.at(5));
                       EXPECT_TRUE(c.levels.at(5)->enemies.empty());
                       EXPECT_TRUE(c.levels.at(5)->order.empty());
                       EXPECT_EQ(c.levels.at(5)->conversationKey, "4");
                   }},
        BrokenCase{"oneStage", [](Fixture& f) { f.tiers["multiplayerLevels"].erase(1); }, "tiers.json",
                   "multiplayerLevels",
                   [](const loader::Campaign& c) { EXPECT_EQ(c.multiplayerLevels.size(), 2u); }},
        BrokenCase{"stageWithoutResistances",
                   [](Fixture& f) { f.tiers["multiplayerLevels"][0]["enemy"].erase("resistances"); }, "tiers.json",
                   "multiplayerLevels[0].enemy.resistances",
                   [](const loader::Campaign& c) {
                       // The stage gets plain resistances of 1, so code that reads them finds an
                       // entry.
                       ASSERT_TRUE(c.multiplayerLevels[0].enemy.resistances);
                       EXPECT_DOUBLE_EQ(c.multiplayerLevels[0].enemy.resistances->fire.value, 1);
                   }},
        BrokenCase{"noSpawns", [](Fixture& f) { f.tiers["multiplayerSpawns"] = json::array(); }, "tiers.json",
                   "multiplayerSpawns",
                   [](const loader::Campaign& c) { EXPECT_EQ(c.multiplayerSpawns.size(), 1u); }},
        // Numbers out of their range: amount x count once overflowed an int.
        BrokenCase{"waveOverflow",
                   [](Fixture& f) {
                       // 50000 x 50000 is 2500000000, more than the 2147483647 a 32-bit int can
                       // hold.
                       f.level(14)["order"][0]["amount"] = 50000;
                       f.level(14)["order"][0]["count"] = 50000;
                   },
                   levelsFile, "level 14.order[0].amount",
                   [](const loader::Campaign& c) {
                       const auto& w = c.levels.at(14)->order[0];
                       // Both numbers fall back to 1, and the enemy count is worked out again from
                       // the mended wave: 1 x 1 in place of the 3 in the file.
                       EXPECT_EQ(w.amount, 1);
                       EXPECT_EQ(w.lines(), 1);
                       EXPECT_EQ(c.levels.at(14)->enemy("a")->enemyCount, 1);
                   }},
        BrokenCase{"hugeHp", [](Fixture& f) { f.level(15)["enemies"]["a"]["hp"] = 1e300; }, levelsFile,
                   "level 15.enemies.a.hp",
                   [](const loader::Campaign& c) { EXPECT_DOUBLE_EQ(c.levels.at(15)->enemy("a")->hp, 1); }},
        BrokenCase{"negativeResistance",
                   [](Fixture& f) {
                       auto& e = f.level(16)["enemies"]["b"];
                       // Copies a whole tier row first, so that the negative fire value is the
                       // only thing wrong with the entry.
                       e["resistances"] = f.tiers["tiers"]["2"]["skeleton"];
                       e["resistances"]["fire"]["value"] = -0.5;
                   },
                   levelsFile, "level 16.enemies.b.resistances.fire.value",
                   [](const loader::Campaign& c) {
                       EXPECT_DOUBLE_EQ(c.levels.at(16)->enemy("b")->resistances->fire.value, 1);
                   }},
        BrokenCase{"tierWithoutElement", [](Fixture& f) { f.tiers["tiers"]["2"]["knight"].erase("ice"); },
                   "tiers.json", "tiers.2.knight.ice",
                   [](const loader::Campaign& c) {
                       // No level of the fixture has a knight, so the mended entry is read from
                       // the tier itself.
                       const auto knight = c.tierEntry(2, "knight");
                       ASSERT_TRUE(knight);
                       EXPECT_DOUBLE_EQ(knight->ice.value, 1);
                       EXPECT_FALSE(knight->ice.resistSpecial);
                   }},
        BrokenCase{"attackDelayZero", [](Fixture& f) { f.level(17)["enemies"]["a"]["delayBetweenAttacks"] = 0; },
                   levelsFile, "level 17.enemies.a.delayBetweenAttacks",
                   [](const loader::Campaign& c) {
                       // The fallback is a fixed 1000, not the 1500 the fixture gives its other
                       // skeletons.
                       EXPECT_DOUBLE_EQ(c.levels.at(17)->enemy("a")->delayBetweenAttacks, 1000);
                   }},
        BrokenCase{"negativeDamage", [](Fixture& f) { f.level(18)["enemies"]["a"]["damage"] = -5; }, levelsFile,
                   "level 18.enemies.a.damage",
                   [](const loader::Campaign& c) { EXPECT_DOUBLE_EQ(c.levels.at(18)->enemy("a")->damage, 0); }},
        BrokenCase{"negativeSplash", [](Fixture& f) { f.level(21)["enemies"]["a"]["splashArea"] = -30; }, levelsFile,
                   "level 21.enemies.a.splashArea",
                   [](const loader::Campaign& c) { EXPECT_FALSE(c.levels.at(21)->enemy("a")->splashArea); }},
        BrokenCase{"repairAboveOne", [](Fixture& f) { f.level(22)["enemies"]["a"]["repair"] = 1.5; }, levelsFile,
                   "level 22.enemies.a.repair",
                   [](const loader::Campaign& c) { EXPECT_FALSE(c.levels.at(22)->enemy("a")->repair); }},
        BrokenCase{"summonedSummoner",
                   [](Fixture& f) {
                       // Makes a summon b and b summon a, a circle in which the summons would
                       // never end.
                       for (const auto& [id, target] : {std::pair{"a", "b"}, std::pair{"b", "a"}}) {
                           auto& e = f.level(23)["enemies"][id];
                           e["enemyType"] = "summoner";
                           e["enemyToSummon"] = target;
                           e["enemyToSummonAmount"] = 2;
                       }
                   },
                   levelsFile, "level 23.enemies.a.enemyToSummon",
                   [](const loader::Campaign& c) {
                       // Both links are cut, not just the one that would open the circle.
                       EXPECT_FALSE(c.levels.at(23)->enemy("a")->enemyToSummon);
                       EXPECT_FALSE(c.levels.at(23)->enemy("b")->enemyToSummon);
                   }}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

TEST(CampaignRanges, ZeroResistanceIsALegalImmunityAndTheEdgesOfEachRangeAreAccepted) {
    Fixture fixture;
    // 0 is the lowest resistance allowed, unlike the -0.5 of the negativeResistance case.
    fixture.tiers["tiers"]["2"]["devil"]["fire"]["value"] = 0;
    auto& e = fixture.level(24)["enemies"]["a"];
    e["damage"] = 0;
    e["repair"] = 1;
    e["splashArea"] = 0;
    // 1000 x 1000 makes 1000000, and the enemyCount below has to say the same or the loader would
    // report the mismatch.
    fixture.level(24)["order"][0]["amount"] = 1000;
    fixture.level(24)["order"][0]["count"] = 1000;
    e["enemyCount"] = 1000000;
    const auto campaign = loader::load(fixture.write("edges"));
    // The message is only evaluated when the check fails, and then the list has a first error to
    // show.
    EXPECT_TRUE(campaign.errors.empty()) << campaign.errors.front();
    EXPECT_DOUBLE_EQ(campaign.tierEntry(2, "devil")->fire.value, 0);
    // The million of a and the one of b.
    EXPECT_EQ(campaign.levels.at(24)->numberOfEnemies(), 1000001);
}

TEST(CampaignFaultsFiles, ABrokenFileIsReportedAndItsLevelsPlayedEmpty) {
    const auto folder = Fixture().write("brokenFile");
    // Opening the stream empties the fixture's levels file, so only this cut-off text remains;
    // tiers.json stays whole.
    std::ofstream(folder / "levels_001-101.json") << "{ \"levels\": [ {\"index\": 1,";
    const auto campaign = loader::load(folder);
    ASSERT_FALSE(campaign.errors.empty());
    EXPECT_TRUE(campaign.errors.front().starts_with("levels_001-101.json:1:27: ")) << campaign.errors.front();
    ASSERT_EQ(campaign.levels.size(), loader::levelCount);
    EXPECT_TRUE(campaign.levels.at(2)->enemies.empty());
}

} // namespace
