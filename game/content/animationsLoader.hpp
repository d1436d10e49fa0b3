#pragma once
// animationsLoader: builds the four animation maps that are missing, one after the other in timed
// steps, keeps them for the run and calls its caller back when all four exist.

#include "game/content/mapBuild.hpp"

#include <functional>
#include <memory>

namespace velmar {

class AnimationsLoader {
public:
    using Callback = std::function<void()>;

    AnimationsLoader() = default;
    ~AnimationsLoader();
    AnimationsLoader(const AnimationsLoader&) = delete;
    AnimationsLoader& operator=(const AnimationsLoader&) = delete;

    // Stores the callback when one is given, then builds the first missing map (in the order
    // effects, enemies, arrows, fortifications) and re-enters itself after each; with none missing
    // it calls the stored callback at once. While a build runs a call only replaces the callback;
    // a build whose step timer was cancelled starts that map again. No callback at all: ERROR.
    void load(Callback callback = nullptr);
    // Forgets the enemy map; the next load rebuilds it alone.
    void clean();
    // A map build is under way (or stalled by a cancel).
    bool isLoading() const;

    // The built maps (nullptr while missing); callers publish them on `game`.
    AnimationMapPtr otherAnimations;
    AnimationMapPtr enemyAnimations;
    AnimationMapPtr arrowAnimations;
    AnimationMapPtr obstacleAnimations;

private:
    Callback callback_;
    std::shared_ptr<MapBuild> build_;
};

extern AnimationsLoader animationsLoader;

} // namespace velmar
