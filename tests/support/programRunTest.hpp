#pragma once
// A fixture for tests that play the real program: each test gets its own run in a data folder of its
// own, is skipped where the generated assets are missing, and fails on any ERROR line its run logged.
// A fixture deriving from it calls ProgramRunTest::SetUp() first and returns when that did not start a
// run (`run` is null), and ends its TearDown with ProgramRunTest::TearDown().

#include "tests/support/programRun.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace velmar::testing {

class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path assets = std::filesystem::path(VELMAR_ASSET_DIR);
        if (!std::filesystem::exists(assets / "animation_skeleton.json")) GTEST_SKIP() << "no generated assets";
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        auto started = std::make_unique<ProgramRun>(std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "data" / test->name());
        ASSERT_TRUE(started->started()) << started->failure();
        run = std::move(started);
    }
    void TearDown() override {
        if (run) {
            EXPECT_EQ(run->errors(), 0u) << "ERROR lines in the run" << errorContext();
        }
        run.reset();
    }
    // Said after the ERROR count when it is not 0 (a seed, say).
    virtual std::string errorContext() const { return {}; }

    std::unique_ptr<ProgramRun> run;
};

} // namespace velmar::testing
