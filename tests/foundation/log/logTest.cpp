/*
 * Checks which messages the game log prints, how a printed line is laid out and which messages
 * count as errors. The fixture puts the VELMAR switches back to their defaults around each test
 * and captures the lines, so a test sets a switch, logs and reads what came out. The error count
 * lives in the log itself, which the fixture does not reset, so the counting test does that on its
 * own.
 */
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmar::VELMAR = {};
    }
    void TearDown() override {
        velmar::VELMAR = {};
    }
    testsupport::GameLogCapture capture;
    std::vector<std::string>& lines = capture.lines;
};

TEST_F(LogTest, DebugIsSilentUntilItsSwitchIsTurnedOn) {
    velmar::log.debug("hidden");
    EXPECT_TRUE(lines.empty());
    velmar::VELMAR.debug = true;
    // The log prints the caller's line, so the call must stay directly below this one.
    const int line = __LINE__ + 1;
    velmar::log.debug("shown {}", 7);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "VELMAR DEBUG logTest:" + std::to_string(line) + " shown 7");
}

TEST_F(LogTest, ErrorPrintsAsShippedAndInfoDoesNot) {
    velmar::log.info("quiet");
    velmar::log.error("loud");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("VELMAR ERROR logTest:"), std::string::npos);
}

TEST_F(LogTest, PercentSignsAndPlaceholdersInTheMessageStayAsTheyAre) {
    velmar::log.error("100 %");
    // The names after the percent signs look like layout fields, and have to come out as plain
    // text.
    velmar::log.error("{}", "name %message %line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" 100 %"));
    EXPECT_TRUE(lines[1].ends_with(" name %message %line"));
}

TEST_F(LogTest, MessageWithLineBreaksStaysOneLine) {
    // Breaks are written out as a backslash and a letter, so text from elsewhere cannot begin a
    // line that looks like an entry of its own.
    velmar::log.error("reply: {}", "ok\nVELMAR ERROR forged:1 not ours\r");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_EQ(lines[0].find('\r'), std::string::npos);
    EXPECT_TRUE(lines[0].ends_with(" reply: ok\\nVELMAR ERROR forged:1 not ours\\r")) << lines[0];
}

// A strict run fails on these: every error counts, printed or switched off, the engine's too.
TEST_F(LogTest, ErrorsAreCountedWhetherPrintedOrNot) {
    velmar::log.resetErrorCount();
    velmar::log.info("not an error");
    velmar::log.error("printed");
    velmar::VELMAR.error = false;
    velmar::log.error("switched off");
    velmar::log.forward({engine::log::Level::Error, "storage: from the engine", std::source_location::current()});
    velmar::log.forward({engine::log::Level::Warn, "storage: a warning", std::source_location::current()});
    EXPECT_EQ(lines.size(), 2u); // the first error and the warning
    // Three are the printed one, the switched-off one and the engine's, which was not printed
    // either because the switch was still off.
    EXPECT_EQ(velmar::log.errorCount(), 3u);
    velmar::log.resetErrorCount();
    EXPECT_EQ(velmar::log.errorCount(), 0u);
}

TEST(LogFileStem, DropsFoldersAndExtension) {
    EXPECT_EQ(engine::log::fileStem("/a/b/level.cpp"), "level");
    EXPECT_EQ(engine::log::fileStem("gameController.hpp"), "gameController");
    EXPECT_EQ(engine::log::fileStem("noext"), "noext");
}

} // namespace
