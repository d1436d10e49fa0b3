// The six music streams: loopable modal pieces of at least 60 s with a melody and a beat, 44100 Hz stereo.
#pragma once

#include "tools/assetgen/audioEncode.hpp"

#include <string>

namespace assetgen {

inline constexpr int MUSIC_RATE = 44100;
inline constexpr double MUSIC_MIN_SECONDS = 60;

// The piece of a music name (one of MUSIC_STREAMS); its end leads seamlessly into its start.
AudioBuffer composeMusic(const std::string& name);

}  // namespace assetgen
