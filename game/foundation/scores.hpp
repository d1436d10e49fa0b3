#pragma once
// The local score history: the box "scores", the time a game ended (seconds since the epoch) to its score.
// Entries are only added, never removed.

#include <vector>

namespace velmar {

// One entry of the history.
struct ScoreHistoryEntry {
    long long time = 0;
    double score = 0;
};

namespace scores {

// Stores the score under the current time and saves the box; false when the write failed.
bool save(double score);
// The same with the time given (seconds since the epoch); a second score in the same second replaces the first.
bool save(double score, long long epochSeconds);
// Every entry of the history in time order; entries whose key or score is not a number are skipped with an
// ERROR line.
std::vector<ScoreHistoryEntry> load();

} // namespace scores

} // namespace velmar
