// The shipped campaign in data/campaign: it loads without a fault and keeps its design rules.
#include "game/content/enemyKinds.hpp"
#include "game/content/levelsLoader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

namespace loader = velmar::levelsLoader;

// The static local is loaded on the first call and shared by the tests here, so the folder is read
// once and the campaign stays read-only.
const loader::Campaign& campaign() {
    static const loader::Campaign loaded = loader::load(loader::defaultFolder());
    return loaded;
}

// The kinds a level's waves bring (summoned definitions are not in waves).
std::set<std::string> kindsInWaves(const velmar::LevelDefinition& level) {
    std::set<std::string> kinds;
    // The looked-up definition is dereferenced at once, so each wave must name a definition of its
    // own level.
    for (const auto& wave : level.order) kinds.insert(level.enemy(wave.name)->image);
    return kinds;
}

// Sums enemyCount, not definitions or waves, over the indexes from and to, both included.
int countOf(const std::string& image, int from, int to) {
    int n = 0;
    for (int index = from; index <= to; ++index) {
        for (const auto& [id, e] : campaign().levels.at(index)->enemies) {
            if (e.image == image) n += e.enemyCount;
        }
    }
    return n;
}

TEST(CampaignContent, LoadsWithoutAFault) {
    // ADD_FAILURE does not stop the test, so a single run lists every loader error.
    for (const auto& e : campaign().errors) ADD_FAILURE() << e;
    // Stops here on a wrong size, since the loop below dereferences the level at each index from 1
    // to levelCount.
    ASSERT_EQ(campaign().levels.size(), loader::levelCount);
    for (int index = 1; index <= loader::levelCount; ++index) {
        const auto& level = *campaign().levels.at(index);
        EXPECT_FALSE(level.order.empty()) << index;
        EXPECT_GT(level.timeBeforeNextLevel, 0) << index;
        EXPECT_GT(level.numberOfEnemies(), 0) << index;
    }
}

TEST(CampaignContent, TiersHoldEveryKindWithoutZeroAndTheIceMonsterImmuneToIce) {
    for (int tier = 1; tier <= loader::tierCount; ++tier) {
        for (const auto kind : velmar::enemyKindNames()) {
            const auto entry = campaign().tierEntry(tier, kind);
            ASSERT_TRUE(entry) << tier << " " << kind;
            for (const auto element : velmar::resistanceKeys) {
                // The loader itself accepts 0 as a value; the shipped tiers must stay above it and
                // go up to 2 at most.
                EXPECT_GT(entry->find(element)->value, 0) << tier << " " << kind << " " << element;
                EXPECT_LE(entry->find(element)->value, 2) << tier << " " << kind << " " << element;
            }
        }
        // The immunity is carried by this flag, as the value has to stay above 0.
        EXPECT_TRUE(campaign().tierEntry(tier, "ice_monster")->ice.resistSpecial) << tier;
    }
}

TEST(CampaignContent, PrologueEnemiesTakeTheFirstTier) {
    const auto& prologue = *campaign().levels.at(1);
    const velmar::EnemyDefinition* knight = nullptr;
    const velmar::EnemyDefinition* skeleton = nullptr;
    // The pointers keep the first definition of each image and point into the static campaign, so
    // they stay valid after the loop.
    for (const auto& [id, e] : prologue.enemies) {
        if (e.image == "knight" && !knight) knight = &e;
        if (e.image == "skeleton" && !skeleton) skeleton = &e;
    }
    ASSERT_TRUE(knight && skeleton);
    EXPECT_DOUBLE_EQ(knight->resistances->of(1).value, 0.75);
    EXPECT_DOUBLE_EQ(knight->resistances->of(4).value, 1.5);
    EXPECT_DOUBLE_EQ(skeleton->resistances->of(5).value, 0.75);
    // Compares the pointers, not the values: the knight has to share the tier's own entry, not
    // hold an equal copy.
    EXPECT_EQ(knight->resistances, campaign().tierEntry(1, "knight"));
}

TEST(CampaignContent, PrologueEndsInDefeat) {
    // More flyers than lives that arrows cannot wear down (rainbow) and no Power Spell in the preset.
    int unstoppable = 0;
    for (const auto& [id, e] : campaign().levels.at(1)->enemies) {
        if (e.rainbow && e.enemyType == "flying") unstoppable += e.enemyCount;
    }
    // Strictly more than 10, so eleven such flyers are the fewest that pass.
    EXPECT_GT(unstoppable, 10);
}

TEST(CampaignContent, GentleStartWithSkeletonsOnly) {
    const auto& first = *campaign().levels.at(2);
    EXPECT_EQ(kindsInWaves(first), std::set<std::string>{"skeleton"});
    // Goes through all definitions, also those that no wave brings, which kindsInWaves would not
    // show.
    for (const auto& [id, e] : first.enemies) {
        EXPECT_EQ(e.enemyType, "regular");
        EXPECT_LE(e.hp, 20); // two arrows of 10 at most
    }
}

TEST(CampaignContent, EachKindIsMetAloneFirst) {
    std::map<std::string, int> firstLevel;
    // Starts after the prologue, which holds knights and skeletons side by side and is no first
    // meeting. Indexes rise and try_emplace leaves an existing entry alone, so each kind keeps its
    // lowest index.
    for (int index = 2; index <= loader::levelCount; ++index) {
        for (const auto& kind : kindsInWaves(*campaign().levels.at(index))) firstLevel.try_emplace(kind, index);
    }
    for (const auto kind : velmar::enemyKindNames()) {
        ASSERT_TRUE(firstLevel.count(std::string(kind))) << kind;
        const int index = firstLevel.at(std::string(kind));
        // The dark boss may share its level with other kinds; it only has to wait for the last
        // one.
        if (kind == "dark_boss") {
            EXPECT_EQ(index, loader::levelCount);
            continue;
        }
        EXPECT_EQ(kindsInWaves(*campaign().levels.at(index)), std::set<std::string>{std::string(kind)})
            << kind << " first comes at " << index;
    }
}

