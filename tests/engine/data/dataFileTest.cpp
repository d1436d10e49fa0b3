// The data-file reader: where a broken file broke, which files it refuses to read, and never a throw.
#include "engine/data/dataFile.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::data::parseDataText;
using engine::data::readDataFile;
using engine::data::readDataObject;
using engine::data::readFileText;

// Built from the source folder given at compile time, so the tests find their files from whatever
// directory they run in.
const std::filesystem::path fixtures = std::filesystem::path(VELMAR_SOURCE_DIR) / "tests/engine/data/fixtures";

TEST(DataFileReader, ABrokenFileNamesItsLineAndColumnWithoutQuotingIt) {
    const struct {
        const char* file;
        const char* where;
    } cases[] = {
        {"brokenComma.json", "brokenComma.json:3:27: "},
        {"cutShort.json", "cutShort.json:3:1: "},
        {"badUtf8.json", "badUtf8.json:1:11: "},
        {"trailing.json", "trailing.json:1:10: "},
    };
    for (const auto& c : cases) {
        const auto read = readDataFile(fixtures / c.file);
        ASSERT_FALSE(read) << c.file;
        EXPECT_TRUE(read.error().starts_with(c.where)) << read.error();
        // The message gives the place but none of the file's text; "last read" is the wording
        // nlohmann's parser uses when it quotes its input.
        EXPECT_EQ(read.error().find("SECRET"), std::string::npos) << read.error();
        EXPECT_EQ(read.error().find("last read"), std::string::npos) << read.error();
    }
}

TEST(DataFileReader, ColumnsCountFromOneOnEachLine) {
    const auto at = engine::data::positionOf("ab\ncd\n\nx", 7);
    EXPECT_EQ(at.line, 4u);
    EXPECT_EQ(at.column, 1u);
    EXPECT_EQ(engine::data::positionOf("abc", 2).column, 3u);
    EXPECT_FALSE(parseDataText("", "empty.json"));
    EXPECT_TRUE(parseDataText("", "empty.json").error().starts_with("empty.json:1:1: "));
}

TEST(DataFileReader, ReadsAGoodFileAndChecksTheTopLevel) {
    const auto folder = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "good";
    std::filesystem::create_directories(folder);
    // The unnamed stream closes at the end of the statement, so the text is written out before it
    // is read back.
    std::ofstream(folder / "list.json") << "[1, 2]";
    std::ofstream(folder / "table.json") << R"({"a": [1, 2]})";
    ASSERT_TRUE(readDataFile(folder / "list.json"));
    EXPECT_EQ(readDataFile(folder / "list.json")->size(), 2u);
    const auto table = readDataObject(folder / "table.json");
    ASSERT_TRUE(table) << table.error();
    EXPECT_EQ((*table)["a"][1], 2);
    // The second argument replaces the file's own name in messages: list.json is read but
    // levels.json is reported.
    const auto notTable = readDataObject(folder / "list.json", "levels.json");
    ASSERT_FALSE(notTable);
    EXPECT_EQ(notTable.error(), "levels.json: the top level is not a JSON object");
}

TEST(DataFileReader, RefusesWhatIsNotASmallRegularFile) {
    const auto folder = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "refused";
    std::filesystem::create_directories(folder / "texts.json");
    {
        // The block closes the stream, so all 4096 bytes are written before the size is checked
        // against 1000.
        std::ofstream big(folder / "big.json");
        big << std::string(4096, ' ');
    }
    // /dev/zero never ends, so it must be refused by its kind and not read to its end. The
    // explicit length 15 keeps the NUL and the text behind it, which a plain C string would cut
    // after fonts.json.
    const struct {
        std::filesystem::path file;
        std::size_t limit;
        const char* problem;
    } cases[] = {
        {folder / "absent.json", 1u << 20, "absent.json: cannot be read"},
        {folder / "texts.json", 1u << 20, "texts.json: is a folder, not a file"},
        {"/dev/zero", 1u << 20, "zero: is not a regular file"},
        {folder / "big.json", 1000, "big.json: is larger than 1000 bytes"},
        {std::filesystem::path(std::string("fonts.json\0../x", 15)), 1u << 20, "the path holds a NUL character"},
    };
    for (const auto& c : cases) {
        // Starts empty and is filled inside the no-throw check, so a throw leaves it empty and the
        // next assertion stops the test.
        std::optional<engine::Result<std::string>> read;
        EXPECT_NO_THROW(read.emplace(readFileText(c.file, c.limit)));
        ASSERT_TRUE(read);
        EXPECT_FALSE(*read) << c.file;
        EXPECT_NE(read->error().find(c.problem), std::string::npos) << read->error();
    }
    EXPECT_FALSE(readDataFile(folder / "texts.json"));
}

} // namespace
