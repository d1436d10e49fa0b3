#pragma once
// Registers the menu scenes by name: "promoScene", "mainMenuScene", "optionsScene", "helpScene" and
// "achievementsListing" (the credits panel lives inside the main menu), and the loading screen's stand-in
// while none is registered. In the program it also installs the menu services from the platform services.

#include "engine/scene/sceneManager.hpp"

namespace velmar {

void registerMenuScenes(engine::SceneManager& scenes);

} // namespace velmar
