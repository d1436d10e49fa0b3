/*
 * Runs steps one after another over a single map and hands it over read-only after the last. start
 * enters runStep once, and each timer enters it again. cancel sets finished_, which runStep checks
 * before and after a step.
 */
#include "game/content/mapBuild.hpp"

namespace velmar {

MapBuild::MapBuild(std::vector<Step> steps, MapCallback done) : steps_(std::move(steps)), done_(std::move(done)) {}

std::shared_ptr<MapBuild> MapBuild::run(std::vector<Step> steps, MapCallback done) {
    auto build = std::make_shared<MapBuild>(std::move(steps), std::move(done));
    build->start();
    return build;
}

void MapBuild::start() {
    if (started_) return;
    started_ = true;
    runStep();
}

void MapBuild::cancel() {
    if (timer_) timer_->cancel();
    timer_.reset();
    done_ = nullptr;
    finished_ = true;
}

bool MapBuild::stalled() const { return started_ && !finished_ && (!timer_ || !timer_->isRegistered()); }

void MapBuild::runStep() {
    // Keeps the build alive through a step or callback that drops the last outside reference;
    // start therefore needs a build owned by a shared_ptr.
    const auto self = shared_from_this();
    timer_.reset();
    if (finished_ || next_ >= steps_.size()) return;
    const std::size_t step = next_++;
    if (steps_[step]) steps_[step](*map_);
    if (finished_) return; // cancelled from inside the step
    if (next_ < steps_.size()) {
        // The timer keeps the build alive until it fires or is cancelled (a cancel drops the callback).
        timer_ = tnt.newTimer(stepDelayMs, [self] { self->runStep(); });
        return;
    }
    finished_ = true;
    // Moved to a local so that a cancel from within the callback cannot destroy the function being
    // run.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done(std::const_pointer_cast<const AnimationMap>(map_));
}

} // namespace velmar
