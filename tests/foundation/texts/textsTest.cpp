/*
 * Checks the game's texts: looking them up by key in the current language, filling numbered
 * placeholders, writing numbers, choosing the language for a device and loading the text files.
 * VELMAR.l reads a global table filled by loadTexts together with the global velmar::language, so
 * the fixture loads the default table before each test and puts both back afterwards. Other tests
 * read the shipped files directly and compare the two languages key by key. Failures to find or
 * load a text are checked through the captured log.
 */
#include "game/foundation/texts.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"
#include "tests/support/gameLogCapture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using velmar::VELMAR;

// Captures the log's lines and restores the language afterwards.
class TextsTest : public ::testing::Test {
protected:
    void SetUp() override {
        velmar::loadTexts();
    }
    void TearDown() override {
        velmar::language = "en";
        // One test loads a folder of broken files into the global table. Without this reload the
        // tests that follow would look up their keys there.
        velmar::loadTexts();
    }
    testsupport::GameLogCapture capture;
    std::vector<std::string>& lines = capture.lines;
};

TEST_F(TextsTest, LooksUpTheTextOfTheCurrentLanguage) {
    // The language is read at each lookup, so switching it needs no new load of the texts.
    velmar::language = "pl";
    EXPECT_EQ(VELMAR.l("hudScore"), "Wynik");
    EXPECT_EQ(VELMAR.l("startMultiGame"), "Dwóch graczy");
    velmar::language = "en";
    EXPECT_EQ(VELMAR.l("hudScore"), "Score");
    EXPECT_TRUE(lines.empty());
}

TEST_F(TextsTest, MissingKeyGivesTheEmptyTextAndOneErrorLine) {
    // Arguments passed along with an unknown key change nothing: the result is still empty and
    // there is a single log line.
    EXPECT_EQ(VELMAR.l("noSuchKey", 1, "x"), "");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("VELMAR ERROR texts:"), std::string::npos);
    EXPECT_TRUE(lines[0].ends_with(" Locale entry: noSuchKey not found!"));
}

TEST(FillPlaceholders, ReplacesEveryPlaceholderOfEachArgumentInOnePass) {
    struct Case {
        std::string text;
        std::vector<std::string> args;
        std::string expected;
    };
    // A number in braces picks an argument counting from 1, so {0} stays as written and {10} is
    // read as ten, not as {1} followed by a zero. In "{1}-{2}" with the arguments "{2}" and "b",
    // the inserted "{2}" is left alone and the result is "{2}-b".
    const std::vector<Case> cases = {
        {"{1} and {1}", {"a"}, "a and a"},
        {"{2}/{1}", {"x", "y"}, "y/x"},
        {"plain text", {"ignored", "too"}, "plain text"},
        {"{1}-{2}", {"{2}", "b"}, "{2}-b"},       // an inserted value is never scanned again
        {"{1}{1}", {"{1}"}, "{1}{1}"},
        {"{3} {0} {} {x", {"a"}, "{3} {0} {} {x"}, // placeholders without an argument stay
        {"{10}", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "ten"},
        {"100 % {1}%", {"50"}, "100 % 50%"},
    };
    for (const auto& c : cases) EXPECT_EQ(velmar::fillPlaceholders(c.text, c.args), c.expected) << c.text;
}

TEST_F(TextsTest, ArgumentsAreWrittenInTheirShortestForm) {
    velmar::language = "en";
    EXPECT_EQ(VELMAR.l("fortificationStrength", 0.5, 3), "Durability: 0.5 / 3");
    // Whole numbers lose their decimal point, so 120.0 becomes "120".
    EXPECT_EQ(VELMAR.l("fortificationStrength", 120.0, 2.25f), "Durability: 120 / 2.25");
    // Floats need care: 0.1f widened to double is about 0.100000001, and that tail must not reach
    // the text.
    EXPECT_EQ(VELMAR.l("fortificationStrength", 0.1f, 37.7f), "Durability: 0.1 / 37.7");
    EXPECT_EQ(VELMAR.l("fortificationStrength", 3.0f, -1e20f), "Durability: 3 / -1e+20");
    EXPECT_EQ(VELMAR.l("fortificationStrength", std::string("{2}"), "x"), "Durability: {2} / x");
    EXPECT_EQ(velmar::numberText(-7), "-7");
    // The sum is 0.30000000000000004 in binary floating point; the text is rounded far enough to
    // hide this.
    EXPECT_EQ(velmar::numberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(velmar::numberText(1e20), "1e+20");
}

TEST(ChooseLanguage, PolishDevicesGetPolishAndEverythingElseEnglish) {
    // A device gets Polish when "pl" in either case is the whole code or is followed by a
    // separator such as "_" or "-". "plk" begins with the same letters but is another code and
    // gets English, as do "p" and the empty text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pl", "pl"}, {"pl_PL", "pl"}, {"pl-PL", "pl"}, {"PL", "pl"}, {"pl_PL.UTF-8", "pl"},
        {"de", "en"}, {"en_US", "en"}, {"", "en"}, {"p", "en"}, {"plk", "en"}, {"C", "en"},
    };
    for (const auto& [device, expected] : cases) EXPECT_EQ(velmar::chooseLanguage(device), expected) << device;
}

