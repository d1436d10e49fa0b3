/*
 * Queues one step per arrow kind and hands the list to MapBuild. Each step builds that kind's
 * sheet and stores a record with a single sequence in the map, under the same key that names the
 * sequence.
 */
#include "game/content/arrowAnimations.hpp"

#include "game/content/animationSheet.hpp"
#include "game/foundation/log.hpp"

namespace velmar::arrowAnimations {

std::shared_ptr<MapBuild> loadAnimations(MapCallback callback) {
    struct Row {
        const char* key;
        int frames;
        double time;
    };
    static const Row rows[] = {{"regular_arrow", 1, 200},
                               {"ice_arrow", 5, 300},
                               {"lightning_arrow", 3, 200},
                               {"poison_arrow", 7, 400},
                               {"fire_arrow", 3, 200}};
    std::vector<MapBuild::Step> steps;
    for (const Row& row : rows) {
        // The row is captured by value, so a step that runs after this function has returned still
        // has its own copy.
        steps.push_back([row](AnimationMap& map) {
            log.debug("load arrows: {}", row.key);
            // The sheet name is the key with a prefix: "ice_arrow" asks for "animation_ice_arrow"
            // with 5 frames.
            const BuiltSheet built = buildAnimationSheet(std::string("animation_") + row.key, row.frames);
            auto record = std::make_shared<SpriteRecord>();
            record->imageSheet = built.sheet;
            // `frames` stays empty because the sequence is a plain range, for ice_arrow frames 1
            // to 5.
            record->sequenceData = {SequenceEntry{.name = row.key,
                                                  .start = 1,
                                                  .count = static_cast<std::size_t>(row.frames),
                                                  .frames = {},
                                                  .time = row.time,
                                                  .loopCount = 0,
                                                  .sheet = nullptr}};
            record->placeholder = built.placeholder;
            map[row.key] = std::move(record);
        });
    }
    return MapBuild::run(std::move(steps), std::move(callback));
}

} // namespace velmar::arrowAnimations
