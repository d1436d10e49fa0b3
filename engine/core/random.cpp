#include "engine/core/random.hpp"

#include <cmath>
#include <limits>
#include <utility>

namespace engine {

namespace {

long long floorToWhole(double v) {
    if (std::isnan(v)) return 0;
    constexpr double limit = 9.0e18;
    if (v >= limit) return static_cast<long long>(limit);
    if (v <= -limit) return static_cast<long long>(-limit);
    return static_cast<long long>(std::floor(v));
}

} // namespace

std::uint64_t Random::below(std::uint64_t n) {
    // Rejection sampling over 64 bits built from two draws: exact uniformity.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
    for (;;) {
        const std::uint64_t v = (static_cast<std::uint64_t>(engine_()) << 32) | engine_();
        if (v < limit) return v % n;
    }
}

long long Random::integer(double low, double high) {
    long long a = floorToWhole(low);
    long long b = floorToWhole(high);
    if (a > b) std::swap(a, b);
    // In unsigned arithmetic: b - a may not fit a signed number when the bounds are far apart.
    const std::uint64_t span = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a) + 1u;
    return static_cast<long long>(static_cast<std::uint64_t>(a) + below(span));
}

double Random::real() {
    // 53 random bits: every double in [0, 1) on a 2^-53 grid.
    const std::uint64_t hi = engine_() >> 5; // 27 bits
    const std::uint64_t lo = engine_() >> 6; // 26 bits
    return static_cast<double>((hi << 26) | lo) / 9007199254740992.0;
}

} // namespace engine
