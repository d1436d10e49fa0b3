#pragma once
// A shop visit: the shop music, which starts with the visit's first hub and plays across the scene
// changes between the hub and the shops, and the end of the visit, the swipe up in the hub.

#include "engine/audio/audio.hpp"

#include <optional>

namespace velmar {

// The shop music's channel while it plays; empty otherwise.
extern std::optional<engine::audio::Channel> shopMusic;

// Starts the looping "shop" music with a 2000 ms fade-in unless it plays already (music off: nothing).
void startShopMusic();

// Ends the visit: the tutorial setting off and saved, the music faded over 1000 ms, rewound and
// forgotten, and the shop flags of `game` left for the level start (backFromShop set).
void endShopVisit();

} // namespace velmar
