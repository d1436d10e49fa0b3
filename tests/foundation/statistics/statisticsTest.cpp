/*
 * Checks the counters kept in two boxes: statistics, which belongs to one game and is cleared by
 * init, and statisticsGlobal, which holds lifetime twins under a "global_" prefix. Counts go in
 * through store, statIncrement and statStore, copyToGlobal either adds them to the twins or zeroes
 * them, and restore points bring back an earlier state for a save slot. The mode set by play
 * decides whether counting and summing take effect. Tests call restart, usually followed by init,
 * to see what survived in storage.
 */
#include "game/foundation/statistics.hpp"

#include "tests/foundation/persistenceFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

namespace {

using velmar::globalCounter;
using velmar::statistics;
using velmar::statisticsGlobal;
using velmar::VELMAR;

// The base fixture has to be set up before init, which works on the boxes in its storage. Each
// test therefore begins with 56 counters at zero.
class StatisticsTest : public velmar::testing::PersistenceTest {
protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        statistics.init();
    }
    // An empty optional stands for no game type chosen, which the counters treat like any mode
    // other than "single".
    static void play(std::optional<std::string> mode) { VELMAR.gameType = std::move(mode); }
};

TEST(StatisticsCounters, FiftySixUniqueCountersWithTheTwentySixTwinsFirst) {
    const auto& all = velmar::statisticsCounters();
    const auto& twins = velmar::twinnedCounters();
    ASSERT_EQ(all.size(), 56u);
    ASSERT_EQ(twins.size(), 26u);
    // A set drops duplicates, so an unchanged size of 56 proves that the names are unique.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 56u);
    // Compares just the first 26 names, since the range of twins sets the length; the remaining 30
    // have no lifetime twin.
    EXPECT_TRUE(std::equal(twins.begin(), twins.end(), all.begin()));
    EXPECT_EQ(all.front(), "arrowShotNum");
    EXPECT_EQ(twins.back(), "magicSpellKill_poison");
    EXPECT_EQ(all.back(), "lifesRemaining");
    for (const char* name : {"monsterKills_devil", "monsterKills_skeleton", "monsterKills_ice_monster",
                             "magicArrowShotLightning", "levelsMaxAccuracyInRowGold", "level80WithoutLifeLoss"})
        EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
    EXPECT_EQ(globalCounter("monstersKilled"), "global_monstersKilled");
}

TEST_F(StatisticsTest, InitClearsThePerGameBoxAndKeepsEarlierLifetimeTotals) {
    statisticsGlobal.store("global_monstersKilled", 120.0);
    statisticsGlobal.save();
    statistics.store("monstersKilled", 7.0);
    // This key is not one of the counters. The size of 56 after init shows that the box is emptied
    // rather than just overwritten with zeros.
    statistics.store("leftover", 1.0);
    statistics.save();
    restart();
    statistics.init();

    const auto items = statistics.items();
    ASSERT_EQ(items.size(), 56u);
    for (const auto& [key, value] : items) EXPECT_EQ(velmar::numberOf(value), 0.0) << key;
    EXPECT_EQ(statisticsGlobal.number("global_monstersKilled"), 120);
    // One total was stored, yet all 26 twins must exist: init creates the missing ones and leaves
    // the 120 alone.
    EXPECT_EQ(statisticsGlobal.items().size(), 26u);
    for (const auto& counter : velmar::twinnedCounters())
        EXPECT_TRUE(statisticsGlobal.retrieve(globalCounter(counter))) << counter;
}

TEST_F(StatisticsTest, CountingActsOnlyInSinglePlay) {
    struct Case {
        std::optional<std::string> mode;
        double answer;
        double stored;
    };
    for (const Case& c : {Case{"single", 3, 3}, Case{"multi", 0, 0}, Case{std::nullopt, 0, 0}}) {
        // Both counters go back to zero through store, which works in any mode, so each case is
        // independent of the one before.
        statistics.store("arrowKill", 0.0);
        statistics.store("goldInBank", 0.0);
        play(c.mode);
        // Outside single play the call answers 0 and leaves the box unchanged, so a caller cannot
        // take the answer for the current count.
        EXPECT_EQ(statistics.statIncrement("arrowKill", 3), c.answer) << c.mode.value_or("none");
        statistics.statStore("goldInBank", 250);
        EXPECT_EQ(statistics.number("arrowKill"), c.stored) << c.mode.value_or("none");
        EXPECT_EQ(statistics.number("goldInBank"), c.stored == 0 ? 0 : 250) << c.mode.value_or("none");
    }
}

