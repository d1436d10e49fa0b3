#include "game/scenes/loadingStandIn.hpp"

#include "game/battle/sceneParams.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/menuKit.hpp"

namespace velmar {

void registerLoadingStandIn(engine::SceneManager& scenes) {
    if (scenes.hasScene("loadingScene")) return;
    scenes.registerScene("loadingScene", engine::makeScene([](const std::any& params) {
        const auto* loading = std::any_cast<LoadingParams>(&params);
        log.info("loadingScene stand-in: the loading screen is not built yet; it would lead to {}",
                 loading ? loading->nextScene : std::string("(nothing)"));
        auto group = engine::Group::create();
        group->name = "loadingScene";
        group->insert(menuKit::cover(255));
        auto text = menuKit::text({.text = VELMAR.l("loading"), .size = 24, .color = menuKit::white,
                                   .reference = engine::ReferencePoint::Center});
        text->x = static_cast<float>(VELMAR.center.x);
        text->y = static_cast<float>(VELMAR.center.y);
        group->insert(text);
        return group;
    }));
}

} // namespace velmar
