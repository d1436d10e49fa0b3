// The game's one palette: element colours shared by arrows, spells, buttons and particles, and the
// materials of the interface (wood, stone, gold, parchment).
#pragma once

#include "tools/assetgen/canvas.hpp"

namespace assetgen::palette {

inline const Rgba INK = hex(0x1b1410);           // outlines
inline const Rgba SHADOW = hex(0x000000, 0.35);

// Elements.
inline const Rgba FIRE = hex(0xff5a1f);
inline const Rgba FIRE_CORE = hex(0xffd35a);
inline const Rgba FIRE_DARK = hex(0xb3200c);
inline const Rgba ICE = hex(0xa8ecff);
inline const Rgba ICE_CORE = hex(0xf2fdff);
inline const Rgba ICE_DARK = hex(0x3f8fc4);
inline const Rgba LIGHTNING = hex(0xfff6b0);
inline const Rgba LIGHTNING_CORE = hex(0xffffff);
inline const Rgba LIGHTNING_VIOLET = hex(0x9d6bff);
inline const Rgba POISON = hex(0x5fe03a);
inline const Rgba POISON_CORE = hex(0xd2ff8a);
inline const Rgba POISON_DARK = hex(0x2a7a1c);

// Materials.
inline const Rgba WOOD = hex(0x8a5a32);
inline const Rgba WOOD_LIGHT = hex(0xb07a46);
inline const Rgba WOOD_DARK = hex(0x4e3019);
inline const Rgba STONE = hex(0x8d8a84);
inline const Rgba STONE_LIGHT = hex(0xb9b5ac);
inline const Rgba STONE_DARK = hex(0x4f4c48);
inline const Rgba GOLD = hex(0xe9b73d);
inline const Rgba GOLD_LIGHT = hex(0xfff0a0);
inline const Rgba GOLD_DARK = hex(0x8a5a12);
inline const Rgba PARCHMENT = hex(0xecd9a8);
inline const Rgba PARCHMENT_DARK = hex(0xb89a60);
inline const Rgba STEEL = hex(0xa7b0ba);
inline const Rgba STEEL_LIGHT = hex(0xe4ebf2);
inline const Rgba STEEL_DARK = hex(0x4d5660);
inline const Rgba BLOOD = hex(0x9e1b1b);
inline const Rgba GRASS = hex(0x5d8a3a);
inline const Rgba GRASS_DARK = hex(0x3b5e25);
inline const Rgba ROYAL = hex(0x2d4f9e);   // the defenders' blue
inline const Rgba ARCANE = hex(0x6a3fb5);  // the magic shop's violet

}  // namespace assetgen::palette
