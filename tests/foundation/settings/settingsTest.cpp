#include "game/foundation/settings.hpp"

#include "game/foundation/log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool allOf(const std::string& text, int (*test)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [test](unsigned char c) { return test(c) != 0; });
}
bool lowerHex(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isdigit(c) || (c >= 'a' && c <= 'f');
    });
}

TEST(SettingsFile, HoldsEverySettingInItsShape) {
    const auto s = velmar::loadSettings(velmar::defaultSettingsFile());
    EXPECT_TRUE(s.scoreService.address.starts_with("https://"));
    EXPECT_EQ(s.scoreService.apiKey.size(), 40u);
    EXPECT_TRUE(lowerHex(s.scoreService.apiKey));
    EXPECT_EQ(s.scoreService.gameId.size(), 9u);
    EXPECT_TRUE(allOf(s.scoreService.gameId, std::isalnum));
    EXPECT_EQ(s.advert.androidAppId.size(), 24u);
    EXPECT_TRUE(lowerHex(s.advert.androidAppId));
    EXPECT_FALSE(s.store.packageId.empty());
    EXPECT_TRUE(s.links.homePage.starts_with("https://"));
    EXPECT_TRUE(s.links.facebookPage.starts_with("https://"));
    EXPECT_FALSE(s.links.facebookApp.empty());
    EXPECT_FALSE(s.links.otherAppStorePage.empty());
}

class SettingsErrors : public ::testing::Test {
protected:
    void SetUp() override {
        velmar::log.setAppender([this](const engine::log::Message& m) {
            lines.push_back(velmar::log.line(m));
            return true;
        });
    }
    void TearDown() override { velmar::log.resetAppender(); }
    std::filesystem::path write(const std::string& name, const std::string& text) {
        const auto file = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / name;
        std::ofstream(file) << text;
        return file;
    }
    std::vector<std::string> lines;
};

TEST_F(SettingsErrors, DamagedFieldsAreNamedButTheirValuesNeverLogged) {
    const auto file = write("settingsWrong.json", R"({
        "scoreService": {"address": "https://x.example", "apiKey": ["SECRETKEY"], "gameId": 123456789},
        "store": {"packageId": "p"}, "advert": {"androidAppId": "SECRETAD"},
        "links": {"homePage": "h", "facebookPage": "f", "facebookApp": "a", "otherAppStorePage": "o"}})");
    const auto s = velmar::loadSettings(file);
    EXPECT_EQ(s.scoreService.address, "https://x.example");
    EXPECT_TRUE(s.scoreService.apiKey.empty());
    EXPECT_TRUE(s.scoreService.gameId.empty());
    EXPECT_EQ(s.advert.androidAppId, "SECRETAD");
    ASSERT_EQ(lines.size(), 3u); // apiKey, gameId, store.appStoreId missing
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        EXPECT_EQ(line.find("123456789"), std::string::npos) << line;
    }
    EXPECT_NE(lines[0].find("scoreService.apiKey"), std::string::npos);
}

TEST_F(SettingsErrors, MissingOrBrokenFileGivesEmptySettingsAndOneError) {
    for (const auto& file : {std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "noSuchSettings.json",
                             write("settingsBroken.json", R"({"apiKey": "SECRET)")}) {
        lines.clear();
        const auto s = velmar::loadSettings(file);
        EXPECT_TRUE(s.scoreService.apiKey.empty());
        EXPECT_TRUE(s.links.homePage.empty());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].find("SECRET"), std::string::npos);
    }
}

TEST_F(SettingsErrors, BrokenFileIsReportedByTheLineAndColumnWhereItBreaks) {
    const auto file = write("settingsCut.json", "{\n  \"scoreService\": {\n    \"apiKey\": \"SECRET\",,\n");
    lines.clear();
    velmar::loadSettings(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("settingsCut.json:3:24: "), std::string::npos)
        << lines[0];
    EXPECT_EQ(lines[0].find("SECRET"), std::string::npos);
}

} // namespace
