// Apart from harness.cpp so that tests bringing their own renderer need not link the usual ones.
#include "engine/testing/harness.hpp"

namespace engine {

Harness::Harness(HarnessSettings settings) : Harness(settings, createRenderer(harnessRuntimeSettings(settings).render)) {}

} // namespace engine
