/*
 * Makes sprite records for the effects and the hero from their animation sheets. The row table
 * drives both ways in: loadAnimations turns each row into a timed step and adds the hero last,
 * while buildEffect makes a single record at once. Both go through addEffect, so an effect gets
 * the same fields either way.
 */
#include "game/content/otherAnimations.hpp"

#include "game/content/animationSheet.hpp"
#include "game/foundation/log.hpp"

namespace velmar::otherAnimations {

const std::vector<EffectRow>& effectRows() {
    // Columns are key, frame count, milliseconds for one pass and loop count. Lightning, for
    // example, shows 8 frames in 400 ms, 50 ms each. The keys view string literals, so copied rows
    // stay valid.
    static const std::vector<EffectRow> rows{
        {"fire", 10, 300, 1},        {"lightning", 8, 400, 1},   {"ice", 20, 600, 1},
        {"missile", 9, 300, 1},      {"fireball", 5, 200, 0},    {"money", 10, 400, 0},
        {"fire_drawing", 7, 300, 0}, {"up_arrow", 9, 400, 0},    {"left_arrow", 9, 400, 0},
        {"gold_arrow", 9, 400, 0},   {"spawn_button", 3, 100, 1}, {"pbar_circle", 16, 100, 1},
        {"portal", 4, 200, 0},       {"pointing_effect", 6, 300, 3}, {"chain_lightning", 6, 300, 5},
        {"hammer", 6, 300, 5},
    };
    return rows;
}

namespace {

void addEffect(AnimationMap& map, const EffectRow& row) {
    log.debug("load other: {} {} {}", row.key, row.frames, row.loopCount);
    const BuiltSheet built = buildAnimationSheet("animation_" + std::string(row.key), row.frames);
    auto record = std::make_shared<SpriteRecord>();
    record->imageSheet = built.sheet;
    record->sequenceData = {SequenceEntry{.name = std::string(row.key),
                                          .start = 1,
                                          .count = static_cast<std::size_t>(row.frames),
                                          .frames = {},
                                          .time = row.time,
                                          .loopCount = row.loopCount,
                                          .sheet = nullptr}};
    record->frames = row.frames;
    // A first frame 100 high gives a frameHeight of 88.
    record->frameHeight = built.firstHeight - 12;
    record->placeholder = built.placeholder;
    map[std::string(row.key)] = std::move(record);
}

void addHero(AnimationMap& map) {
    // Must equal two frames for each name below: 9 names times 2 is 18.
    constexpr int frames = 18;
    const BuiltSheet built = buildAnimationSheet("animation_hero", frames);
    auto record = std::make_shared<SpriteRecord>();
    record->imageSheet = built.sheet;
    const char* names[] = {"hero", "hero-15", "hero-30", "hero-60", "hero-80", "hero15", "hero30", "hero60", "hero80"};
    std::size_t start = 1;
    for (const char* name : names) {
        record->sequenceData.push_back(SequenceEntry{
            .name = name, .start = start, .count = 2, .frames = {}, .time = 25, .loopCount = 1, .sheet = nullptr});
        // Each name takes the next pair, so "hero" starts at 1, "hero-15" at 3 and "hero80" at 17.
        start += 2;
    }
    record->frames = frames;
    record->frameHeight = built.firstHeight - 12;
    record->placeholder = built.placeholder;
    map["hero"] = std::move(record);
}

} // namespace

RecordPtr buildEffect(std::string_view key) {
    for (const EffectRow& row : effectRows()) {
        if (row.key != key) continue;
        AnimationMap map;
        addEffect(map, row);
        // The temporary map holds just this one record; the returned pointer shares ownership, so
        // the record outlives the map.
        return map.begin()->second;
    }
    return nullptr;
}

std::shared_ptr<MapBuild> loadAnimations(MapCallback callback) {
    std::vector<MapBuild::Step> steps;
    for (const EffectRow& row : effectRows()) steps.push_back([row](AnimationMap& map) { addEffect(map, row); });
    steps.push_back(addHero);
    return MapBuild::run(std::move(steps), std::move(callback));
}

} // namespace velmar::otherAnimations
