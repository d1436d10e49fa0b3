/*
 * Builds the missing animation maps one at a time by re-entering `load`. Each pass starts the
 * first absent map, whose completion stores it and calls `load` again, until no map is missing and
 * the stored callback runs. `build_` marks the build in progress and keeps a second chain from
 * starting.
 */
#include "game/content/animationsLoader.hpp"

#include "game/content/arrowAnimations.hpp"
#include "game/content/enemyAnimations.hpp"
#include "game/content/obstacleAnimations.hpp"
#include "game/content/otherAnimations.hpp"
#include "game/foundation/log.hpp"

namespace velmar {

AnimationsLoader animationsLoader;

AnimationsLoader::~AnimationsLoader() {
    if (build_) build_->cancel();
}

bool AnimationsLoader::isLoading() const { return build_ && !build_->finished(); }

void AnimationsLoader::clean() { enemyAnimations.reset(); }

void AnimationsLoader::load(Callback callback) {
    if (callback) {
        callback_ = std::move(callback);
    } else if (!callback_) {
        log.error("animationsLoader: load without a callback");
    }

    if (build_ && !build_->finished()) {
        if (!build_->stalled()) return; // one build chain at a time
        log.info("animationsLoader: restarting a build whose timer was cancelled");
        build_->cancel();
    }
    build_.reset();

    // Each completion stores its map and re-enters without a callback.
    auto store = [this](AnimationMapPtr AnimationsLoader::*field) {
        // The member pointer lets one helper serve all four maps. `build_` is cleared before
        // `load` runs again, so the finished build cannot be taken for one still running.
        return [this, field](AnimationMapPtr map) {
            this->*field = std::move(map);
            build_.reset();
            load();
        };
    };
    auto begin = [this](std::function<std::shared_ptr<MapBuild>()> start) { build_ = start(); };

    if (!otherAnimations) {
        begin([&] { return otherAnimations::loadAnimations(store(&AnimationsLoader::otherAnimations)); });
    } else if (!enemyAnimations) {
        begin([&] {
            // The enemy build takes the effects map as input, so that map must be built first.
            return enemyAnimations::loadAnimations(store(&AnimationsLoader::enemyAnimations), otherAnimations);
        });
    } else if (!arrowAnimations) {
        begin([&] { return arrowAnimations::loadAnimations(store(&AnimationsLoader::arrowAnimations)); });
    } else if (!obstacleAnimations) {
        begin([&] { return obstacleAnimations::loadAnimations(store(&AnimationsLoader::obstacleAnimations)); });
    } else {
        // The callback stays stored after the call, so a later `load()` without an argument calls
        // it again.
        if (callback_) {
            const Callback call = callback_; // the callback may call load again
            call();
        }
    }
}

} // namespace velmar