TEST(CampaignContent, BossesAtMilestonesAndTheDarkBossAtTheEnd) {
    // A milestone level brings one enemy at least ten times as tough as its weakest.
    for (int index = 11; index <= 91; index += 10) {
        const auto& level = *campaign().levels.at(index);
        // Start values that real hit points replace. A level without waves would keep 0 against
        // 1e18 and fail the check.
        double weakest = 1e18, toughest = 0;
        for (const auto& wave : level.order) {
            weakest = std::min(weakest, level.enemy(wave.name)->hp);
            toughest = std::max(toughest, level.enemy(wave.name)->hp);
        }
        EXPECT_GE(toughest, 10 * weakest) << index;
    }
    for (int index = 1; index <= loader::levelCount; ++index) {
        int bosses = 0;
        // Adds enemyCount, so one definition bringing two bosses counts as two.
        for (const auto& [id, e] : campaign().levels.at(index)->enemies) bosses += e.darkBoss ? e.enemyCount : 0;
        EXPECT_EQ(bosses, index == loader::levelCount ? 1 : 0) << index;
    }
}

TEST(CampaignContent, EveryBehaviourAppearsAndRainbowsComeLate) {
    std::set<std::string> types;
    bool ranged = false;
    // 0 means none met yet. If no rainbow enemy ever came it would stay 0 and fail the last check,
    // so the campaign must have one.
    int firstRainbow = 0;
    // The prologue is left out because its rainbow flyers would set firstRainbow to 1.
    for (int index = 2; index <= loader::levelCount; ++index) {
        for (const auto& [id, e] : campaign().levels.at(index)->enemies) {
            types.insert(e.enemyType);
            ranged = ranged || e.image == "worm" || e.image == "devil";
            if (e.rainbow && firstRainbow == 0) firstRainbow = index;
        }
    }
    for (const std::string type : {"regular", "flying", "suicidal", "summoner", "dark_boss"}) {
        EXPECT_TRUE(types.count(type)) << type;
    }
    EXPECT_TRUE(ranged);
    EXPECT_GE(firstRainbow, 60);
}

TEST(CampaignContent, EnoughSkeletonsAndDevilsForTheirAchievements) {
    EXPECT_GE(countOf("skeleton", 2, 30), 50);
    EXPECT_GE(countOf("devil", 2, 30), 20);
}

TEST(CampaignContent, GoldPaysForASensiblePath) {
    // Kill money alone (drops and the bonus for unspent gold come on top).
    const auto gold = [](int from, int to) {
        long long sum = 0;
        for (int index = from; index <= to; ++index) {
            for (const auto& [id, e] : campaign().levels.at(index)->enemies) {
                // The cast comes before the multiplication, so the product is already computed as
                // long long.
                sum += static_cast<long long>(e.money) * e.enemyCount;
            }
        }
        return sum;
    };
    // Each sum adds up the prices of single steps and builds on the one before: strengthTo6 is
    // 4030, and 45600 more gives 49630 for strengthTo9.
    const long long strengthTo6 = 30 + 100 + 500 + 1200 + 2200, strengthTo9 = strengthTo6 + 3800 + 6800 + 35000;
    const long long speedTo4 = 30 + 400 + 3000, speedTo5 = speedTo4 + 30000;
    const long long archersTo3 = 100 + 510, archersTo5 = archersTo3 + 5000 + 10000;
    const long long fenceToWall = 150 + 1000 + 3000, defenceTo6 = fenceToWall + 7000 + 25000;
    const long long autofireTo4 = 1500 + 3000 + 5000;
    const long long elementTo4 = 20 + 80 + 500 + 2100, elementTo7 = elementTo4 + 3500 + 7000 + 22000;
    // With these sums the check up to index 30 asks for 13420 gold and the one up to index 100 for
    // 282720, where two elements are paid for separately, one to 8 and one to 7.
    const long long elementTo8 = elementTo7 + 68000;

    EXPECT_GE(gold(2, 2), 30);                  // the first strength level
    EXPECT_GE(gold(2, 6), 30 + 30 + 100 + 150); // strength, speed, a second archer and a fence
    // By index 30: strength 6, speed 3, three archers, the wall, constant fire, one element at 4.
    EXPECT_GE(gold(2, 30), strengthTo6 + 30 + 400 + archersTo3 + fenceToWall + 1500 + elementTo4);
    // By index 100: every archer skill short of strength 10 and speed 6, one element at 8, another at 7.
    EXPECT_GE(gold(2, 100), strengthTo9 + speedTo5 + archersTo5 + defenceTo6 + autofireTo4 + elementTo8 + elementTo7);
}

TEST(CampaignContent, TwoPlayerStagesCarryTheirOwnResistancesAndNeverSummon) {
    const auto& stages = campaign().multiplayerLevels;
    ASSERT_GE(stages.size(), 2u);
    for (const auto& stage : stages) {
        EXPECT_GT(stage.timeBeforeLevel, 0);
        EXPECT_NE(stage.enemy.enemyType, "summoner");
        EXPECT_NE(stage.enemy.image, "creature");
        // Both limits are optional, so they are asserted before the next check dereferences them.
        ASSERT_TRUE(stage.enemy.minX && stage.enemy.maxX);
        EXPECT_LE(*stage.enemy.minX, *stage.enemy.maxX);
        EXPECT_TRUE(stage.enemy.resistances);
    }
    EXPECT_FALSE(campaign().multiplayerSpawns.empty());
}

} // namespace
