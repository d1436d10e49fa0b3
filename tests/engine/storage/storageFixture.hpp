#pragma once
// A fresh folder per test, and the storage module's log lines recorded.

#include "engine/storage/storage.hpp"
#include "engine/storage/storageLog.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("velmar-storage-" + std::string(info->name()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "boxes.db";
        engine::log::setEngineAppender([this](const engine::log::Message& m) {
            lines.push_back({m.level, std::string(m.text)});
            return true;
        });
    }
    void TearDown() override {
        engine::log::resetEngineAppender();
        std::filesystem::remove_all(folder);
    }

    int errorCount() const {
        int n = 0;
        for (const auto& line : lines) n += line.level == engine::log::Level::Error;
        return n;
    }

    struct Line {
        engine::log::Level level;
        std::string text;
    };
    std::filesystem::path folder;
    std::filesystem::path file;
    std::vector<Line> lines;
};
