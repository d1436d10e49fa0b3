/*
 * Ties each menu scene's name to a factory that makes a new scene object whenever it is called.
 */
#include "game/scenes/menuScenes.hpp"

#include "game/scenes/achievementsListing.hpp"
#include "game/scenes/helpScene.hpp"
#include "game/scenes/mainMenuScene.hpp"
#include "game/scenes/menuServices.hpp"
#include "game/scenes/optionsScene.hpp"
#include "game/scenes/promoScene.hpp"

namespace velmar {

void registerMenuScenes(engine::SceneManager& scenes) {
    // Services that already have a runtime, such as a test harness's, are kept; the platform's are
    // installed only when there is none.
    if (!menuServices().runtime) installProgramMenuServices();
    scenes.registerScene("promoScene", [] { return std::make_shared<PromoScene>(); });
    scenes.registerScene("mainMenuScene", [] { return std::make_shared<MainMenuScene>(); });
    scenes.registerScene("optionsScene", [] { return std::make_shared<OptionsScene>(); });
    scenes.registerScene("helpScene", [] { return std::make_shared<HelpScene>(); });
    scenes.registerScene("achievementsListing", [] { return std::make_shared<AchievementsListingScene>(); });
}

} // namespace velmar
