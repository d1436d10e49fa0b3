// The played runs the scenario catalogue keeps as replays. Each is played here by the scripted player
// and recorded; the recording fed to a fresh program from its first frame must end in the very state
// the played run ended in. With VELMAR_RECORD_SCENARIOS=1 the recordings are written into the
// catalogue (input.replay, scenario.json, expected.json), so a change of the game's flow re-records them.

#include "tests/support/scriptedPlayer.hpp"

#include "game/foundation/globals.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace velmar::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int framesPerMinute = 60 * 30;
constexpr std::uint32_t recordingSeed = 7;

// The state a replay must reach: the whole dump but for what the wall clock writes (the date and the
// session of the save).
json comparableState(json state) {
    if (state.contains("stats")) {
        state["stats"].erase("date");
        state["stats"].erase("session");
    }
    return state;
}

// What the catalogue checks: the scene, the popup and the stats.
json expectedState(const json& state) {
    return {{"scene", state["scene"]}, {"popup", state["popup"]}, {"stats", state["stats"]}};
}

bool recordingScenarios() {
    const char* value = std::getenv("VELMAR_RECORD_SCENARIOS");
    return value && std::string(value) == "1";
}

void writeJson(const fs::path& file, const json& value) { std::ofstream(file) << value.dump(2) << "\n"; }

struct RecordedRun {
    std::string name;   // the catalogue folder
    std::string about;  // scenario.json's one line
    std::function<bool(ProgramRun&, ScriptedPlayer&)> play;
};

class RecordedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(VELMAR_ASSET_DIR) / "animation_skeleton.json")) GTEST_SKIP() << "no generated assets";
    }
    fs::path dataDir(const std::string& name) const { return fs::path(VELMAR_TEST_BINARY_DIR) / "data" / name; }

    // Plays, records, plays the recording back and compares; writes the catalogue's files when asked.
    void recordAndRepeat(const RecordedRun& recorded) {
        json played;
        std::uint64_t frames = 0;
        engine::ReplayScript script;
        const fs::path replayFile = dataDir(recorded.name + "-recorded") / "input.replay";
        {
            ProgramRun run(dataDir(recorded.name + "-played"), recordingSeed);
            ASSERT_TRUE(run.started()) << run.failure();
            ScriptedPlayer player(run, recordingSeed);
            ASSERT_TRUE(recorded.play(run, player)) << "scene " << run.scene() << ", level " << stats.level;
            EXPECT_EQ(run.errors(), 0u);
            played = comparableState(run.state());
            frames = run.framesRun();
            fs::create_directories(replayFile.parent_path());
            const auto written = run.writeReplay(replayFile, recorded.about + "\nrecorded from a run of the scripted player");
            ASSERT_TRUE(written) << written.error();
        }
        auto loaded = engine::loadReplay(replayFile);
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_EQ(loaded->seed, recordingSeed);
        {
            ProgramRun replayed(dataDir(recorded.name + "-replayed"), std::move(*loaded));
            ASSERT_TRUE(replayed.started()) << replayed.failure();
            replayed.stepFrames(static_cast<int>(frames));
            EXPECT_EQ(replayed.errors(), 0u);
            EXPECT_EQ(comparableState(replayed.state()), played) << "the replay did not repeat the played run";
        }
        if (!recordingScenarios() || HasFailure()) return;
        const fs::path folder = fs::path(VELMAR_SCENARIO_DIR) / recorded.name;
        fs::create_directories(folder);
        fs::copy_file(replayFile, folder / "input.replay", fs::copy_options::overwrite_existing);
        writeJson(folder / "scenario.json",
                  {{"about", recorded.about}, {"frames", frames}, {"seed", recordingSeed}});
        writeJson(folder / "expected.json", expectedState(played));
        std::printf("recorded %s: %llu frames\n", folder.string().c_str(), static_cast<unsigned long long>(frames));
    }
};

TEST_F(RecordedRunTest, ANewGameThroughTheSecondLevelToThePanelRepeatsFromItsReplay) {
    recordAndRepeat({"secondLevelPlayedToThePanel",
                     "a new game from the menu, the second level played by the scripted player until the "
                     "between-levels panel is up",
                     [](ProgramRun& run, ScriptedPlayer& player) {
                         if (!player.startFromMenu("startGame")) return false;
                         player.style.continues = false;
                         const bool panel = player.playUntil([&] { return run.find("levelLibrary") != nullptr; },
                                                             10 * framesPerMinute);
                         if (!panel) return false;
                         player.playUntil([] { return false; }, 30); // the panel settles
                         return stats.level == 3;
                     }});
}

} // namespace
} // namespace velmar::testing
