// Apart from the launcher so that programs bringing their own renderer need not link the usual ones.
#include "engine/app/launcher.hpp"

namespace engine {

std::unique_ptr<Runtime> makeRuntime(RuntimeSettings settings) {
    auto renderer = createRenderer(settings.render);
    return std::make_unique<Runtime>(std::move(settings), std::move(renderer));
}

} // namespace engine
