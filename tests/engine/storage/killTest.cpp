// A child process saves a box in a loop and is killed with SIGKILL at random moments; every reopen must
// find the last completed save whole.

#include "tests/engine/storage/storageFixture.hpp"
#include "tests/support/killedWriter.hpp"

#include <unistd.h>

using engine::storage::Database;
using engine::storage::Value;

namespace {

constexpr int KEYS = 8;

// Runs in the child: continues counting from what is stored; after each completed save it reports the
// counter on the pipe. Never returns.
[[noreturn]] void saveForever(const std::filesystem::path& file, int reportFd) {
    auto db = Database::open(file);
    auto box = db->box("saveGame1");
    double counter = 0.0;
    if (const auto stored = box->retrieve("counter"); stored && std::holds_alternative<double>(*stored))
        counter = std::get<double>(*stored);
    for (;;) {
        counter += 1.0;
        box->store("counter", counter);
        for (int k = 0; k < KEYS; ++k) box->store("number" + std::to_string(k), counter * 10 + k);
        box->store("text", std::to_string(static_cast<long long>(counter)));
        box->store("odd", static_cast<long long>(counter) % 2 == 1);
        box->store(static_cast<int>(counter) % 50, counter); // keys come and go
        if (!box->save()) _exit(3);
        const long long report = static_cast<long long>(counter);
        if (write(reportFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(4);
    }
}

// The counter of a whole save, or a failure describing what disagrees.
::testing::AssertionResult wholeSave(Database& db, long long& counter) {
    auto box = db.box("saveGame1");
    const auto stored = box->retrieve("counter");
    if (!stored) {
        counter = 0;
        return box->items().empty() ? ::testing::AssertionSuccess()
                                    : ::testing::AssertionFailure() << "items without a counter";
    }
    if (!std::holds_alternative<double>(*stored)) return ::testing::AssertionFailure() << "counter is no number";
    const double c = std::get<double>(*stored);
    counter = static_cast<long long>(c);
    for (int k = 0; k < KEYS; ++k) {
        if (box->retrieve("number" + std::to_string(k)) != Value(c * 10 + k))
            return ::testing::AssertionFailure() << "number" << k << " disagrees with counter " << c;
    }
    if (box->retrieve("text") != Value(std::to_string(counter)))
        return ::testing::AssertionFailure() << "text disagrees with counter " << c;
    if (box->retrieve("odd") != Value(counter % 2 == 1))
        return ::testing::AssertionFailure() << "odd disagrees with counter " << c;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(StorageTest, ASaveKilledAtAnyMomentLeavesTheLastCompletedSaveWhole) {
    std::mt19937 random(std::random_device{}());
    long long previous = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        long long lastReported = previous;
        ASSERT_TRUE(velmar::testing::killMidWrite([&](int fd) { saveForever(file, fd); }, random,
                                                  velmar::testing::KillPlan{12, 200000}, lastReported));

        auto db = Database::open(file);
        ASSERT_FALSE(db->setAside().has_value());
        ASSERT_FALSE(db->isInMemory());
        long long counter = 0;
        ASSERT_TRUE(wholeSave(*db, counter));
        EXPECT_GE(counter, lastReported);     // nothing completed was lost
        EXPECT_LE(counter, lastReported + 1); // at most the save in flight also made it
        EXPECT_GE(counter, previous);         // never backwards
        previous = counter;
    }
    EXPECT_EQ(errorCount(), 0);
}
