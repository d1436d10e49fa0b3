// Runs every scenario of the catalogue: the real game program, headless and strict, fed the folder's
// replay, then its dump compared with the folder's expected state.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Turns each catalogue folder that holds a scenario.json into a test of its own. The test builds
// the command line from that JSON, runs the game one or more times in a freshly made work folder,
// and judges the last run by its exit status, its output and its dumped state. The comparison
// covers only the fields that expected.json writes, so a scenario decides how much of the state it
// pins down.
const fs::path catalogue = VELMAR_SCENARIO_DIR;

struct RunResult {
    int status = -1;
    std::string output;
};

RunResult runGame(const std::string& arguments) {
    // Standard error joins the output, so a scenario's "output" texts may come from either stream.
    const std::string command = std::string(VELMAR_GAME_BINARY) + " " + arguments + " 2>&1";
    RunResult result;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) result.output += buffer.data();
    // The pipe is released first, so that the deleter does not close it again.
    result.status = pclose(pipe.release());
    return result;
}

json readJson(const fs::path& file) {
    std::ifstream in(file);
    // A missing file and a malformed one both give a discarded value, which callers detect with
    // is_object() or is_discarded().
    return in ? json::parse(in, nullptr, false) : json(json::value_t::discarded);
}

// Keeps a path with spaces together as one shell argument. The path must not contain a single
// quote itself.
std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Where `actual` differs from `expected` in a field that `expected` writes ("" when nowhere).
std::string difference(const json& expected, const json& actual, const std::string& at = "") {
    // Objects are walked key by key, and keys found only in `actual` are ignored. Anything else,
    // arrays included, must be equal as a whole. With {"stats":{"level":3}} expected and a level
    // of 2, the answer is "stats.level is 2, expected 3".
    if (expected.is_object()) {
        if (!actual.is_object()) return (at.empty() ? "the state" : at) + " is not an object";
        for (const auto& [key, value] : expected.items()) {
            const std::string field = at.empty() ? key : at + "." + key;
            if (!actual.contains(key)) return field + " is missing";
            // The first difference ends the search, so one message names one field.
            if (auto d = difference(value, actual[key], field); !d.empty()) return d;
        }
        return "";
    }
    if (expected != actual) return at + " is " + actual.dump() + ", expected " + expected.dump();
    return "";
}

// A picture at each time of "screenshots" (ms), into the run's folder: the run then draws with the
// software renderer, so its fonts and pictures are really loaded (and really let go at the end).
std::string screenshotArgs(const json& scenario, const fs::path& work) {
    std::string args;
    for (const int ms : scenario.value("screenshots", std::vector<int>{})) {
        // For 1500 this gives --screenshot '<work>/shot-1500.png'@1500, which the shell joins into
        // one argument after the option.
        args += " --screenshot " + quoted(work / ("shot-" + std::to_string(ms) + ".png")) + "@" + std::to_string(ms);
    }
    return args;
}

std::vector<std::string> scenarioNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(catalogue)) {
        if (entry.is_directory() && fs::exists(entry.path() / "scenario.json")) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory iteration has no fixed order; sorting gives the tests the same order on each
    // start.
    std::sort(names.begin(), names.end());
    return names;
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, RunsStrictAndEndsInItsExpectedState) {
    const fs::path folder = catalogue / GetParam();
    const json scenario = readJson(folder / "scenario.json");
    ASSERT_TRUE(scenario.is_object()) << folder / "scenario.json" << " is not a JSON object";
    ASSERT_TRUE(fs::exists(folder / "input.replay")) << folder << " has no input.replay";
    const bool fails = scenario.value("fails", false);
    const fs::path expectedFile = folder / "expected.json";
    // A scenario meant to fail may leave out expected.json, but if the file is there its state is
    // still compared below.
    ASSERT_TRUE(fails || fs::exists(expectedFile)) << folder << " has no expected.json";

    const fs::path work = fs::path(VELMAR_TEST_BINARY_DIR) / ("run-" + GetParam());
    // Cleared once, before the first run, and not between runs.
    fs::remove_all(work);
    fs::create_directories(work / "data");
    if (fs::is_directory(folder / "seed")) fs::copy(folder / "seed", work / "data", fs::copy_options::recursive);
    const fs::path dump = work / "state.json";
    const std::string args = "--headless --strict --frames " + std::to_string(scenario.value("frames", 60)) +
                             " --seed " + std::to_string(scenario.value("seed", 7)) + " --data-dir " +
                             quoted(work / "data") + " --dump-state " + quoted(dump) + " --replay " +
                             quoted(folder / "input.replay") + screenshotArgs(scenario, work);

    RunResult run;
    const int runs = scenario.value("runs", 1);
    // Repeated runs share the data folder, so a later run starts with what the earlier ones stored
    // there. Each run but the last must exit with 0, even when the scenario is marked as failing.
    // `run` keeps only the last result for the checks below.
    for (int i = 0; i < runs; ++i) {
        run = runGame(args);
        if (i + 1 < runs) {
            ASSERT_EQ(run.status, 0) << "run " << i + 1 << " of " << runs << ":\n" << run.output;
        }
    }
    if (fails) {
        EXPECT_NE(run.status, 0) << run.output;
    } else {
        EXPECT_EQ(run.status, 0) << run.output;
    }
    for (const auto& text : scenario.value("output", std::vector<std::string>{})) {
        EXPECT_NE(run.output.find(text), std::string::npos) << "no \"" << text << "\" in:\n" << run.output;
    }
    if (fs::exists(expectedFile)) {
        const json expected = readJson(expectedFile);
        ASSERT_TRUE(expected.is_object()) << expectedFile << " is not a JSON object";
        const json state = readJson(dump);
        ASSERT_FALSE(state.is_discarded()) << "no state was dumped:\n" << run.output;
        EXPECT_EQ(difference(expected, state), "") << run.output;
    }
}

// The folder name becomes part of the test's name, and GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Catalogue, Scenario, ::testing::ValuesIn(scenarioNames()),
                         [](const auto& info) { return info.param; });

} // namespace
