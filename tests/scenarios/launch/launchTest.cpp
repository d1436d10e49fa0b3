// Starts the real game program in ways no replay can set up: without a screen, without its files,
// with its files in a folder given on the command line.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::string output;
};

// Runs the game with the arguments; `environment` is put before the command ("NAME=value ...").
RunResult runGame(const std::string& arguments, const std::string& environment = {}) {
    const std::string command = environment + " " + std::string(VELMAR_GAME_BINARY) + " " + arguments + " 2>&1";
    RunResult result;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) result.output += buffer.data();
    result.status = pclose(pipe.release());
    return result;
}

class LaunchScenario : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = fs::path(VELMAR_TEST_BINARY_DIR) / ("data-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
    }
    nlohmann::json readDump() const {
        std::ifstream in(dataDir / "state.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    std::string args(int frames) const {
        return "--headless --frames " + std::to_string(frames) + " --seed 7 --data-dir " + dataDir.string() +
               " --dump-state " + (dataDir / "state.json").string();
    }
    fs::path dataDir;
};

// The output's lines.
std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(LaunchScenario, WithoutAScreenAndWithoutHeadlessItSaysSoInOneLineAndFails) {
    for (const std::string driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        const RunResult run = runGame("--frames 30 --data-dir " + dataDir.string(), "SDL_VIDEODRIVER=" + driver);
        EXPECT_NE(run.status, 0) << run.output;
        const auto lines = linesOf(run.output);
        ASSERT_EQ(lines.size(), 1u) << run.output;
        EXPECT_NE(lines[0].find("no window can be shown"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
    }
}

TEST_F(LaunchScenario, WithoutItsDataAndAssetsItSaysWhereToLookAndFails) {
    const fs::path empty = dataDir / "empty";
    fs::create_directories(empty);
    fs::create_directories(dataDir / "dataOnly" / "data");
    std::ofstream(dataDir / "dataOnly" / "data" / "settings.json") << "{}";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--resource-dir " + empty.string(), ""},
        {"--resource-dir " + (dataDir / "dataOnly").string(), ""},
        {"", "VELMAR_RESOURCE_DIR=" + empty.string()},
    };
    for (const auto& [option, environment] : cases) {
        SCOPED_TRACE(option + environment);
        const RunResult run = runGame(args(10) + " " + option, environment);
        EXPECT_NE(run.status, 0) << run.output;
        const auto lines = linesOf(run.output);
        ASSERT_EQ(lines.size(), 1u) << run.output;
        EXPECT_NE(lines[0].find("data and assets were not found"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("--resource-dir"), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(dataDir / "state.json"));
    }
}

TEST_F(LaunchScenario, AResourceFolderGivenOnTheCommandLineIsUsed) {
    const fs::path build = fs::path(VELMAR_GAME_BINARY).parent_path().parent_path();
    const RunResult run = runGame(args(20) + " --resource-dir " + build.string(), "VELMAR_RESOURCE_DIR=/nowhere");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find(" ERROR "), std::string::npos) << run.output;
}

} // namespace
