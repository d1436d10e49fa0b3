#pragma once
// A fresh storage database file in a temporary data folder for each test, a restart that reopens the
// same file, and the game's log captured.

#include "game/foundation/log.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/storage/storage.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace velmar::testing {

// Another connection holding the database's write lock: saves fail (after the storage's busy wait).
class WriteLock {
public:
    explicit WriteLock(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) == SQLITE_OK) locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~WriteLock() {
        if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    bool locked() const { return locked_; }

private:
    sqlite3* db_ = nullptr;
    bool locked_ = false;
};

class PersistenceTest : public ::testing::Test {
protected:
    // A held lock fails a save after this short wait, not the game's two seconds.
    static constexpr engine::storage::DatabaseSettings quickLock{.busyTimeoutMs = 20};

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("velmar-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "velmar.db";
        useStorageDatabase(engine::storage::Database::open(file, quickLock));
        VELMAR = {};
    }

    void TearDown() override {
        useStorageDatabase(nullptr);
        VELMAR = {};
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The application ends and starts again: only what reached the file is left.
    void restart() {
        useStorageDatabase(nullptr);
        useStorageDatabase(engine::storage::Database::open(file, quickLock));
    }

    // Whether an ERROR line containing the text was logged.
    bool loggedError(const std::string& text) const {
        for (const auto& line : lines)
            if (line.find(" ERROR ") != std::string::npos && line.find(text) != std::string::npos) return true;
        return false;
    }
    int errorCount() const {
        int n = 0;
        for (const auto& line : lines)
            if (line.find(" ERROR ") != std::string::npos) ++n;
        return n;
    }

    std::filesystem::path folder;
    std::filesystem::path file;
    testsupport::GameLogCapture capture;
    std::vector<std::string>& lines = capture.lines;
};

} // namespace velmar::testing
