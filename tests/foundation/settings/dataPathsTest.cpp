// Paths named in data files stay inside the game's folders; a path that names a folder, leaves the
// data folder or holds a NUL is an ERROR naming the file and field, and never stops the program.
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/settings.hpp"
#include "game/foundation/texts.hpp"

#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Fixtures are read from the source tree, while the folder that a test builds for itself goes into
// the binary directory.
const std::filesystem::path fixtures = std::filesystem::path(VELMAR_SOURCE_DIR) / "tests/foundation/settings/fixtures";

class DataPaths : public ::testing::Test {
protected:
    // One test loads texts from its own folder into the shared table, so the default texts are
    // loaded again after each test.
    void TearDown() override { velmar::loadTexts(); }
    // Counts lines instead of only finding one, so a problem reported twice fails the test as
    // well.
    int errorsWith(const std::string& part) const {
        return static_cast<int>(std::count_if(capture.lines.begin(), capture.lines.end(), [&](const std::string& line) {
            return line.find("ERROR") != std::string::npos && line.find(part) != std::string::npos;
        }));
    }
    testsupport::GameLogCapture capture;
};

TEST_F(DataPaths, AFontTableOutsideTheDataFolderIsRefused) {
    for (const char* file : {"fontTableParent.json", "fontTableNul.json", "fontTableAbsolute.json"}) {
        capture.clear();
        const auto settings = velmar::loadSettings(fixtures / file);
        EXPECT_TRUE(settings.fontTable.empty()) << file;
        EXPECT_EQ(errorsWith(std::string(file) + ": fontTable: "), 1) << file;
    }
}

TEST_F(DataPaths, FontFilesLieInTheDataFolderOrTheSystemFontFolders) {
    const auto fonts = velmar::loadFontTable(fixtures / "fontPaths.json");
    // Refused entries are left out of the table, not kept with an empty path: only "own" and
    // "system" remain, while "up", "etc" and "nul" each log one error.
    EXPECT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts.at("own"), fixtures / "fonts/Title.ttf");
    EXPECT_EQ(fonts.at("system"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    for (const char* field : {"fontPaths.json: up.file: ", "fontPaths.json: etc.file: ", "fontPaths.json: nul.file: "}) {
        EXPECT_EQ(errorsWith(field), 1) << field;
    }
}

TEST_F(DataPaths, AFolderAmongTheTextFilesIsAnErrorNotAnAbort) {
    const auto folder = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "textsWithFolder";
    // Clears what an earlier run left behind, so the folder holds exactly the two entries made
    // below.
    std::filesystem::remove_all(folder);
    // A folder whose name ends like a text file, so a search by extension alone would pick it up.
    std::filesystem::create_directories(folder / "more.json");
    std::ofstream(folder / "ui.json") << R"({"hudScore": {"pl": "Wynik", "en": "Score"}})";
    // Starts as true, so the check for false proves that loadTexts() returned and reported the
    // problem.
    bool ok = true;
    EXPECT_NO_THROW(ok = velmar::loadTexts(folder));
    EXPECT_FALSE(ok);
    EXPECT_EQ(errorsWith("more.json: is a folder, not a file"), 1);
    velmar::language = "en";
    // The good file beside the bad entry must still have been loaded.
    EXPECT_EQ(velmar::localize("hudScore"), "Score");
}

TEST_F(DataPaths, AFontTableThatIsAFolderGivesNoFonts) {
    std::map<std::string, std::filesystem::path> fonts;
    EXPECT_NO_THROW(fonts = velmar::loadFontTable(fixtures));
    EXPECT_TRUE(fonts.empty());
    EXPECT_EQ(errorsWith("fixtures: is a folder, not a file"), 1);
}

} // namespace