TEST_F(StatisticsTest, IncrementReturnsTheNewValueAndAMissingCounterCountsFromZero) {
    play("single");
    // The default step is 1, so the counter goes 0, 1 and then 1 + 2 = 3. A counter absent from
    // the box is taken as 0 and gives 0 + 4 = 4.
    EXPECT_EQ(statistics.statIncrement("arrowShotNum"), 1);
    EXPECT_EQ(statistics.statIncrement("arrowShotNum", 2), 3);
    EXPECT_EQ(statistics.statIncrement("notCreatedAtStart", 4), 4);
}

TEST_F(StatisticsTest, CopyToGlobalAddsTheSumsAndKeepsTheBestStreakAcrossRestarts) {
    play("single");
    statistics.store("monsterKills_devil", 5.0);
    statistics.store("monstersKilled", 12.0);
    statistics.store("magicSpellKill_poison", 2.0);
    statistics.store("arrowTopHitFromLastMiss", 9.0);
    statistics.store("arrowHitFromLastMiss", 4.0); // no twin
    // Copying leaves the per-game counters as they are, so the second call adds them again: 5 + 5
    // = 10 devils and 12 + 12 = 24 monsters. The top streak is compared instead of added and stays
    // at 9.
    ASSERT_TRUE(statistics.copyToGlobal(true));
    ASSERT_TRUE(statistics.copyToGlobal(true)); // every opening of the game-over scene adds again

    restart();
    statistics.init();
    EXPECT_EQ(statisticsGlobal.number("global_monsterKills_devil"), 10);
    EXPECT_EQ(statisticsGlobal.number("global_monstersKilled"), 24);
    EXPECT_EQ(statisticsGlobal.number("global_magicSpellKill_poison"), 4);
    EXPECT_EQ(statisticsGlobal.number("global_arrowTopHitFromLastMiss"), 9); // the best, not a sum
    // A counter without a twin must not create an entry in the lifetime box.
    EXPECT_FALSE(statisticsGlobal.retrieve("global_arrowHitFromLastMiss"));
    EXPECT_EQ(statistics.number("monstersKilled"), 0);

    // A later game with a shorter streak never lowers the best one.
    statistics.store("arrowTopHitFromLastMiss", 3.0);
    statistics.copyToGlobal(true);
    EXPECT_EQ(statisticsGlobal.number("global_arrowTopHitFromLastMiss"), 9);
}

TEST_F(StatisticsTest, CopyToGlobalOutsideSinglePlayAddsNothingButStillKeepsTheBestStreak) {
    play("multi");
    statistics.store("monstersKilled", 12.0);
    statistics.store("arrowTopHitFromLastMiss", 6.0);
    // The mode guards the sums but not the streak: the 12 kills are left out, while 6 beats the
    // stored 0 and is kept.
    ASSERT_TRUE(statistics.copyToGlobal(true));
    EXPECT_EQ(statisticsGlobal.number("global_monstersKilled"), 0);
    EXPECT_EQ(statisticsGlobal.number("global_arrowTopHitFromLastMiss"), 6);
}

TEST_F(StatisticsTest, CopyToGlobalFalseZeroesEveryCounterInEveryModeAndSaves) {
    for (const auto& mode : {std::optional<std::string>("single"), std::optional<std::string>("multi")}) {
        play(mode);
        // A value other than zero in each counter makes sure that the zeros read later were
        // written by copyToGlobal(false).
        for (const auto& counter : velmar::statisticsCounters()) statistics.store(counter, 8.0);
        statistics.save();
        ASSERT_TRUE(statistics.copyToGlobal(false));
        restart(); // no init: what the file holds
        // Compares with a stored 0.0, so a counter that was removed instead of zeroed would fail.
        for (const auto& counter : velmar::statisticsCounters())
            EXPECT_EQ(statistics.retrieve(counter), std::optional<engine::storage::Value>(0.0)) << counter;
    }
    EXPECT_EQ(statisticsGlobal.number("global_monstersKilled"), 0);
}

TEST_F(StatisticsTest, RestorePointRevertsTheCountersEvenAfterAClearAndARestartWithoutSave) {
    play("single");
    statistics.statIncrement("monstersKilled", 10);
    // The old point of the slot is dropped before a new one is set, the order used for each save
    // in these tests.
    statistics.deleteRestorePoint(3);
    ASSERT_TRUE(statistics.setRestorePoint(3));
    // These counts come after the point, taking monstersKilled to 15. The restore must return it
    // to 10 and suicide to 0.
    statistics.statIncrement("monstersKilled", 5);
    statistics.statIncrement("suicide", 2);

    restart();
    statistics.init(); // the per-game box is cleared at every start
    ASSERT_TRUE(statistics.copyToGlobal(false)); // a load zeroes first
    // The point outlives the restart although no save was called here, and it refills a box that
    // both init and copyToGlobal(false) have zeroed.
    ASSERT_TRUE(statistics.restore(3));
    EXPECT_EQ(statistics.number("monstersKilled"), 10);
    EXPECT_EQ(statistics.number("suicide"), 0);
}

