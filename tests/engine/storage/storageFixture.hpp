/*
 * Gives each storage test a database path inside its own temporary folder, made before the test
 * body and deleted after it, and counts the errors logged meanwhile.
 */
#pragma once
// A fresh folder per test, and the storage module's log lines recorded.

#include "engine/storage/storage.hpp"
#include "engine/storage/storageLog.hpp"
#include "tests/support/logCapture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps runs of the same test apart when they share the temporary
        // folder.
        folder = std::filesystem::temp_directory_path() /
                 ("velmar-storage-" + std::string(info->name()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Only the path is set here; no file exists until a test makes one.
        file = folder / "boxes.db";
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
    }

    int errorCount() const { return capture.count(engine::log::Level::Error); }

    std::filesystem::path folder;
    std::filesystem::path file;
    testsupport::EngineLogCapture capture;
    std::vector<testsupport::LoggedMessage>& lines = capture.messages;
};
