#pragma once
// The match's schedule after the release: the first stage's wait, then the chain of stage changes
// (each stage begins its own `timeBeforeLevel` after the one before, the last stays) and the chain of
// scheduled enemy pairs (n delays give n - 1 pairs, one pair when n is 1). Every wait is a tnt timer,
// so the match's pause shifts the whole schedule.

#include "game/foundation/tnt.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace velmar::twoplayer {

class MatchSchedule : public std::enable_shared_from_this<MatchSchedule> {
public:
    // `stageTimes[k - 1]` is stage k's timeBeforeLevel; `spawns` the delays between pairs.
    static std::shared_ptr<MatchSchedule> create(std::vector<double> stageTimes, std::vector<double> spawns,
                                                 std::function<void()> spawnPair);

    // Starts the first stage's wait; a second call does nothing.
    void release();
    // Cancels the three timers.
    void cancel();

    // 1-based, never above the number of stages.
    int currentLevel() const { return currentLevel_; }
    // 1-based index of the delay before the next scheduled pair.
    int enemiesSpawned() const { return enemiesSpawned_; }
    bool released() const { return released_; }

private:
    MatchSchedule() = default;
    void prepareEnemies();
    void armNextLevel();
    void advanceLevel();
    void spawnPair();
    std::weak_ptr<MatchSchedule> weak() { return shared_from_this(); }

    std::vector<double> stageTimes_;
    std::vector<double> spawns_;
    std::function<void()> spawnPair_;
    int currentLevel_ = 1;
    int enemiesSpawned_ = 1;
    bool released_ = false;
    std::shared_ptr<ManagedTimer> levelTimer_;
    std::shared_ptr<ManagedTimer> nextLevelTimer_;
    std::shared_ptr<ManagedTimer> prepareEnemiesTimer_;
};

} // namespace velmar::twoplayer
