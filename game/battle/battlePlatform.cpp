/*
 * Keeps the installed services in one file-wide struct that the shortcuts read at each call, so
 * installing or uninstalling takes effect at once. The struct holds plain pointers and owns
 * nothing: the services must outlive their installation.
 */
#include "game/battle/battlePlatform.hpp"

#include "game/foundation/media.hpp"

namespace velmar {
namespace {
BattlePlatform installed;
engine::Random fallbackRandom{1};
} // namespace

void installBattlePlatform(BattlePlatform platform) { installed = platform; }
void uninstallBattlePlatform() { installed = {}; }
const BattlePlatform& battlePlatform() { return installed; }

engine::Runtime* battleRuntime() { return installed.runtime; }
engine::SceneManager* battleScenes() { return installed.runtime ? &installed.runtime->scenes() : nullptr; }
engine::TouchManager* battleTouch() {
    return installed.runtime ? &installed.runtime->touch() : mediaPlatform().touch;
}

engine::Random& battleRandom() {
    if (installed.random) return *installed.random;
    if (installed.runtime) return installed.runtime->random();
    return fallbackRandom;
}

bool BattleFrameListener::start(engine::Runtime::FrameListener listener) {
    if (id_ || !installed.runtime) return false;
    runtime_ = installed.runtime;
    id_ = runtime_->addEnterFrame(std::move(listener));
    return true;
}

void BattleFrameListener::stop() {
    // runtime_ may point to a runtime that no longer exists, so it is compared with the installed
    // one before it is used. When they differ, only the id is forgotten.
    if (id_ && runtime_ && runtime_ == installed.runtime) runtime_->removeEnterFrame(*id_);
    id_.reset();
    runtime_ = nullptr;
}

} // namespace velmar