TEST_F(StatisticsTest, EachSaveSlotHasItsOwnRestorePoint) {
    play("single");
    for (int slot = 1; slot <= 6; ++slot) {
        // Each slot gets a value of its own, from 10 to 60, so a restore from the wrong slot shows
        // up at once.
        statistics.store("monstersKilled", slot * 10.0);
        statistics.deleteRestorePoint(slot);
        ASSERT_TRUE(statistics.setRestorePoint(slot)) << slot;
    }
    // Saving into slot 4 again renews only its point.
    statistics.store("monstersKilled", 99.0);
    statistics.deleteRestorePoint(4);
    ASSERT_TRUE(statistics.setRestorePoint(4));

    restart();
    statistics.init();
    // The order is mixed, so a restore that merely followed the order of saving would fail. Slot 4
    // must give the renewed 99.
    for (const int slot : {6, 2, 4, 1, 5, 3}) {
        ASSERT_TRUE(statistics.copyToGlobal(false));
        ASSERT_TRUE(statistics.restore(slot)) << slot;
        EXPECT_EQ(statistics.number("monstersKilled"), slot == 4 ? 99 : slot * 10) << slot;
        EXPECT_EQ(statistics.items().size(), 56u) << slot;
    }

    // A dropped point is gone; the others stay.
    ASSERT_TRUE(statistics.deleteRestorePoint(6));
    statistics.store("monstersKilled", 7.0);
    // Earlier lines are removed so the error found next belongs to this restore. The failed call
    // must also leave the 7 in place.
    lines.clear();
    EXPECT_FALSE(statistics.restore(6));
    EXPECT_TRUE(loggedError("restore point 6"));
    EXPECT_EQ(statistics.number("monstersKilled"), 7);
    ASSERT_TRUE(statistics.restore(5));
    EXPECT_EQ(statistics.number("monstersKilled"), 50);
}

TEST_F(StatisticsTest, RestoringAPointNeverSetLogsAnErrorAndLeavesTheBox) {
    statistics.store("monstersKilled", 4.0);
    EXPECT_FALSE(statistics.restore(5));
    EXPECT_TRUE(loggedError("restore point 5"));
    EXPECT_EQ(statistics.number("monstersKilled"), 4);
    EXPECT_EQ(statistics.items().size(), 56u);
}

TEST_F(StatisticsTest, LogSavesAndWritesEveryPairInKeyOrder) {
    VELMAR.debug = true;
    statistics.store("arrowKill", 3.0);
    lines.clear();
    ASSERT_TRUE(statistics.log());
    ASSERT_EQ(lines.size(), 56u);
    std::vector<std::string> keys;
    for (const auto& line : lines) {
        const auto tab = line.find(" \t ");
        ASSERT_NE(tab, std::string::npos) << line;
        // The key sits between the last space before the separator and the separator itself. For a
        // line ending in "arrowKill \t 3" the search runs back from the separator to the space in
        // front of arrowKill, and the length leaves out that space.
        keys.push_back(line.substr(line.rfind(' ', tab - 1) + 1, tab - line.rfind(' ', tab - 1) - 1));
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with("arrowKill \t 3"); }));

    restart();
    EXPECT_EQ(statistics.number("arrowKill"), 3); // it was saved
}

TEST_F(StatisticsTest, AFailedSaveIsReportedAndLogged) {
    statistics.store("arrowKill", 3.0);
    // Holds the database file locked against writing until the end of the test, so the save inside
    // copyToGlobal(false) fails and must be both returned and logged.
    const velmar::testing::WriteLock lock(file);
    ASSERT_TRUE(lock.locked());
    EXPECT_FALSE(statistics.copyToGlobal(false));
    EXPECT_TRUE(loggedError("Could not save the box statistics"));
}

TEST(StatisticsNumbers, StoredValuesReadAsNumbersOnlyWhenTheyAreNumbers) {
    using engine::storage::Value;
    struct Case {
        std::optional<Value> value;
        std::optional<double> number;
    };
    // Text counts as a number only if the whole of it is one: "2.5" gives 2.5, while "12abc" and
    // empty text give nothing. A stored true is not read as 1.
    for (const Case& c : {Case{Value(4.0), 4.0}, Case{Value(std::string("12")), 12.0},
                          Case{Value(std::string("2.5")), 2.5}, Case{Value(std::string("12abc")), std::nullopt},
                          Case{Value(std::string("")), std::nullopt}, Case{Value(true), std::nullopt},
                          Case{std::nullopt, std::nullopt}})
        EXPECT_EQ(velmar::numberOf(c.value), c.number);
}

} // namespace