TEST_F(TextsTest, ImageKeysShareTheirDescriptionsEntry) {
    for (const auto& language : {"pl", "en"}) {
        velmar::language = language;
        for (const auto& [image, description] : velmar::textAliases()) {
            // If both lookups failed, the two empty texts would still be equal; the next check
            // rules that out.
            EXPECT_EQ(VELMAR.l(image), VELMAR.l(description)) << image;
            EXPECT_FALSE(VELMAR.l(image).empty()) << image;
        }
    }
    EXPECT_TRUE(lines.empty());
}

// The placeholders of a text, as a set of their numbers.
std::multiset<std::string> placeholders(const std::string& text) {
    // Static, so the pattern is compiled once and not for each text. At least one digit is
    // required, so "{}" is not counted.
    static const std::regex pattern(R"(\{[0-9]+\})");
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        out.insert(it->str());
    }
    // Repeats are kept: "{1} and {1}" gives two entries, so a translation that drops one of them
    // no longer matches.
    return out;
}

TEST(TextFiles, BothLanguagesHaveEveryKeyWithTheSamePlaceholders) {
    // Counts the files read, because an empty folder would otherwise pass without a single check.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(velmar::defaultTextsFolder())) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::ifstream in(entry.path());
        const auto root = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(root.is_discarded()) << entry.path();
        ASSERT_TRUE(root.is_object()) << entry.path();
        for (const auto& [key, pair] : root.items()) {
            ASSERT_TRUE(pair.is_object()) << key;
            // These assertions end the test before get is called on a value that is missing or not
            // a string.
            ASSERT_TRUE(pair.contains("pl") && pair["pl"].is_string()) << key;
            ASSERT_TRUE(pair.contains("en") && pair["en"].is_string()) << key;
            EXPECT_EQ(pair.size(), 2u) << key;
            const auto pl = pair["pl"].get<std::string>();
            const auto en = pair["en"].get<std::string>();
            EXPECT_FALSE(pl.empty()) << key;
            EXPECT_FALSE(en.empty()) << key;
            // Order does not count, as a translation may need its arguments in a different place,
            // but each placeholder must occur equally often in both texts.
            EXPECT_EQ(placeholders(pl), placeholders(en)) << key;
        }
    }
    EXPECT_GT(files, 0u);
}

