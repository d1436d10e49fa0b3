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

// Launches the game binary through the shell, gathers its output and exit status, and checks both
// runs that must fail with one line and runs that must succeed. The fixture empties a folder named
// after the running test, and its helpers point the game's data and state dump there. The tests
// then judge a run by its status, its output lines and the files it left or did not leave on disk.
struct RunResult {
    int status = -1;
    std::string output;
};

// Runs the game with the arguments; `environment` is put before the command ("NAME=value ...").
RunResult runGame(const std::string& arguments, const std::string& environment = {}) {
    // The environment stands first, so the shell sets it for this one command. Standard error is
    // merged into the pipe, so the tests' line counts include error output.
    const std::string command = environment + " " + std::string(VELMAR_GAME_BINARY) + " " + arguments + " 2>&1";
    RunResult result;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    // Without a pipe the status stays -1 and the output empty, so a test that expects exactly one
    // line still fails.
    if (!pipe) return result;
    // A line longer than 4095 characters arrives in several pieces, which the appending joins
    // again.
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) result.output += buffer.data();
    // release() gives up ownership, so the deleter does not close the pipe a second time. The
    // result is a wait status and not the bare exit code (exit code 1 reads as 256 on Linux),
    // hence the tests compare it only with 0.
    result.status = pclose(pipe.release());
    return result;
}

class LaunchScenario : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = fs::path(VELMAR_TEST_BINARY_DIR) / ("data-" + std::string(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an earlier run go first, or an old state.json could be taken for this run's
        // dump.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
    }
    nlohmann::json readDump() const {
        std::ifstream in(dataDir / "state.json");
        // With exceptions turned off, a missing or malformed dump comes back as a discarded value.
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
    // A closing newline adds no empty entry: "a\n" gives one line, and empty output gives none.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(LaunchScenario, WithoutAScreenAndWithoutHeadlessItSaysSoInOneLineAndFails) {
    for (const std::string driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        // args() is not used here, because it passes --headless and would remove the very
        // condition under test.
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
    // This folder has settings but no assets, so a half-filled folder must be refused just like an
    // empty one.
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
        // The run has to fail before it dumps a state.
        EXPECT_FALSE(fs::exists(dataDir / "state.json"));
    }
}

TEST_F(LaunchScenario, AResourceFolderGivenOnTheCommandLineIsUsed) {
    // Two steps up from the binary: build/bin/game would give build.
    const fs::path build = fs::path(VELMAR_GAME_BINARY).parent_path().parent_path();
    // The variable names a different folder, so a run that followed it instead of the option would
    // not get the build's files.
    const RunResult run = runGame(args(20) + " --resource-dir " + build.string(), "VELMAR_RESOURCE_DIR=/nowhere");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find(" ERROR "), std::string::npos) << run.output;
}

// Every file under `folder`, as paths relative to it.
std::vector<std::string> filesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    // Iterating over a missing folder would throw, so it counts as one without files.
    if (!fs::exists(folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    }
    return files;
}

TEST_F(LaunchScenario, AReplayWithoutADataFolderLeavesThePlayersStoredDataAlone) {
    const fs::path home = dataDir / "home";
    const fs::path temporary = dataDir / "tmp";
    fs::create_directories(home);
    fs::create_directories(temporary);
    const fs::path replay = dataDir / "input.replay";
    // Past the promotion page into the main menu: enough for the run to store what it stores.
    std::ofstream(replay) << "0 seed 7\n1500 touch began 1 300 20\n1550 touch ended 1 300 20\n";
    const std::string environment = "XDG_DATA_HOME=" + home.string() + " TMPDIR=" + temporary.string();
    const std::string dump = " --dump-state " + (dataDir / "state.json").string();

    // args() would pass --data-dir, and its absence is the case tested here.
    const RunResult replayed = runGame("--headless --strict --frames 120 --replay " + replay.string() + dump, environment);
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_EQ(readDump()["scene"], "mainMenuScene") << replayed.output;
    EXPECT_EQ(filesUnder(home), std::vector<std::string>{}) << "the replay wrote into the player's folder";
    EXPECT_EQ(filesUnder(temporary), std::vector<std::string>{}) << "the replay's own folder was left behind";

    // The same run without the replay stores into the player's folder.
    const RunResult played = runGame("--headless --strict --frames 120 --seed 7" + dump, environment);
    EXPECT_EQ(played.status, 0) << played.output;
    // This gives the empty home folder above its meaning: a run of the same length does store
    // there when no replay is given.
    EXPECT_FALSE(filesUnder(home).empty());
}

} // namespace
