/*
 * Checks the random generator by its results: ranges, rounding of bounds, spread and
 * repeatability. The seeds are fixed, so a run gives the same draws each time and the statistical
 * tolerances do not make the tests flicker.
 */
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using engine::Random;

TEST(Random, IntegerIncludesBothBoundsUniformly) {
    Random random(7);
    std::map<long long, int> counts;
    constexpr int draws = 60000;
    for (int i = 0; i < draws; ++i) ++counts[random.integer(1, 6)];
    // Six distinct values with 1 as the lowest and 6 as the highest mean that nothing fell outside
    // the range.
    ASSERT_EQ(counts.size(), 6u);
    EXPECT_EQ(counts.begin()->first, 1);
    EXPECT_EQ(counts.rbegin()->first, 6);
    for (const auto& [value, count] : counts) {
        // 10000 draws are expected for each value, give or take 1000.
        EXPECT_NEAR(count, draws / 6, draws / 60) << value; // within 10 %
    }
}

struct BoundsCase {
    double low;
    double high;
    long long min;
    long long max;
};

TEST(Random, BoundsThatAreNotWholeAreRoundedDown) {
    const BoundsCase cases[] = {
        {1.9, 3.7, 1, 3},
        {-2.5, -0.5, -3, -1},
        {4.0, 4.99, 4, 4},
        {5, 2, 2, 5}, // swapped bounds are put in order
    };
    Random random(3);
    for (const auto& c : cases) {
        // Both start just outside the expected range on the far side, so the first valid draw
        // replaces them.
        long long seenMin = c.max + 1;
        long long seenMax = c.min - 1;
        for (int i = 0; i < 2000; ++i) {
            const auto v = random.integer(c.low, c.high);
            seenMin = std::min(seenMin, v);
            seenMax = std::max(seenMax, v);
        }
        EXPECT_EQ(seenMin, c.min) << c.low << ".." << c.high;
        EXPECT_EQ(seenMax, c.max) << c.low << ".." << c.high;
    }
}

TEST(Random, FarApartBoundsStayInsideThem) {
    // The span of these bounds does not fit a signed 64-bit number.
    Random random(5);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 200; ++i) {
        // The span is 1.8e19, while a signed 64-bit number ends near 9.2e18; a signed subtraction
        // of the bounds would overflow.
        const auto v = random.integer(-9.0e18, 9.0e18);
        ASSERT_GE(v, -9000000000000000000LL);
        ASSERT_LE(v, 9000000000000000000LL);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(Random, RealIsInHalfOpenUnitInterval) {
    Random random(11);
    double sum = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const double r = random.real();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        sum += r;
    }
    EXPECT_NEAR(sum / 20000.0, 0.5, 0.01);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42);
    Random b(1);
    b.seed(42);
    for (int i = 0; i < 100; ++i) {
        // Whole and real draws alternate in the same order on both generators, since the sequence
        // depends on the calls made.
        ASSERT_EQ(a.integer(0, 1000000), b.integer(0, 1000000));
        ASSERT_EQ(a.real(), b.real());
    }
    EXPECT_EQ(b.currentSeed(), 42u);
}

} // namespace
