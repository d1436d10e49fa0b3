#pragma once
// The two top tens of the game-over scene as rows: the local one from the score history with this
// game's entry, and the online one from the service's list with the player's own rows marked.

#include "game/foundation/scoreoid.hpp"
#include "game/foundation/scores.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmar {

inline constexpr std::size_t topTenSize = 10;

struct LocalScoreRow {
    double score = 0;
    bool thisGame = false; // this play-through's entry; else an older one ended at `time`
    long long time = 0;
};

// This game's score and every stored entry (the key 0 is never a score), highest first, the first ten.
// Equal scores keep no defined order.
std::vector<LocalScoreRow> localTopTen(double thisScore, const std::vector<ScoreHistoryEntry>& history);

struct OnlineScoreRow {
    double score = 0;
    std::string name; // plain text
    bool own = false;  // the score and the remembered name both match
};

// The service's rows in their order; a row is the player's own when its score equals `score` and its
// name equals `username` (never without a remembered name).
std::vector<OnlineScoreRow> markOnlineRows(const std::vector<OnlineScore>& list, double score,
                                           const std::optional<std::string>& username);

} // namespace velmar
