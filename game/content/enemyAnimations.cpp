/*
 * Turns the fixed tables of enemy kinds into sprite records, one build step per kind. For a listed
 * kind, buildKind builds its sheets, ties each sequence to the sheet it plays and copies the
 * kind's values into the record. The dark boss has no table row and takes a path of its own
 * through buildDarkBoss. Projectile records come from the effects map, so that map should be
 * filled before the steps run.
 */
#include "game/content/enemyAnimations.hpp"

#include "game/content/animationSheet.hpp"
#include "game/content/otherAnimations.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

#include <map>

namespace velmar::enemyAnimations {

namespace {

SequenceEntry toEntry(const KindSequence& s, std::shared_ptr<const engine::ImageSheet> sheet) {
    SequenceEntry e;
    e.name = s.name;
    // A sequence is either a range or a list. A non-empty list wins, and `start` and `count` then
    // keep their defaults.
    if (s.frames.empty()) {
        e.start = static_cast<std::size_t>(s.start);
        e.count = static_cast<std::size_t>(s.count);
    } else {
        e.frames.assign(s.frames.begin(), s.frames.end());
    }
    e.time = s.time;
    e.loopCount = s.loopCount;
    e.sheet = std::move(sheet);
    return e;
}

// The projectile record of a ranged kind; a stand-in built from the effect row when the effects
// map lacks it, so that a projectile always has a picture.
RecordPtr projectileRecord(const std::string& key, const AnimationMapPtr& otherAnimations) {
    if (RecordPtr record = findRecord(otherAnimations, key)) return record;
    log.error("Animation {}: the effects map has no record, built on its own", key);
    return otherAnimations::buildEffect(key);
}

} // namespace

RecordPtr buildKind(const EnemyKind& kind, const AnimationMapPtr& otherAnimations) {
    log.debug("Loading {} animation", kind.name);
    if (kind.multisprite) log.debug("Multisprite loading");

    // Keyed by sheet name, so sequences that share a sheet share one build. Every name used by
    // kindSequences must also come from kindSheetNames, or the `at` calls below throw.
    std::map<std::string, BuiltSheet> sheets;
    for (const std::string& module : kindSheetNames(kind))
        sheets[module] = buildAnimationSheet(module, kindSheetFrames(kind, module));
    const BuiltSheet& plain = sheets.at(kindSheetName(kind));

    auto record = std::make_shared<SpriteRecord>();
    record->imageSheet = plain.sheet;
    for (const KindSequence& s : kindSequences(kind)) record->sequenceData.push_back(toEntry(s, sheets.at(s.sheet).sheet));
    record->width = kind.width;
    record->pBarPos = kind.pBarPos;
    record->hitFrame = kind.hitFrame;
    record->speed = kind.speed;
    record->rect = kind.rect;
    record->movementTime = kind.movementTime;
    record->sortPoint = kind.sortPoint;
    record->w = plain.firstFullWidth;
    record->h = plain.firstFullHeight;
    // Without a positive range the record gets neither a range nor a projectile. The creature has
    // a range of 400 but names no projectile, so only its range is set, scaled by the height
    // multiplier.
    if (kind.range && *kind.range > 0) {
        record->range = *kind.range * VELMAR.heightMultiplier;
        if (kind.rangedAttackAnimation) record->attackAnimation = projectileRecord(*kind.rangedAttackAnimation, otherAnimations);
    }
    // One placeholder among the sheets is enough to mark the whole record.
    for (const auto& [module, built] : sheets) record->placeholder = record->placeholder || built.placeholder;
    return record;
}

RecordPtr buildDarkBoss() {
    log.debug("Loading {} animation", "dark_boss");
    const BuiltSheet built = buildAnimationSheet("animation_dark_boss", darkBossFrames, false);
    const DarkBossValues& boss = darkBossValues();
    auto record = std::make_shared<SpriteRecord>();
    record->imageSheet = built.sheet;
    // The boss has a single sheet, already held in `imageSheet`, so its sequences name none of
    // their own.
    for (const KindSequence& s : darkBossSequences()) record->sequenceData.push_back(toEntry(s, nullptr));
    record->width = boss.width;
    record->pBarPos = boss.pBarPos;
    record->hitFrame = boss.hitFrame;
    record->speed = boss.speed;
    record->rect = boss.rect;
    record->movementTime = boss.movementTime;
    record->sortPoint = boss.sortPoint;
    record->w = built.firstFullWidth;
    record->h = built.firstFullHeight;
    record->range = boss.range;
    record->placeholder = built.placeholder;
    return record;
}

std::shared_ptr<MapBuild> loadAnimations(MapCallback callback, AnimationMapPtr otherAnimations) {
    std::vector<MapBuild::Step> steps;
    for (const EnemyKind& kind : enemyKinds()) {
        // Capturing `kind` by reference works because enemyKinds returns a static vector that
        // outlives the steps. The effects map pointer is copied, since the parameter is gone once
        // this function returns.
        steps.push_back([&kind, otherAnimations](AnimationMap& map) { map[kind.name] = buildKind(kind, otherAnimations); });
    }
    steps.push_back([](AnimationMap& map) { map["dark_boss"] = buildDarkBoss(); });
    steps.push_back(nullptr); // step 10 only calls back
    return MapBuild::run(std::move(steps), std::move(callback));
}

} // namespace velmar::enemyAnimations
