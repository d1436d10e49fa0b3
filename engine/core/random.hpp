#pragma once
// The program's one random generator (the runtime owns it), seedable so runs can be repeated.
// The mapping from the generator's output to numbers is our own, so a seed gives the same
// numbers with every standard library.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint32_t seed = 5489u) : engine_(seed), seed_(seed) {}

    void seed(std::uint32_t seed) {
        engine_.seed(seed);
        seed_ = seed;
    }
    std::uint32_t currentSeed() const { return seed_; }

    // A whole number in [low, high], both bounds included. Bounds that are not whole are rounded
    // down; swapped bounds are put in order.
    long long integer(double low, double high);
    // A real number in [0, 1).
    double real();

private:
    std::uint64_t below(std::uint64_t n); // uniform in [0, n), n > 0
    std::mt19937 engine_;
    std::uint32_t seed_;
};

} // namespace engine
