#pragma once
// The effects map: sixteen effect records and the archer record "hero", built one a step.

#include "game/content/mapBuild.hpp"

#include <string_view>
#include <vector>

namespace velmar {

namespace otherAnimations {

// One effect row: its sequence is named like its key and starts at frame 1.
struct EffectRow {
    std::string_view key;
    int frames;
    double time;
    int loopCount;
};

// The sixteen rows in build order.
const std::vector<EffectRow>& effectRows();

// Builds the record of one effect row now; nullptr for a key without a row.
RecordPtr buildEffect(std::string_view key);

// Starts the build; the callback gets the finished map in step 17 (nominally 800 ms later).
std::shared_ptr<MapBuild> loadAnimations(MapCallback callback);

} // namespace otherAnimations

} // namespace velmar
