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
    std::filesystem::remove(file);
    const auto savedDate = velmar::stats.date;
    velmar::stats.date = std::string("2024-01-\xff\xfe");
    bool written = false;
    EXPECT_NO_THROW(written = velmar::dumpState(file, "menuScene", "popup\xc3"));
    velmar::stats.date = savedDate;
    EXPECT_TRUE(written);
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("\"2024-01-\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"popup\xef\xbf\xbd\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"menuScene\""), std::string::npos);
}

} // namespace
