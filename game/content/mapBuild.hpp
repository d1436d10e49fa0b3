#pragma once
// A map built in timed steps: the first step runs at once, each later one from a one-shot 50 ms
// `tnt` timer set at the end of the step before; the completion runs in the last step. Pausing
// every `tnt` timer holds the build; cancelling them leaves it stalled, without completion.

#include "game/content/spriteRecord.hpp"
#include "game/foundation/tnt.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace velmar {

class MapBuild : public std::enable_shared_from_this<MapBuild> {
public:
    using Step = std::function<void(AnimationMap&)>;
    static constexpr double stepDelayMs = 50;

    MapBuild(std::vector<Step> steps, MapCallback done);
    // Makes a build and runs its first step.
    static std::shared_ptr<MapBuild> run(std::vector<Step> steps, MapCallback done);
    MapBuild(const MapBuild&) = delete;
    MapBuild& operator=(const MapBuild&) = delete;

    // Runs the first step now.
    void start();
    // Stops for good: no further step, no completion.
    void cancel();
    bool finished() const { return finished_; }
    // Started, not finished, and no step timer left to go on with (a bulk cancel took it).
    bool stalled() const;

private:
    void runStep();

    std::vector<Step> steps_;
    MapCallback done_;
    std::size_t next_ = 0;
    bool started_ = false;
    bool finished_ = false;
    std::shared_ptr<ManagedTimer> timer_;
    std::shared_ptr<AnimationMap> map_ = std::make_shared<AnimationMap>();
};

} // namespace velmar
