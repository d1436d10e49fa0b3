#pragma once
// The engine's time: a source clock with the spans spent paused (the application suspended) taken out,
// so timers, tweens and animations neither run on nor jump ahead while the application is away.

#include "engine/core/clock.hpp"

namespace engine {

class PausableClock final : public Clock {
public:
    explicit PausableClock(const Clock& source) : source_(source) {}

    double nowMs() const override { return paused_ ? pausedAt_ : source_.nowMs() - pausedTotal_; }
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    const Clock& source() const { return source_; }

private:
    const Clock& source_;
    double pausedTotal_ = 0.0;
    double pausedAt_ = 0.0; // engine time when paused
    bool paused_ = false;
};

} // namespace engine
