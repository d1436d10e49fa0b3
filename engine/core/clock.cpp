/*
 * Turns SDL performance counter ticks since construction into milliseconds: 3,000,000 ticks at 10
 * MHz give 300.
 */
#include "engine/core/clock.hpp"

#include <SDL.h>

namespace engine {

RealClock::RealClock() : start_(SDL_GetPerformanceCounter()) {}

double RealClock::nowMs() const {
    const auto ticks = SDL_GetPerformanceCounter() - start_;
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

} // namespace engine
