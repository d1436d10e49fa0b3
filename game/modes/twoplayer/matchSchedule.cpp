/*
 * Runs two independent chains of one-shot timers once the first stage's wait is over: one raises
 * the stage number, the other calls spawnPair_. A timer's callback arms the next one in its chain,
 * so a single handle per chain is enough for cancel(). The callbacks hold weak pointers, so
 * pending timers do not keep a dropped schedule alive.
 */
#include "game/modes/twoplayer/matchSchedule.hpp"

#include "game/foundation/log.hpp"

namespace velmar::twoplayer {

std::shared_ptr<MatchSchedule> MatchSchedule::create(std::vector<double> stageTimes, std::vector<double> spawns,
                                                     std::function<void()> spawnPair) {
    // The constructor is private, which std::make_shared cannot reach.
    auto schedule = std::shared_ptr<MatchSchedule>(new MatchSchedule());
    schedule->stageTimes_ = std::move(stageTimes);
    schedule->spawns_ = std::move(spawns);
    schedule->spawnPair_ = std::move(spawnPair);
    return schedule;
}

void MatchSchedule::release() {
    if (released_) return;
    released_ = true;
    if (stageTimes_.empty()) {
        log.error("Two-player schedule without stages: no enemy is scheduled");
        return;
    }
    levelTimer_ = tnt.newTimer(stageTimes_.front(), [w = weak()] {
        if (auto self = w.lock()) self->prepareEnemies();
    });
}

void MatchSchedule::prepareEnemies() {
    levelTimer_.reset();
    enemiesSpawned_ = 1;
    armNextLevel();
    if (spawns_.empty()) {
        log.error("Two-player schedule without spawn delays: no pair is scheduled");
        return;
    }
    prepareEnemiesTimer_ = tnt.newTimer(spawns_.front(), [w = weak()] {
        if (auto self = w.lock()) self->spawnPair();
    });
}

// The next stage's wait, while there is a next stage (a single stage never advances).
void MatchSchedule::armNextLevel() {
    // With three stages and currentLevel_ 1 this is index 1, stage 2's wait; at currentLevel_ 3 it
    // is 3 and the chain ends.
    const auto next = static_cast<std::size_t>(currentLevel_); // 0-based index of stage currentLevel + 1
    if (next >= stageTimes_.size()) return;
    nextLevelTimer_ = tnt.newTimer(stageTimes_[next], [w = weak()] {
        if (auto self = w.lock()) self->advanceLevel();
    });
}

void MatchSchedule::advanceLevel() {
    nextLevelTimer_.reset();
    ++currentLevel_;
    armNextLevel();
}

void MatchSchedule::spawnPair() {
    prepareEnemiesTimer_.reset();
    if (spawnPair_) spawnPair_();
    ++enemiesSpawned_;
    // With three delays the first pair follows spawns_[0], the counter becomes 2 and spawns_[1] is
    // armed; after the second pair it is 3, 3 > 3 fails and spawns_[2] goes unused.
    if (static_cast<int>(spawns_.size()) > enemiesSpawned_) {
        prepareEnemiesTimer_ = tnt.newTimer(spawns_[static_cast<std::size_t>(enemiesSpawned_ - 1)], [w = weak()] {
            if (auto self = w.lock()) self->spawnPair();
        });
    }
}

// released_ stays true, so a cancelled schedule cannot be started again with release().
void MatchSchedule::cancel() {
    for (auto* timer : {&levelTimer_, &nextLevelTimer_, &prepareEnemiesTimer_}) {
        if (*timer) (*timer)->cancel();
        timer->reset();
    }
}

} // namespace velmar::twoplayer
