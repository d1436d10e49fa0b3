/*
 * Checks readShopTutorial() from two sides. The shipped file must read without a fault and give
 * the expected conversations, while small broken files written by the tests must lose just their
 * bad parts and report them. Each read takes a file, a list that collects faults, and a top spell
 * level that ends up in the last magic hint. The table's conversations are pointers, and a null
 * one means that part could not be read, so tests check them before looking inside.
 */
#include "game/shops/shopTutorial.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace velmar {
namespace {

// Matches any part of a fault line, so tests can name the place of a fault, such as
// "choose[0].force", without fixing the whole wording.
bool anyFaultWith(const engine::data::Faults& faults, const std::string& part) {
    return std::any_of(faults.all().begin(), faults.all().end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

TEST(ShippedShopTutorial, EveryConversationIsThereForcedWithOnePagePerLanguage) {
    engine::data::Faults faults;
    const auto table = readShopTutorial(shopTutorialFile(), faults, 8);
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.all().front());
    // Stops the test here if one is null, as the loop below dereferences all of them.
    ASSERT_TRUE(table.choose && table.armoryTutorial && table.magicTutorial);
    std::vector<ConversationPtr> all{table.choose, table.armoryTutorial, table.magicTutorial};
    all.insert(all.end(), table.armoryWalkthrough.begin(), table.armoryWalkthrough.end());
    all.insert(all.end(), table.magicWalkthrough.begin(), table.magicWalkthrough.end());
    for (const auto& conversation : all) {
        // An assertion that ends the test, because front() on an empty scene would be undefined.
        ASSERT_EQ(conversation->scene.size(), 1u);
        const auto& entry = conversation->scene.front();
        EXPECT_EQ(entry.force, true);
        EXPECT_EQ(entry.pl.size(), 1u);
        EXPECT_EQ(entry.en.size(), 1u);
    }
    EXPECT_EQ(table.choose->scene.front().avatar, "avatar_armory");
    EXPECT_EQ(table.choose->scene.front().avatarPosition, "right");
    EXPECT_EQ(table.armoryTutorial->scene.front().avatar, "avatar_armory");
    EXPECT_EQ(table.magicTutorial->scene.front().avatar, "avatar_magic_shop");
}

TEST(ShippedShopTutorial, WalkthroughsByLevelAndType) {
    engine::data::Faults faults;
    const auto table = readShopTutorial(shopTutorialFile(), faults, 8);
    std::vector<std::pair<int, std::string>> armory;
    // Level and type are optional in an entry; the walkthrough entries must have both, as they are
    // dereferenced here unchecked.
    for (const auto& c : table.armoryWalkthrough) armory.emplace_back(*c->scene.front().level, *c->scene.front().type);
    // The order counts too: the comparison is element by element, and entries 2 and 3 are picked
    // by index further down.
    const std::vector<std::pair<int, std::string>> expected{
        {1, "autofire"}, {2, "autofire"}, {1, addarcherWithAutofire}, {1, autofireWithAddarcher}};
    EXPECT_EQ(armory, expected);
    // Both combined hints say the same.
    EXPECT_EQ(table.armoryWalkthrough[2]->scene.front().en, table.armoryWalkthrough[3]->scene.front().en);

    std::vector<int> magic;
    for (const auto& c : table.magicWalkthrough) magic.push_back(*c->scene.front().level);
    // The closing 8 is the level passed to readShopTutorial above, not a number fixed in the
    // test's table.
    EXPECT_EQ(magic, (std::vector<int>{1, 2, 8}));
    // The Power Spell's hint follows the top spell level the table is built with.
    const auto other = readShopTutorial(shopTutorialFile(), faults, 6);
    EXPECT_EQ(other.magicWalkthrough.back()->scene.front().level, 6);
}

class BrokenShopTutorial : public ::testing::Test {
protected:
    std::filesystem::path write(const std::string& text) {
        // One file per test: ctest runs the tests of this fixture side by side.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto file = std::filesystem::path(VELMAR_TEST_BINARY_DIR) / (std::string("shops-") + test->name() + ".json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller reads the file.
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(BrokenShopTutorial, BadPartsAreLeftOutWithAFaultAndTheRestReads) {
    // The walkthrough's first entry lacks a level, its second has the unknown type "bow", and just
    // the third is whole.
    const auto file = write(R"({
      "choose": [{"avatar": "avatar_armory", "avatarPosition": "right", "sentences": {"pl": ["a"], "en": ["b"]}}],
      "armory": {
        "tutorial": [],
        "walkthrough": [
          [{"avatar": "avatar_armory", "force": true, "sentences": {"pl": ["a"], "en": ["b"]}}],
          [{"avatar": "avatar_armory", "force": true, "level": 1, "type": "bow", "sentences": {"pl": ["a"], "en": ["b"]}}],
          [{"avatar": "avatar_armory", "force": true, "level": 2, "type": "autofire", "sentences": {"pl": ["a"], "en": ["b"]}}]
        ]
      },
      "magic": {"tutorial": [{"avatar": "nobody", "force": true, "sentences": {"en": ["b"]}}], "walkthrough": "none"}
    })");
    engine::data::Faults faults;
    const auto table = readShopTutorial(file, faults, 8);
    ASSERT_TRUE(table.choose);
    EXPECT_EQ(table.choose->scene.front().force, true); // forced all the same
    EXPECT_TRUE(anyFaultWith(faults, "choose[0].force"));
    EXPECT_FALSE(table.armoryTutorial);
    EXPECT_TRUE(anyFaultWith(faults, "armory.tutorial: has no turn"));
    // Two of three entries are dropped, so the one left is the file's third, with level 2. The
    // faults still count by position in the file: [0] and [1].
    ASSERT_EQ(table.armoryWalkthrough.size(), 1u);
    EXPECT_EQ(table.armoryWalkthrough.front()->scene.front().level, 2);
    EXPECT_TRUE(anyFaultWith(faults, "walkthrough[0][0].level"));
    EXPECT_TRUE(anyFaultWith(faults, "walkthrough[1][0].type"));
    ASSERT_TRUE(table.magicTutorial); // the missing Polish page takes the English one
    EXPECT_EQ(table.magicTutorial->scene.front().pl, table.magicTutorial->scene.front().en);
    // An unknown avatar does not cost the conversation; "nobody" is replaced by the hero.
    EXPECT_EQ(table.magicTutorial->scene.front().avatar, "avatar_hero");
    EXPECT_TRUE(table.magicWalkthrough.empty());
    EXPECT_TRUE(anyFaultWith(faults, "magic.walkthrough"));
}

TEST_F(BrokenShopTutorial, UnreadableFileGivesAnEmptyTable) {
    engine::data::Faults faults;
    // Text that is no JSON at all still returns a table, with null conversations and empty
    // walkthroughs, plus at least one fault.
    const auto table = readShopTutorial(write("{ not json"), faults, 8);
    EXPECT_FALSE(table.choose);
    EXPECT_TRUE(table.armoryWalkthrough.empty());
    EXPECT_FALSE(faults.empty());
}

TEST_F(BrokenShopTutorial, ABrokenFileIsReportedByTheLineAndColumnWhereItBreaks) {
    engine::data::Faults faults;
    const auto file = write("{\n  \"choose\": {\"scene\": [}\n}\n");
    const auto table = readShopTutorial(file, faults, 8);
    EXPECT_FALSE(table.choose);
    // One fault for the whole file: the parts that are absent as a result are not reported on top.
    ASSERT_EQ(faults.all().size(), 1u);
    EXPECT_TRUE(faults.all().front().starts_with(file.filename().string() + ":2:")) << faults.all().front();
}

} // namespace
} // namespace velmar
