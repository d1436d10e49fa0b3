// Every kind of data file, broken: its loader logs one ERROR naming the file, the line and the column
// where the text broke, and goes on with the file's fallback.
#include "game/content/levelsLoader.hpp"
#include "game/content/sheetDescriptions.hpp"
#include "game/foundation/achievements.hpp"
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/settings.hpp"
#include "game/foundation/texts.hpp"
#include "game/foundation/velmar.hpp"

#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Built from a compile-time macro rather than the working directory, so the tests find the
// fixtures wherever they are started.
const std::filesystem::path fixtures = std::filesystem::path(VELMAR_SOURCE_DIR) / "tests/content/dataFiles/fixtures";

// A folder holding copies of the named fixtures only.
std::filesystem::path folderWith(const std::string& name, std::initializer_list<const char*> files) {
    // The folder is emptied first because copy_file, called without options, throws when the
    // target already exists; a second run would otherwise stop here.
    const auto folder = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const char* file : files) std::filesystem::copy_file(fixtures / file, folder / file);
    return folder;
}

// One of the cases loads a broken text file into the program's shared texts, so TearDown loads the
// regular ones again for whatever test runs next in the same process.
class BrokenDataFiles : public ::testing::Test {
protected:
    void TearDown() override { velmar::loadTexts(); }
    // Both pieces must stand in the same line: an ERROR about another file plus a harmless mention
    // of this one does not count.
    bool logged(const std::string& part) const {
        return std::any_of(capture.lines.begin(), capture.lines.end(), [&](const std::string& line) {
            return line.find("ERROR") != std::string::npos && line.find(part) != std::string::npos;
        });
    }
    testsupport::GameLogCapture capture;
};

TEST_F(BrokenDataFiles, EachKindReportsTheLineAndColumnAndFallsBack) {
    // Each entry in where must turn up in an ERROR line. The colon and space at its end pin the
    // column, so "texts.json:3:8: " does not match an error at column 80.
    const struct {
        const char* kind;
        std::function<void()> load;
        std::vector<std::string> where;
    } cases[] = {
        {"texts",
         [] {
             EXPECT_FALSE(velmar::loadTexts(folderWith("texts", {"texts.json"})));
             EXPECT_EQ(velmar::localize("hudScore"), "");
         },
         {"texts.json:3:8: "}},
        {"settings",
         [] { EXPECT_TRUE(velmar::loadSettings(fixtures / "settings.json").scoreService.apiKey.empty()); },
         {"settings.json:3:22: "}},
        {"font table", [] { EXPECT_TRUE(velmar::loadFontTable(fixtures / "fonts.json").empty()); },
         {"fonts.json:3:21: "}},
        {"achievements",
         [] { EXPECT_TRUE(velmar::loadAchievementsList(fixtures / "achievements.json").empty()); },
         {"achievements.json:3:35: "}},
        {"campaign",
         [] {
             // Two files are broken in one load, and both positions are expected below, so the
             // loader has to carry on after the first error.
             const auto campaign =
                 velmar::levelsLoader::load(folderWith("campaign", {"tiers.json", "levels_001-101.json"}));
             // Inside a lambda a failed ASSERT leaves only the lambda, so the log checks of this
             // case still run.
             ASSERT_EQ(campaign.levels.size(), velmar::levelsLoader::levelCount);
             EXPECT_TRUE(campaign.levels.at(1)->enemies.empty());
         },
         {"tiers.json:3:62: ", "levels_001-101.json:3:29: "}},
        {"sheet description",
         [] {
             velmar::setSheetDescriptionFolder(folderWith("sheets", {"animation_broken.json"}));
             EXPECT_EQ(velmar::sheetDescription("animation_broken"), nullptr);
         },
         {"animation_broken.json:4:1: "}},
    };
    for (const auto& c : cases) {
        // Without this, an error logged by an earlier case could satisfy a later one.
        capture.clear();
        c.load();
        std::string all;
        for (const auto& line : capture.lines) all += line + "\n";
        for (const auto& where : c.where) EXPECT_TRUE(logged(where)) << c.kind << ": " << where << "\n" << all;
        // Covers lines of every level, not just the errors: no log line may carry this marker
        // text.
        for (const auto& line : capture.lines) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    }
}

} // namespace
