/*
 * Freezes engine time on pause and lets it continue from the same value on resume.
 */
#include "engine/core/pausableClock.hpp"

namespace engine {

void PausableClock::pause() {
    if (paused_) return;
    pausedAt_ = nowMs();
    paused_ = true;
}

void PausableClock::resume() {
    if (!paused_) return;
    paused_ = false;
    // Replaces the old total, since pausedAt_ already leaves out earlier pauses: source 900 and
    // pausedAt_ 500 give 400.
    pausedTotal_ = source_.nowMs() - pausedAt_;
}

} // namespace engine
