// A child process writes save slots with their statistics restore points in a loop and is killed with
// SIGKILL at random moments; after every kill each slot and its restore point must agree.

#include "game/foundation/saveGame.hpp"
#include "game/foundation/statistics.hpp"

#include "tests/foundation/persistenceFixture.hpp"
#include "tests/support/killedWriter.hpp"

#include <gtest/gtest.h>

#include <random>
#include <unistd.h>

namespace {

using engine::storage::Database;
using engine::storage::Value;

class SaveKillTest : public velmar::testing::PersistenceTest {};

// Runs in the child: each round counts on, puts the count into the statistics and the record, and saves
// slot 1 (the automatic save) or slot 2 with it. Reports the count after each completed save. Never returns.
[[noreturn]] void saveForever(const std::filesystem::path& file, long long from, int reportFd) {
    velmar::useStorageDatabase(Database::open(file));
    velmar::log.setAppender([](const engine::log::Message&) { return true; });
    long long counter = from;
    for (;;) {
        ++counter;
        for (const auto& name : velmar::statisticsCounters())
            velmar::statistics.store(name, static_cast<double>(counter));
        velmar::Stats record;
        record.level = 2 + static_cast<int>(counter % 99);
        record.score = counter;
        record.date = std::to_string(counter);
        const bool saved = counter % 2 == 0 ? velmar::saveGame::autoSave(record) : velmar::saveGame::save(2, record);
        if (!saved) _exit(3);
        if (write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) _exit(4);
    }
}

// The count held by slot n, after checking that its restore point holds the same count in every counter;
// 0 for a slot never written (which must have no restore point).
::testing::AssertionResult slotAgrees(Database& db, int slot, long long& count) {
    auto box = db.box(velmar::saveSlotBoxName(slot));
    auto stats = db.box("statistics");
    const auto score = box->retrieve("score");
    if (!score) {
        count = 0;
        return stats->hasRestorePoint(slot) ? ::testing::AssertionFailure() << "a restore point without its slot"
                                            : ::testing::AssertionSuccess();
    }
    count = static_cast<long long>(std::get<double>(*score));
    if (box->retrieve("date") != Value(std::to_string(count)))
        return ::testing::AssertionFailure() << "slot " << slot << " is not whole";
    if (!stats->hasRestorePoint(slot)) return ::testing::AssertionFailure() << "slot " << slot << " lost its restore point";
    if (!stats->restore(slot)) return ::testing::AssertionFailure() << "restore point " << slot << " unreadable";
    for (const auto& name : velmar::statisticsCounters()) {
        if (stats->retrieve(name) != Value(static_cast<double>(count)))
            return ::testing::AssertionFailure() << "slot " << slot << " holds " << count << " but its restore point's "
                                                 << name << " disagrees";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(SaveKillTest, ASlotAndItsRestorePointAreBothOldOrBothNewAfterAKill) {
    velmar::useStorageDatabase(nullptr); // the child opens the file on its own
    std::mt19937 random(std::random_device{}());
    long long previous = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        long long lastReported = previous;
        ASSERT_TRUE(velmar::testing::killMidWrite([&](int fd) { saveForever(file, previous, fd); }, random,
                                                  velmar::testing::KillPlan{8, 400000}, lastReported));

        auto db = Database::open(file);
        ASSERT_FALSE(db->setAside().has_value());
        long long first = 0;
        long long second = 0;
        ASSERT_TRUE(slotAgrees(*db, 1, first));
        ASSERT_TRUE(slotAgrees(*db, 2, second));
        const long long newest = std::max(first, second);
        EXPECT_GE(newest, lastReported);     // nothing completed was lost
        EXPECT_LE(newest, lastReported + 1); // at most the save in flight also made it
        previous = newest;
    }
}

} // namespace
