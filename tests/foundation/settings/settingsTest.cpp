/*
 * Checks the settings loader against the game's own settings file and against damaged files
 * written on the spot. The first two tests load the default file and look at the form of its
 * values: lengths, character sets, address schemes and placeholder patterns. The others write a
 * file into the test binary directory, load it, and examine both the returned settings and the
 * captured log. They hold the loader to two rules: a bad field or file leaves empty values, and an
 * error says where the problem is without quoting the value.
 */
#include "game/foundation/settings.hpp"

#include "game/foundation/log.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Empty text gives false explicitly, because all_of is true for an empty range and a missing value
// would pass. Characters go through unsigned char since the C classifiers are undefined for
// negative values.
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

// Until the real store, social and service identities exist, none may look real.
TEST(SettingsFile, EveryLinkAndIdentifierIsAnObviousPlaceholder) {
    const auto s = velmar::loadSettings(velmar::defaultSettingsFile());
    const auto host = [](const std::string& url) {
        const auto start = url.find("://");
        if (start == std::string::npos) return std::string();
        const auto end = url.find_first_of("/?#", start + 3);
        return url.substr(start + 3, end == std::string::npos ? std::string::npos : end - start - 3);
    };
    for (const auto& url : {s.scoreService.address, s.links.homePage, s.links.facebookPage, s.links.otherAppStorePage})
        EXPECT_TRUE(host(url).ends_with(".example")) << url;
    const auto zeros = [](const std::string& id) { return allOf(id, [](int c) { return c == '0' ? 1 : 0; }); };
    for (const auto& id : {s.scoreService.apiKey, s.scoreService.gameId, s.store.appStoreId, s.advert.androidAppId})
        EXPECT_TRUE(zeros(id)) << id;
    EXPECT_TRUE(s.store.packageId.starts_with("com.example.")) << s.store.packageId;
    // Tests only the part after the last slash. With no slash, rfind returns npos and adding 1
    // wraps to 0, so the whole text is tested.
    EXPECT_TRUE(zeros(s.links.facebookApp.substr(s.links.facebookApp.rfind('/') + 1))) << s.links.facebookApp;
}

class SettingsErrors : public ::testing::Test {
protected:
    // The temporary stream is closed at the end of its statement, so the text is on disk before
    // the path is returned.
    std::filesystem::path write(const std::string& name, const std::string& text) {
        const auto file = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / name;
        std::ofstream(file) << text;
        return file;
    }
    testsupport::GameLogCapture capture;
    std::vector<std::string>& lines = capture.lines;
};

TEST_F(SettingsErrors, DamagedFieldsAreNamedButTheirValuesNeverLogged) {
    // apiKey is a list and gameId a number where text is expected, and the recognisable values
    // make any leak into the log easy to find.
    const auto file = write("settingsWrong.json", R"({
        "scoreService": {"address": "https://x.example", "apiKey": ["SECRETKEY"], "gameId": 123456789},
        "store": {"packageId": "p"}, "advert": {"androidAppId": "SECRETAD"},
        "links": {"homePage": "h", "facebookPage": "f", "facebookApp": "a", "otherAppStorePage": "o"}})");
    const auto s = velmar::loadSettings(file);
    EXPECT_EQ(s.scoreService.address, "https://x.example");
    EXPECT_TRUE(s.scoreService.apiKey.empty());
    EXPECT_TRUE(s.scoreService.gameId.empty());
    // A well-formed field is still read when others in the same file are damaged.
    EXPECT_EQ(s.advert.androidAppId, "SECRETAD");
    ASSERT_EQ(lines.size(), 4u); // apiKey, gameId, store.appStoreId and promotion missing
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
        // A file that cannot be read at all gives one error in total, not one for each setting it
        // lacks.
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
