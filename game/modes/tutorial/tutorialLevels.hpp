#pragma once
// The tutorial's lesson data (module `tutorialLevels`): one level holding only the five skeletons the
// exercises send, each enemy without resistances of its own given the default table of its kind
// (one table per kind, shared by every definition of that kind). Rebuilt for every tutorial.

#include "game/content/levelData.hpp"

#include <string_view>

namespace velmar {

extern LevelList TUTORIAL_LEVELS;

namespace tutorialLevels {

// The default resistances of an enemy kind (neutral for a kind without a row).
ResistancesPtr defaultResistances(std::string_view kind);
// A fresh lesson list.
LevelList build();
// Replaces TUTORIAL_LEVELS with a fresh list.
void run();

} // namespace tutorialLevels
} // namespace velmar
