#pragma once
// A clock at a scale of its source's pace: the engine's time when a run goes faster or slower than its
// source (a headless run stepping the game at hundreds of times real time). A change of scale never makes
// the time jump; a scale of 0 holds it.

#include "engine/core/clock.hpp"

namespace engine {

class ScaledClock final : public Clock {
public:
    explicit ScaledClock(const Clock& source) : source_(source) {}

    double nowMs() const override { return baseMs_ + (source_.nowMs() - sourceBaseMs_) * scale_; }
    // From now on each source ms is `scale` ms here; below 0 or not finite counts as 0.
    void setScale(double scale);
    double scale() const { return scale_; }

private:
    const Clock& source_;
    double scale_ = 1.0;
    double baseMs_ = 0.0;       // this clock's time at the last change of scale
    double sourceBaseMs_ = 0.0; // the source's time then
};

} // namespace engine
