// The state dump of --dump-state: damaged stored texts are written, never a failed dump.
#include "game/foundation/globals.hpp"
#include "game/foundation/stateDump.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(StateDump, InvalidUtf8InAStoredTextIsReplacedNotFatal) {
    const auto file = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "state.json";
    // Removes the file of an earlier run, which would otherwise pass for a fresh dump if nothing
    // were written.
    std::filesystem::remove(file);
    const auto savedDate = velmar::stats.date;
    // Neither byte can occur in UTF-8. Each one is replaced by U+FFFD, written as the bytes EF BF
    // BD, so two of them are expected.
    velmar::stats.date = std::string("2024-01-\xff\xfe");
    bool written = false;
    // 0xC3 opens a two-byte character that the text ends before completing.
    EXPECT_NO_THROW(written = velmar::dumpState(file, "menuScene", "popup\xc3"));
    // Restored ahead of the checks, since stats is shared by other tests.
    velmar::stats.date = savedDate;
    EXPECT_TRUE(written);
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("\"2024-01-\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"popup\xef\xbf\xbd\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"menuScene\""), std::string::npos);
}

TEST(StateDump, AddedFieldsAreWrittenUnderTheirNamesAndNullOnesLeftOut) {
    velmar::addStateField("testMode", [] { return nlohmann::json{{"part", 3}}; });
    velmar::addStateField("testIdle", [] { return nlohmann::json(nullptr); });
    // Deliberately takes the name of a field that the dump writes itself.
    velmar::addStateField("scene", [] { return nlohmann::json("shadowed"); });
    auto state = velmar::stateJson("menuScene", "");
    EXPECT_EQ(state["testMode"]["part"], 3);
    EXPECT_FALSE(state.contains("testIdle"));
    EXPECT_EQ(state["scene"], "menuScene") << "a mode's field never replaces one of the dump's own";

    velmar::addStateField("testMode", [] { return nlohmann::json{{"part", 4}}; });
    state = velmar::stateJson("menuScene", "");
    EXPECT_EQ(state["testMode"]["part"], 4) << "a second field of a name replaces the first";
    // Registered fields outlive the test, so each name is given a null callback to keep these out
    // of later dumps.
    for (const auto* name : {"testMode", "testIdle", "scene"}) velmar::addStateField(name, nullptr);
}

} // namespace
