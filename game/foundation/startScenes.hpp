#pragma once
// Stand-ins for the promotion page and the main menu, registered only while the real scenes are not:
// "promoScene" shows the title and goes to "mainMenuScene" on a tap; "mainMenuScene" shows the title
// and the menu's first entries.

#include "engine/input/touch.hpp"
#include "engine/scene/sceneManager.hpp"

namespace velmar {

void registerStartScenes(engine::SceneManager& scenes, engine::TouchManager& touch);

} // namespace velmar