TEST_F(TextsTest, EveryKeyTheFoundationAndBattleLookUpHasBothTexts) {
    const std::vector<std::string> keys = {
        "amount", "attack", "burn1Shop", "burnShop", "cancel", "chainDamage", "continue", "damage",
        "damage_shop.png", "damage_shop_resist.png", "dateFormat", "defence", "effectiveness", "endGameInfo",
        "exitAlertBody", "exitGame", "fire", "fire_aoe.jpg", "fire_arrow_icon.jpg", "fire_shop.png",
        "fire_shop_resist.png", "fortificationStrength", "gameOver6", "gamePaused", "goToShop", "helpSingle1",
        "helpSingle2", "helpSingle3", "helpSingle4", "helpSingle5", "helpSingle6", "helpSingle7", "helpSingle8",
        "helpSingle9", "helpSingle10", "helpSingle11", "hudScore", "ice", "ice_aoe.jpg", "ice_arrow_icon.jpg",
        "ice_shop.png", "ice_shop_resist.png", "icon_damage.png", "icon_life.png", "level", "levelLibrary1", "life",
        "lightning", "lightning_aoe.jpg", "lightning_arrow_icon.jpg", "lightning_shop.png",
        "lightning_shop_resist.png", "loadGameHeader", "loading", "locked", "newAchievement", "noMana", "none", "ok",
        "parallaxStory", "parallaxStoryDesc", "parallaxStoryDesc3", "poison", "poisonShop", "poison_aoe.jpg",
        "poison_arrow_icon.jpg", "poison_shop.png", "poison_shop_resist.png", "prologue", "resumeGame", "save",
        "skip", "speedTextLevelLibrary", "speed_shop2.png", "storylineCloseInfo", "strength", "shortDateString",
        "startGame", "startMultiGame", "optionsMenu", "achievementsMenu", "achievementEarned", "enterYourName",
        "networkErrorGameOver", "share", "noUsernameSubmited", "gameOver", "gameOver_1", "gameOver_2", "gameOver1",
        "fire_special.jpg", "fire_critical.jpg", "ice_special.jpg", "ice_critical.jpg", "lightning_critical.jpg",
        "poison_special.jpg", "poison_critical.jpg", "rateAppAfterXUses", "adNotReceived", "highFpsWarningEnable",
        "highFpsWarningDisable", "gameSaved", "spellLimit",
    };
    // Goes to the table instead of VELMAR.l, which would show one language at a time and give an
    // empty text for a missing key.
    const auto& table = velmar::textTable();
    for (const auto& key : keys) {
        // The assertion has to come before it is dereferenced, since a missing key yields the end
        // iterator.
        const auto it = table.find(key);
        ASSERT_NE(it, table.end()) << key;
        EXPECT_FALSE(it->second.pl.empty()) << key;
        EXPECT_FALSE(it->second.en.empty()) << key;
    }
    EXPECT_EQ(placeholders(table.at("fortificationStrength").en).size(), 2u);
    EXPECT_EQ(table.at("dateFormat").pl, "%d-%m-%Y %H:%M:%S");
    EXPECT_EQ(table.at("dateFormat").en, "%c");
}

TEST_F(TextsTest, BrokenEntriesAreReportedAndTheRestIsKept) {
    const auto folder = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / "brokenTexts";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before loadTexts reads them.
    std::ofstream(folder / "a.json") << R"({"good": {"pl": "dobry", "en": "good"}, "half": {"pl": "pół"},
                                          "hpDescr": {"pl": "życie", "en": "life"}})";
    std::ofstream(folder / "b.json") << R"({"good": {"pl": "x", "en": "y"}})";
    std::ofstream(folder / "c.json") << "{ not json";
    // False reports that something was wrong, yet the valid entries are loaded and can be looked
    // up.
    EXPECT_FALSE(velmar::loadTexts(folder));
    velmar::language = "en";
    // The entry is defined in a.json and again in b.json; the first one stays, so the text is
    // "good" and not "y".
    EXPECT_EQ(VELMAR.l("good"), "good");
    // The image key is in none of these files. It finds its text through the alias to hpDescr,
    // which a.json does define.
    EXPECT_EQ(VELMAR.l("icon_life.png"), "life");
    const auto reported = [this](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(reported("a.json: half: needs the texts pl and en"));
    EXPECT_TRUE(reported("b.json: good: is defined twice"));
    EXPECT_TRUE(reported("c.json:1:4: "));
    // None of the three files has damageDescr, so the alias pointing at it is reported too.
    EXPECT_TRUE(reported("icon_damage.png shares the entry damageDescr, which does not exist"));
    lines.clear();
    // An entry with one language missing is left out entirely, so its lookup acts like an unknown
    // key: an empty text and one log line.
    EXPECT_EQ(VELMAR.l("half"), "");
    EXPECT_EQ(lines.size(), 1u);
}

TEST(PickTextPair, ShowsTheFieldOfTheCurrentLanguage) {
    const velmar::TextPair pair{"Łucznik", "Archer"};
    velmar::language = "pl";
    EXPECT_EQ(velmar::pick(pair), "Łucznik");
    // This test has no fixture to restore the language, so it matters that English, the value the
    // fixture also restores, is set last.
    velmar::language = "en";
    EXPECT_EQ(velmar::pick(pair), "Archer");
}

} // namespace
