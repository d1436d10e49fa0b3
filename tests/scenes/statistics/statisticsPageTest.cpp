/*
 * Checks the percentages and figures of the statistics page, then the texts of the page itself.
 * The tests store counters in the global statistics, and `readStatisticsFigures` turns them into a
 * set of numbers from which the page is built. It reads the counters when it is called, so all of
 * them, and the copy into the all-time figures, have to be in place first.
 */
#include "tests/scenes/flowFixture.hpp"

#include "game/scenes/statisticsPage.hpp"

#include "engine/testing/harness.hpp"

namespace velmar::testing {
namespace {

struct PercentCase {
    double a;
    double b;
    int percent;
};
class PercentTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(PercentTest, RoundsHalvesUpAndIsZeroUnlessBothAreNonZero) {
    const auto& c = GetParam();
    EXPECT_EQ(percentOf(c.a, c.b), c.percent) << c.a << "/" << c.b;
}
// 1 of 8 is 12.5% and gives 13, so halves go up. A zero on either side gives 0, which also keeps 3
// of 0 from being a division by zero.
INSTANTIATE_TEST_SUITE_P(Cases, PercentTest,
                         ::testing::Values(PercentCase{2, 3, 67}, PercentCase{1, 3, 33}, PercentCase{1, 8, 13},
                                           PercentCase{3, 3, 100}, PercentCase{0, 3, 0}, PercentCase{3, 0, 0},
                                           PercentCase{0, 0, 0}));

class StatisticsFiguresTest : public FlowFixture {};

TEST_F(StatisticsFiguresTest, NoShotsReadZeroAndPowerSpellsWithoutFailuresReadAHundred) {
    EXPECT_EQ(readStatisticsFigures().accuracy, 0);
    EXPECT_EQ(readStatisticsFigures().powerSpellSuccess, 0) << "nothing launched";
    statistics.store("magicSuperSpellCast_fire", 2.0);
    statistics.store("magicSuperSpellCast_ice", 1.0);
    EXPECT_EQ(readStatisticsFigures().powerSpellSuccess, 100);
    statistics.store("magicUnsuccessfulSuperSpellCast", 1.0);
    // The casts of all elements count together: 2 fire and 1 ice against 1 failure make 3 of 4.
    EXPECT_EQ(readStatisticsFigures().powerSpellSuccess, 75);
}

TEST_F(StatisticsFiguresTest, TheFirstGamesAllTimeFiguresEqualItsOwn) {
    statistics.store("arrowShotNum", 3.0);
    statistics.store("arrowHitNum", 2.0);
    statistics.store("arrowTopHitFromLastMiss", 2.0);
    statistics.store("monstersKilled", 9.0);
    statistics.store("magicArrowKill_ice", 4.0);
    statistics.store("magicSpellKill_ice", 1.0);
    statistics.store("magicSpellKill_poison", 2.0);
    statistics.store("magicSpellCast_lightning", 6.0);
    ASSERT_TRUE(statistics.copyToGlobal(true));
    const auto f = readStatisticsFigures();
    EXPECT_EQ(f.accuracy, 67);
    EXPECT_EQ(f.globalAccuracy, f.accuracy);
    EXPECT_EQ(f.globalShots, f.shots);
    EXPECT_EQ(f.globalStreak, f.streak);
    EXPECT_EQ(f.globalKills, 9);
    // The order is fire, ice, lightning, poison. Arrow and spell kills are added up for each
    // element, so ice has 4 + 1 = 5.
    EXPECT_EQ(f.elementKills.values, (std::array<double, 4>{0, 5, 0, 2}));
    EXPECT_EQ(f.globalElementKills.values, f.elementKills.values);
    EXPECT_EQ(f.elementKills.total(), 7);
    EXPECT_EQ(f.casts.values, (std::array<double, 4>{0, 0, 6, 0}));
}

TEST_F(StatisticsFiguresTest, ThePageShowsTheTotalsBesideTheElementLabels) {
    statistics.store("magicSpellCast_fire", 2.0);
    statistics.store("magicSpellCast_poison", 3.0);
    auto page = statisticsPage::create(readStatisticsFigures(), 320);
    bool found = false;
    for (const auto& child : page->children()) {
        // Only direct children of the page are searched and the whole text must match, with 2 + 3
        // = 5 as the total.
        if (auto text = std::dynamic_pointer_cast<engine::Text>(child)) found = found || text->text() == "Spells cast (5)";
    }
    EXPECT_TRUE(found);
}

} // namespace
} // namespace velmar::testing
