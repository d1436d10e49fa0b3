/*
 * Turns a fixed table of four fortifications into build steps, each of which makes one sheet and
 * stores its record in the map under the row's key.
 */
#include "game/content/obstacleAnimations.hpp"

#include "game/content/animationSheet.hpp"
#include "game/foundation/log.hpp"

namespace velmar::obstacleAnimations {

std::shared_ptr<MapBuild> loadAnimations(MapCallback callback) {
    struct Row {
        const char* key;
        bool shadow;
    };
    static const Row rows[] = {{"wall", true}, {"wall_with_damage", true}, {"fence", false}, {"entanglement", false}};
    std::vector<MapBuild::Step> steps;
    for (const Row& row : rows) {
        // The row is copied into the step, since later steps run after this function has returned.
        steps.push_back([row](AnimationMap& map) {
            log.debug("Loading {} animation", row.key);
            constexpr int stages = 4;
            const BuiltSheet built = buildAnimationSheet(std::string("animation_") + row.key, stages);
            auto record = std::make_shared<SpriteRecord>();
            record->imageSheet = built.sheet;
            // One sequence covers frames 1 to 4, the same count the sheet was built with.
            record->sequenceData = {SequenceEntry{
                .name = "obstacle", .start = 1, .count = stages, .frames = {}, .time = 100, .loopCount = 0, .sheet = nullptr}};
            // For "wall" this gives "wall_shadow.png"; rows without a shadow leave the optional
            // empty.
            if (row.shadow) record->shadow = std::string(row.key) + "_shadow.png";
            record->placeholder = built.placeholder;
            map[row.key] = std::move(record);
        });
    }
    return MapBuild::run(std::move(steps), std::move(callback));
}

} // namespace velmar::obstacleAnimations
