#pragma once
// The menu music: "main_menu" on the channel kept in `mainBackgroundMusic`, with the channels up to and
// including it reserved so that no sound takes it. The main menu starts it, every start of play fades
// it out and gives the reservation back, and the options screen switches it on and off.

#include "engine/audio/audio.hpp"

#include <optional>

namespace velmar {

// The channel of the menu music; nothing while the music setting was off at the menu's entry.
extern std::optional<engine::audio::Channel> mainBackgroundMusic;

// The menu's entry: with music on, starts "main_menu" (endless, 2000 ms fade-in) unless the stored
// channel still plays it, and reserves up to its channel; with music off, forgets the channel.
void enterMenuMusic();
// Before a start of play: when a channel is stored, fades it out over `ms` and releases every reserved
// channel. Nothing otherwise.
void fadeMenuMusic(int ms);
// The options screen's music row: on, restarts "main_menu" on the stored channel (500 ms fade-in) when
// it has gone quiet, or on a free one when none is stored; off, fades the stored channel out over 500 ms
// and keeps it.
void applyMenuMusicSetting();

} // namespace velmar
