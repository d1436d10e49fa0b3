#pragma once
// The parameters the battle hands to the save and load screen ("saveGameScene") when it opens it,
// as a popup from the pause screen or as a scene after the game over, and those every start of play
// hands to the loading screen ("loadingScene"). The screens read them from the scene manager's std::any.

#include <any>
#include <functional>
#include <optional>
#include <string>

namespace velmar {

struct SaveSceneParams {
    std::string type;                          // "save" or "load"
    bool isPopup = false;
    std::optional<std::string> previousScene;  // where "back" leads when not a popup
    std::function<void()> backCallback;        // run when the popup is closed without a load
    std::function<void()> beforeLoad;          // run just before a loaded game is installed
};

struct LoadingParams {
    std::string nextScene;   // "level", "tutorialLevel" or "multiplayerLevel"
    std::any resume;         // handed on to the next scene unchanged
    std::any paramsToPass;   // handed on to the next scene unchanged, as its `params`
};

} // namespace velmar
