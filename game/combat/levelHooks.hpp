#pragma once
// Combat's side of the level scene's hooks: the enemies, the fortification and (once they exist
// here) the archers and the spell buttons, made from the combat classes. The program and the tests
// that play real levels call installLevelHooks once.

#include "game/battle/levelHooks.hpp"

namespace velmar::combat {

// The hooks as combat fills them.
LevelHooks levelHooks();
// setLevelHooks(levelHooks()).
void installLevelHooks();

} // namespace velmar::combat
