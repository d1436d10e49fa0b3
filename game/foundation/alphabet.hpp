#pragma once
// alphabet: texts set in the bitmap font, one glyph sprite (VELMAR.font) per character.

#include "engine/display/displayObject.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::alphabet {

struct TextParams {
    std::string text;
    float x = 0;
    float y = 0;
    float scaleX = 1;
    float scaleY = 1;
};

// The characters of a UTF-8 text, each a whole encoded character. A byte that does not start a
// well-formed character (a stray continuation byte, an overlong or cut-off sequence) becomes "!" with
// an ERROR line; nothing past the end of the text is read.
std::vector<std::string> characters(std::string_view text);

// A group of glyphs: words split at single spaces (empty words kept), each glyph placed by its left
// middle at the pen, the pen moving by the glyph's scaled width, and 10 units (unscaled) after every
// word. The group's origin is then moved to the middle of its glyphs, which stay where they are.
std::shared_ptr<engine::Group> newText(const TextParams& params);

} // namespace velmar::alphabet
