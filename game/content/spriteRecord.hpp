#pragma once
// The loaded animated things: a sprite record holds its built image sheet and its sequences, plus
// the extras of its map (effects: frames and frameHeight; fortifications: shadow; enemy kinds:
// their combat figures). The four animation maps are maps from key to record.

#include "engine/display/imageSheet.hpp"
#include "engine/display/sprite.hpp"
#include "game/content/enemyKinds.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

// One named sequence: a frame range (start, count) or a frame list, the time of one pass, the
// loop count (0: until changed) and, for the enemy kinds, the sheet it plays from.
using SequenceEntry = engine::SpriteSequence;

struct SpriteRecord {
    std::shared_ptr<const engine::ImageSheet> imageSheet;
    std::vector<SequenceEntry> sequenceData; // the first is a new sprite's current sequence

    // Effects map.
    int frames = 0;
    double frameHeight = 0; // trimmed height of the sheet's first frame, minus 12

    // Fortification map: the shadow picture ("wall_shadow.png"), for the walls only.
    std::optional<std::string> shadow;

    // Enemy map.
    double width = 0;
    double pBarPos = 0;
    int hitFrame = 0;
    double speed = 0;
    std::vector<HitRect> rect;
    double movementTime = 0;
    double sortPoint = 0;
    double w = 0; // untrimmed size of the plain sheet's first frame
    double h = 0;
    double range = 0; // 0: melee
    std::shared_ptr<const SpriteRecord> attackAnimation; // the thrown projectile, ranged kinds only

    // Built from a stand-in after a packaging fault (missing description or picture, too few frames).
    bool placeholder = false;
};

using RecordPtr = std::shared_ptr<const SpriteRecord>;
using AnimationMap = std::map<std::string, RecordPtr, std::less<>>;
using AnimationMapPtr = std::shared_ptr<const AnimationMap>;
using MapCallback = std::function<void(AnimationMapPtr)>;

// The record of a key, or nullptr.
RecordPtr findRecord(const AnimationMapPtr& map, std::string_view key);

} // namespace velmar
