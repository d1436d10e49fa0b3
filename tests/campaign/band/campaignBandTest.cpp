// Bands of the campaign played by the simulated player through the real shops: the first levels on the
// balanced path, the first two bosses on the magic path, a band up to the Elder Creature on the arrows
// path and the whole campaign on the magic path. Each level is won, so a data edit that makes them
// unwinnable for a plausible player fails here.

#include "tests/support/programRunTest.hpp"
#include "tests/support/simulatedPlayer.hpp"

#include "game/content/levelsLoader.hpp"
#include "game/foundation/globals.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velmar::testing {
namespace {

namespace loader = velmar::levelsLoader;

constexpr int lastIndex = 6;

class CampaignBand : public ProgramRunTest {};

TEST_F(CampaignBand, TheBalancedPlayerWinsTheFirstFiveLevels) {
    SimulatedPlayer player(*run, UpgradePath::balanced, 7);
    ASSERT_TRUE(player.playCampaign(lastIndex)) << player.failure();
    const auto& records = player.records();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(lastIndex - 1));
    long long spent = 0;
    for (const auto& record : records) {
        EXPECT_TRUE(record.won) << "level index " << record.index << " lost";
        EXPECT_LE(record.livesLost, 2) << "level index " << record.index;
        EXPECT_GT(record.goldEarned, 0) << "level index " << record.index;
        EXPECT_GT(record.clearMs, 0);
        EXPECT_GT(record.arrowDamage, 0) << "level index " << record.index;
        spent += record.goldSpent;
    }
    EXPECT_EQ(records.front().index, 2);
    EXPECT_EQ(records.back().index, lastIndex);
    // The balanced path's first purchases were made and raised what the player owns.
    EXPECT_GT(spent, 0);
    EXPECT_GT(records.back().owned["strength"].get<int>(), 1);
    EXPECT_EQ(stats.level, lastIndex + 1);
}

TEST_F(CampaignBand, APlayerWhoNeverShootsLosesALifeAPassingEnemyAndWithoutRetriesTheRunEndsAtTheLoss) {
    SimulatedPlayer player(*run, UpgradePath::balanced, 7);
    player.hands().style.shoots = false;
    player.hands().style.castsAreas = false;
    player.hands().style.castsPowerSpells = false;
    ASSERT_TRUE(player.playCampaign(lastIndex, 0)) << player.failure();
    const auto& records = player.records();
    ASSERT_FALSE(records.empty());
    int lives = 0;
    for (const auto& record : records) {
        lives += record.livesLost;
        EXPECT_EQ(record.arrowDamage, 0);
        EXPECT_EQ(record.goldSpent, 0) << "nothing earned, nothing bought";
    }
    EXPECT_EQ(lives, 10);
    EXPECT_FALSE(records.back().won);
    for (std::size_t i = 0; i + 1 < records.size(); ++i) EXPECT_TRUE(records[i].won) << "a level cleared by walking through";
    EXPECT_LE(stats.lifes, 0);
}

// Every level of a run won at its first attempt, within three lives, in a few minutes of game time.
void expectEveryLevelWon(const SimulatedPlayer& player, int lastIndex) {
    const auto& records = player.records();
    ASSERT_EQ(records.size(), static_cast<std::size_t>(lastIndex - 1)) << "a level lost, or the run stopped early";
    for (const auto& record : records) {
        EXPECT_TRUE(record.won) << "level index " << record.index << " lost";
        EXPECT_LE(record.livesLost, 3) << "level index " << record.index;
        EXPECT_LT(record.clearMs, 4 * 60 * 1000.0) << "level index " << record.index << " dragged on";
    }
    EXPECT_EQ(records.back().index, lastIndex);
}

TEST_F(CampaignBand, TheMagicPlayerWinsUpToTheSecondBossAndBuysArrowsBetweenSpells) {
    constexpr int last = 22;
    SimulatedPlayer player(*run, UpgradePath::magicFirst, 7);
    ASSERT_TRUE(player.playCampaign(last)) << player.failure();
    expectEveryLevelWon(player, last);
    const auto& owned = player.records().back().owned;
    EXPECT_GT(owned["strength"].get<int>(), 2);
    EXPECT_GT(owned["speed"].get<int>(), 1);
    EXPECT_GT(owned["fire"].get<int>(), 1);
    EXPECT_GT(player.hands().areaCasts(), 0);
}

TEST_F(CampaignBand, TheArrowsPlayerClearsTheElderCreatureWhoseCallsNeverEnd) {
    // The Elder Creature (index 61) and two creatures call for as long as they stand: a player who only
    // ever shot the nearest of their calls never cleared the level.
    constexpr int last = 62;
    SimulatedPlayer player(*run, UpgradePath::arrowsFirst, 8);
    ASSERT_TRUE(player.playCampaign(last)) << player.failure();
    expectEveryLevelWon(player, last);
}

TEST_F(CampaignBand, TheMagicPlayerWinsEveryLevelUpToTheFinalOneWithTheLateBossesOnTheWay) {
    // The weakest path through the late bosses: the summoning ones, who stand and call (61, 91), and the
    // Dark One, who outlasts the fire sweep; every level won at the first attempt, in a few seconds.
    SimulatedPlayer player(*run, UpgradePath::magicFirst, 8);
    ASSERT_TRUE(player.playCampaign(loader::levelCount)) << player.failure();
    expectEveryLevelWon(player, loader::levelCount);
}

TEST(CampaignPaths, EveryPathIsReadFromTheModelsFileAndOpensWithStrengthAndSpeed) {
    for (auto path : {UpgradePath::arrowsFirst, UpgradePath::magicFirst, UpgradePath::balanced}) {
        const auto& steps = pathSteps(path);
        ASSERT_GE(steps.size(), 2u) << pathName(path);
        EXPECT_EQ(steps[0], "strength") << pathName(path);
        EXPECT_EQ(steps[1], "speed") << pathName(path);
        EXPECT_EQ(pathNamed(pathName(path)), path);
    }
    // The magic path still buys strength and speed between its spells.
    const auto& magic = pathSteps(UpgradePath::magicFirst);
    const auto firstTwenty = std::vector<std::string>(magic.begin(), magic.begin() + std::min<std::size_t>(20, magic.size()));
    EXPECT_GE(std::count(firstTwenty.begin() + 2, firstTwenty.end(), "strength"), 1);
    EXPECT_GE(std::count(magic.begin() + 2, magic.end(), "speed"), 3);
}

} // namespace
} // namespace velmar::testing
