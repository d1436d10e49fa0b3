/*
 * Checks that asking for a rating passes the configured package and the store list to the popup
 * opener, writes a log line and saves the appRated option. Setup puts the settings and fresh
 * options into the globals before the function is installed with a recording opener. The test then
 * calls it twice with a restart in between, so the saved flag is read back from storage and not
 * from memory.
 */
#include "game/foundation/rateThisApp.hpp"

#include "game/foundation/globals.hpp"
#include "game/foundation/settings.hpp"
#include "tests/foundation/persistenceFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RateThisAppTest : public velmar::testing::PersistenceTest {
protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        velmar::Settings settings;
        settings.store.packageId = "com.example.walls";
        velmar::useSettings(settings);
        velmar::options = velmar::makeOptions();
        velmar::options.init();
    }
    // Options and the installed function are globals that outlive the fixture. The function holds
    // a lambda referring to a local of the test body, so it has to be cleared here.
    void TearDown() override {
        velmar::options = velmar::makeOptions();
        velmar::VELMAR.rateThisApp = nullptr;
        PersistenceTest::TearDown();
    }
};

TEST_F(RateThisAppTest, OpensTheRatingPopupAndSavesAppRatedEachTime) {
    struct Opened {
        std::string package;
        std::vector<std::string> stores;
    };
    std::vector<Opened> opened;
    velmar::installRateThisApp([&opened](const std::string& package, const std::vector<std::string>& stores) {
        opened.push_back({package, stores});
    });
    // Turns on the info lines that are counted at the end.
    velmar::VELMAR.info = true;
    ASSERT_FALSE(velmar::options.appRated);
    for (int time = 1; time <= 2; ++time) {
        velmar::VELMAR.rateThisApp();
        ASSERT_EQ(opened.size(), static_cast<std::size_t>(time));
        EXPECT_EQ(opened.back().package, "com.example.walls");
        EXPECT_EQ(opened.back().stores, (std::vector<std::string>{"google", "samsung"}));
        EXPECT_TRUE(velmar::options.appRated);
        restart();
        // Reads the box itself after the restart, which shows that the flag was stored. The init
        // that follows loads the options again for the second round, where an app already rated
        // must still open the popup.
        EXPECT_EQ(velmar::openBox("options")->retrieve("appRated"), std::optional<engine::storage::Value>(true));
        velmar::options.init();
    }
    int infoLines = 0;
    // Matches both the level and the end of the line, so other log output is not counted. Two
    // calls must give two lines.
    for (const auto& line : lines)
        if (line.find(" INFO ") != std::string::npos && line.ends_with(" Rating app")) ++infoLines;
    EXPECT_EQ(infoLines, 2);
}

} // namespace
