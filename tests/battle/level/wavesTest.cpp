// The level's arithmetic: where the enemies of a line stand, where an enemy starts inside the visible
// area, when spawning ends, and a level's accuracy.

#include "game/battle/waves.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace velmar {
namespace {

SpawnWave line(int amount) {
    SpawnWave wave;
    wave.name = "skeleton";
    wave.amount = amount;
    return wave;
}

TEST(WaveLines, EvenLinesSpreadFromEndToEnd) {
    struct Case {
        const char* name;
        SpawnWave wave;
        std::vector<double> expected;
    };
    auto even = [](int amount) {
        auto w = line(amount);
        w.random = false;
        return w;
    };
    auto bounded = even(2);
    bounded.minX = 40;
    bounded.maxX = 100;
    auto narrow = even(2);
    narrow.width = 0.5;
    auto oneEnd = even(2);
    oneEnd.minX = 40; // without its maxX the centred span holds
    const Case cases[] = {{"three over the default span", even(3), {16, 160, 304}},
                          {"a single enemy at the left end", even(1), {16}},
                          {"between minX and maxX", bounded, {40, 100}},
                          {"a narrower span", narrow, {80, 240}},
                          {"minX alone is ignored", oneEnd, {16, 304}}};
    engine::Random random(1);
    for (const auto& c : cases) EXPECT_EQ(waves::linePositions(c.wave, random), c.expected) << c.name;
}

TEST(WaveLines, RandomLinesDrawWholeNumbersApartByTheMinimumDistance) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        engine::Random random(seed);
        const auto xs = waves::linePositions(line(5), random);
        ASSERT_EQ(xs.size(), 5u);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            EXPECT_EQ(xs[i], std::floor(xs[i]));
            EXPECT_GE(xs[i], 16);
            EXPECT_LE(xs[i], 304);
            for (std::size_t j = 0; j < i; ++j) EXPECT_GT(std::abs(xs[i] - xs[j]), 2) << "seed " << seed;
        }
    }
}

// How many draws a line took: the same seed's next draw after that many.
int drawsTaken(const SpawnWave& wave, std::uint32_t seed) {
    engine::Random used(seed);
    waves::linePositions(wave, used);
    const auto next = used.integer(0, 1000000);
    for (int n = 0; n < 50; ++n) {
        engine::Random twin(seed);
        for (int i = 0; i < n; ++i) twin.integer(wave.minX.value_or(16), wave.maxX.value_or(304));
        if (twin.integer(0, 1000000) == next) return n;
    }
    return -1;
}

TEST(WaveLines, AfterFourRejectionsEveryDrawIsTaken) {
    // Three places for five enemies, every two within 2 of each other.
    auto crowded = line(5);
    crowded.minX = 10;
    crowded.maxX = 12;
    engine::Random random(3);
    const auto xs = waves::linePositions(crowded, random);
    EXPECT_EQ(xs.size(), 5u);
    EXPECT_EQ(drawsTaken(crowded, 3), 5 + 4);

    // Without a minimum distance nothing is drawn again.
    crowded.minDistance = 0;
    EXPECT_EQ(drawsTaken(crowded, 3), 5);
}

TEST(EnemyStart, KeptInsideTheVisibleArea) {
    struct Case {
        double x, width, left, right, expected;
    };
    const Case cases[] = {{10, 40, 0, 320, 40},     // the left edge moves it by the full width
                          {310, 40, 0, 320, 300},   // the right edge by half of it
                          {160, 40, 0, 320, 160},
                          {20, 40, 0, 320, 20},     // exactly half a width in
                          {-10, 40, -20, 340, 20},  // side borders widen the area
                          {330, 40, -20, 340, 320}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(waves::clampX(c.x, c.width, c.left, c.right), c.expected) << c.x << " in " << c.left;
    }
}

TEST(SpawnEnd, TheLatestWaveEndsOneDelayAfterItsLastLine) {
    auto three = line(1);
    three.count = 3;
    three.delay = 2000;
    auto late = line(1);
    late.start = 6500;
    EXPECT_DOUBLE_EQ(waves::spawnEnd({three}), 6000);
    EXPECT_DOUBLE_EQ(waves::spawnEnd({three, late}), 6500);
    EXPECT_DOUBLE_EQ(waves::spawnEnd({}), 0);
}

TEST(LevelAccuracy, RoundsHalvesUpAndIsZeroWithoutHits) {
    struct Case {
        double hits, misses;
        int expected;
    };
    for (const auto& c : {Case{9, 1, 90}, Case{0, 5, 0}, Case{0, 0, 0}, Case{2, 1, 67}, Case{1, 7, 13},
                          Case{5, 3, 63}, Case{4, 0, 100}}) {
        EXPECT_EQ(waves::accuracy(c.hits, c.misses), c.expected) << c.hits << " hits, " << c.misses << " misses";
    }
}

} // namespace
} // namespace velmar
