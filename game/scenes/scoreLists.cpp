/*
 * Builds display rows from score data, without drawing or storing anything.
 */
#include "game/scenes/scoreLists.hpp"

#include <algorithm>

namespace velmar {

std::vector<LocalScoreRow> localTopTen(double thisScore, const std::vector<ScoreHistoryEntry>& history) {
    std::vector<LocalScoreRow> rows;
    rows.push_back({thisScore, true, 0});
    for (const auto& entry : history) {
        if (entry.time == 0) continue;
        rows.push_back({entry.score, false, entry.time});
    }
    // This game was added first and the sort is stable, so it stands before older entries with an
    // equal score and wins a tie for tenth place.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LocalScoreRow& a, const LocalScoreRow& b) { return a.score > b.score; });
    // Cut after sorting, so the lowest scores go, possibly this game's own.
    if (rows.size() > topTenSize) rows.resize(topTenSize);
    return rows;
}

std::vector<OnlineScoreRow> markOnlineRows(const std::vector<OnlineScore>& list, double score,
                                           const std::optional<std::string>& username) {
    std::vector<OnlineScoreRow> rows;
    rows.reserve(list.size());
    for (const auto& entry : list) {
        const bool own = username && !username->empty() && entry.score == score && entry.username == *username;
        rows.push_back({entry.score, entry.username, own});
    }
    return rows;
}

} // namespace velmar
