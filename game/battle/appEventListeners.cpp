/*
 * Registers the suspend and resume listeners as a pair and keeps their ids, so suspend_ alone can
 * tell whether the pair is on. stop() forgets the ids even when no runtime is left, after which
 * listen() can register again.
 */
#include "game/battle/appEventListeners.hpp"

#include "game/battle/battlePlatform.hpp"

#include "engine/app/runtime.hpp"

namespace velmar {

void AppEventListeners::listen(std::function<void()> onSuspend, std::function<void()> onResume) {
    auto* runtime = battleRuntime();
    if (!runtime || suspend_) return;
    suspend_ = runtime->events().addSuspendListener(std::move(onSuspend));
    resume_ = runtime->events().addResumeListener(std::move(onResume));
}

void AppEventListeners::stop() {
    auto* runtime = battleRuntime();
    if (runtime && suspend_) runtime->events().removeSuspendListener(*suspend_);
    if (runtime && resume_) runtime->events().removeResumeListener(*resume_);
    suspend_.reset();
    resume_.reset();
}

} // namespace velmar
