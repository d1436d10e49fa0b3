// The enemy kinds' sprite frames, posed by frame index: walk cycles, attacks with a wind-up and a strike at
// the kind's hit frame, deaths that collapse, in the plain, burning, frosted and poisoned looks, and the
// frozen pose. The dark boss has its own sequences.
#pragma once

#include "tools/assetgen/catalogue.hpp"
#include "tools/assetgen/sheetBuilder.hpp"

#include <string_view>

namespace assetgen {

// variant: "bare", "fire", "ice", "poison" or "freeze"; animation: "attack", "death", "movement", "freeze";
// index counts from 0 within the animation of `count` frames.
Painter enemyFramePainter(const EnemyKind& kind, std::string_view variant, std::string_view animation, int index,
                          int count);

// sequence: a block of DARK_BOSS_BLOCKS; index counts from 0 within it.
Painter darkBossPainter(std::string_view sequence, int index, int count);

// A portrait of a kind ("skeleton" ... "dark_boss", also "hero", "armory", "magic_shop") in a w x h box.
void drawPortrait(cairo_t* cr, std::string_view who, double w, double h);

}  // namespace assetgen
