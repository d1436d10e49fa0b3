#pragma once
// The scene "multiplayerGameOverScene" that ends a lost match: each player reads in his own half,
// turned towards him, whether he won or lost, and either half's exit button ends the match for both
// through the controller's exitGame. It shows no scores.

#include "engine/display/displayObject.hpp"

#include <memory>

namespace velmar::twoplayer {

// The scene's group; cancels the players' speed-boost timers.
std::shared_ptr<engine::Group> buildMultiplayerGameOver();

} // namespace velmar::twoplayer
