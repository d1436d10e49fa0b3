/*
 * Checks the printing of a nested table to the game log, compared line by line with the captured
 * texts, including the depth limit.
 */
#include "game/foundation/log.hpp"
#include "game/foundation/tools.hpp"
#include "game/foundation/velmar.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ShallowLogTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flags are global, so they are reset before and after each test; logging starts
        // switched off.
        velmar::VELMAR = {};
    }
    void TearDown() override {
        velmar::VELMAR = {};
    }
    testsupport::GameLogCapture capture;
    std::vector<std::string>& lines = capture.texts;
};

TEST_F(ShallowLogTableTest, PrintsEntriesDownToTheDepthOnlyWhileInfoOrDebugIsOn) {
    const nlohmann::json table = {{"level", 3}, {"name", "x"}, {"magic", {{"fire", {{"level", 2}}}}}};
    velmar::Tools::shallowLogTable(table, 2);
    EXPECT_TRUE(lines.empty());
    velmar::VELMAR.info = true;
    velmar::Tools::shallowLogTable(table, 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"level \t : 3", "magic \t {", "\tfire \t {", "\t}", "}",
                                               "name \t : x"}));
    lines.clear();
    // At depth 1 the nested table shows only its braces. Keys come out sorted because the json
    // object keeps them in order.
    velmar::Tools::shallowLogTable(table, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"level \t : 3", "magic \t {", "}", "name \t : x"}));
}

} // namespace
