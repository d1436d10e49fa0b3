/*
 * Keeps the score history in one storage box, each score under the epoch second of its saving.
 * save writes its entry through at once; load turns the pairs back into entries, oldest first, and
 * leaves out damaged ones.
 */
#include "game/foundation/scores.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace velmar::scores {

namespace {

constexpr const char* boxName = "scores";
// Just under the largest long long, about 9.22e18, so the cast in load stays in range.
constexpr double maxEpochSeconds = 9.0e18;

long long nowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

bool save(double score) { return save(score, nowSeconds()); }

bool save(double score, long long epochSeconds) {
    const auto box = openBox(boxName);
    // Scores saved within the same second share one key.
    box->store(engine::storage::Key(epochSeconds), score);
    if (box->save()) return true;
    log.error("Could not save the score history");
    return false;
}

std::vector<ScoreHistoryEntry> load() {
    std::vector<ScoreHistoryEntry> entries;
    for (const auto& [key, value] : openBox(boxName)->items()) {
        // The range test below is negated so that NaN, which fails every comparison, is refused
        // too.
        const auto time = numberOf(engine::storage::Value(key));
        const auto score = numberOf(value);
        // A damaged key may hold any number: only a time in seconds that a long long holds is one.
        if (!time || !score || !(std::fabs(*time) <= maxEpochSeconds)) {
            log.error("Skipping a damaged entry of the score history (key \"{}\")", key);
            continue;
        }
        entries.push_back({static_cast<long long>(*time), *score});
    }
    // The box's own order is not relied on.
    std::sort(entries.begin(), entries.end(),
              [](const ScoreHistoryEntry& a, const ScoreHistoryEntry& b) { return a.time < b.time; });
    return entries;
}

} // namespace velmar::scores
