/*
 * Checks small general helpers: splitting text, shortening large numbers, walking a table in key
 * order and counting entries. Each test calls the helpers directly and shares no state with the
 * others, and the cases concentrate on the edges, such as empty input and the limits between
 * number ranges.
 */
#include "game/foundation/tools.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace Tools = velmar::Tools;

TEST(Explode, SplitsOnPlainSeparatorsKeepingEmptyPieces) {
    struct Case {
        std::string separator;
        std::string text;
        std::vector<std::string> pieces;
    };
    // Matching runs from left to right and a separator is consumed whole: in "a--b---c" the first
    // two of the three dashes split, and the third stays with "-c".
    const std::vector<Case> cases = {
        {" ", "a  b", {"a", "", "b"}},
        {" ", "", {""}},
        {" ", "word", {"word"}},
        {" ", " lead trail ", {"", "lead", "trail", ""}},
        {".", "a.b.c", {"a", "b", "c"}},       // a dot is a plain character, not a pattern
        {"%d", "1%d2", {"1", "2"}},
        {"--", "a--b---c", {"a", "b", "-c"}},
    };
    for (const auto& c : cases) {
        const auto pieces = Tools::explode(c.separator, c.text);
        ASSERT_TRUE(pieces.has_value()) << c.text;
        EXPECT_EQ(*pieces, c.pieces) << "'" << c.text << "' on '" << c.separator << "'";
    }
    // An empty separator gives no result at all, which differs from empty text, where the result
    // is one empty piece.
    EXPECT_FALSE(Tools::explode("", "abc").has_value());
}

TEST(ConvertToStringvalue, ShortensLargeNumbersByCuttingDown) {
    // Digits are cut off, not rounded: 10099 is 10.099 thousand and gives "10.0k". From three
    // digits before the suffix on, the decimal is dropped, as in "100k".
    const std::vector<std::pair<double, std::string>> texts = {
        {10000, "10.0k"},      {10099, "10.0k"},     {12345, "12.3k"},     {99999, "99.9k"},
        {100000, "100k"},      {999999, "999k"},     {1000000, "1.0m"},    {1999999, "1.9m"},
        {99999999, "99.9m"},   {100000000, "100m"},  {999999999, "999m"},  {1000000000, "1.0b"},
        {99999999999, "99.9b"}, {100000000000, "100b"}, {999999999999, "999b"},
    };
    for (const auto& [n, text] : texts) {
        const auto value = Tools::convertToStringvalue(n);
        ASSERT_TRUE(std::holds_alternative<std::string>(value)) << n;
        EXPECT_EQ(std::get<std::string>(value), text) << n;
    }
    // Below the ranges, negative, beyond them or between two of them: the number itself.
    for (const double n : {9999.0, 0.0, -50000.0, 1e12, 99999.5, 5.25}) {
        // 99999.5 lies above the range ending at 99999 and below the one starting at 100000, so it
        // comes back as a number.
        const auto value = Tools::convertToStringvalue(n);
        ASSERT_TRUE(std::holds_alternative<double>(value)) << n;
        EXPECT_DOUBLE_EQ(std::get<double>(value), n);
    }
    EXPECT_EQ(Tools::toText(Tools::convertToStringvalue(9999)), "9999");
    EXPECT_EQ(Tools::toText(Tools::convertToStringvalue(5.25)), "5.25");
    EXPECT_EQ(Tools::toText(Tools::convertToStringvalue(123456)), "123k");
}

TEST(OrderedPairs, WalksInAscendingKeyOrderWithoutChangingTheTable) {
    const std::unordered_map<std::string, int> table = {{"b", 2}, {"a", 1}, {"c", 3}};
    std::vector<std::string> keys;
    std::vector<int> values;
    // Keys and values are reached by dereferencing, so the table has to outlive the walk.
    for (const auto& [key, value] : Tools::orderedPairs(table)) {
        keys.push_back(*key);
        values.push_back(*value);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(table.size(), 3u);
    EXPECT_TRUE(Tools::orderedPairs(std::map<int, int>{}).empty());
}

TEST(Count, CountsEntriesOfAnyKey) {
    EXPECT_EQ(Tools::count(std::map<std::string, int>{{"x", 1}, {"y", 2}}), 2u);
    EXPECT_EQ(Tools::count(std::vector<int>{}), 0u);
    // Only the top level counts: the nested array is one entry, and a key holding null counts too.
    EXPECT_EQ(Tools::count(nlohmann::json{{"a", 1}, {"b", {1, 2}}, {"c", nullptr}}), 3u);
}

} // namespace
