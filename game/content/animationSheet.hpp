#pragma once
// Building one animation sheet from its description module, with the name sort and the checks
// that keep a packaging fault visible and harmless: a missing description or picture, or a sheet
// with fewer frames than its sequences address, gives an ERROR line and a magenta stand-in.

#include "engine/display/imageSheet.hpp"

#include <memory>
#include <string_view>

namespace velmar {

struct BuiltSheet {
    std::shared_ptr<const engine::ImageSheet> sheet;
    // The first frame as the records read it: its untrimmed size and its trimmed height.
    double firstFullWidth = 0;
    double firstFullHeight = 0;
    double firstHeight = 0;
    bool placeholder = false;
};

// Builds the sheet of `module` (picture "<module>.png") holding at least `requiredFrames` frames;
// `sortByName` sorts the shared description in place first.
BuiltSheet buildAnimationSheet(std::string_view module, int requiredFrames, bool sortByName = true);

} // namespace velmar
