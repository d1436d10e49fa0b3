#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmar::VELMAR = {};
        velmar::log.setAppender([this](const engine::log::Message& m) {
            lines.push_back(velmar::log.line(m));
            return true;
        });
    }
    void TearDown() override {
        velmar::log.resetAppender();
        velmar::VELMAR = {};
    }
    std::vector<std::string> lines;
};

TEST_F(LogTest, DebugIsSilentUntilItsSwitchIsTurnedOn) {
    velmar::log.debug("hidden");
    EXPECT_TRUE(lines.empty());
    velmar::VELMAR.debug = true;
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
    velmar::log.error("{}", "name %message %line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(" 100 %"));
    EXPECT_TRUE(lines[1].ends_with(" name %message %line"));
}

TEST_F(LogTest, MessageWithLineBreaksStaysOneLine) {
    velmar::log.error("reply: {}", "ok\nVELMAR ERROR forged:1 not ours\r");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_EQ(lines[0].find('\r'), std::string::npos);
    EXPECT_TRUE(lines[0].ends_with(" reply: ok\\nVELMAR ERROR forged:1 not ours\\r")) << lines[0];
}

TEST(LogFileStem, DropsFoldersAndExtension) {
    EXPECT_EQ(engine::log::fileStem("/a/b/level.cpp"), "level");
    EXPECT_EQ(engine::log::fileStem("gameController.hpp"), "gameController");
    EXPECT_EQ(engine::log::fileStem("noext"), "noext");
}

} // namespace
