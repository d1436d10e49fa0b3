/*
 * Sets the suspended flag before dispatching, so a listener repeating the same call is ignored.
 */
#include "engine/input/appEvents.hpp"

namespace engine {

bool AppEvents::suspend() {
    if (suspended_) return false;
    suspended_ = true;
    suspend_.dispatch();
    return true;
}

bool AppEvents::resume() {
    if (!suspended_) return false;
    suspended_ = false;
    resume_.dispatch();
    return true;
}

} // namespace engine
