#include "game/foundation/log.hpp"
#include "game/foundation/tools.hpp"
#include "game/foundation/velmar.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ShallowLogTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmar::VELMAR = {};
        velmar::log.setAppender([this](const engine::log::Message& m) {
            lines.emplace_back(m.text);
            return true;
        });
    }
    void TearDown() override {
        velmar::log.resetAppender();
        velmar::VELMAR = {};
    }
    std::vector<std::string> lines;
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
    velmar::Tools::shallowLogTable(table, 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"level \t : 3", "magic \t {", "}", "name \t : x"}));
}

} // namespace
