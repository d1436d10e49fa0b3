// The game's sound effects, synthesised: 22050 Hz mono, peaks normalised.
#pragma once

#include "tools/assetgen/audioEncode.hpp"

#include <string>

namespace assetgen {

inline constexpr int EFFECT_RATE = 22050;

// The effect of a sound name (one of SOUND_EFFECTS); an unknown name gives a short neutral click.
AudioBuffer synthesiseEffect(const std::string& name);

}  // namespace assetgen
