#pragma once
// The Power Spells' nova: an effect record's sprite three times its size in the middle of the screen
// (10 units right of the centre), in `spellEffectAir` of `game`, played once with its fly-by sound and
// its hit sound at the end.

#include "engine/display/sprite.hpp"

#include <memory>
#include <string_view>

namespace velmar {

// Null (ERROR line) without the record or an animator.
std::shared_ptr<engine::Sprite> startNova(std::string_view record);

} // namespace velmar
