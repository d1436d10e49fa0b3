/*
 * Checks the JSON helpers in two steps: what parseJson accepts and reports, then what textAt,
 * numberAt and findPath give for a parsed document when the path, the shape or the type of a value
 * does not fit.
 */
#include "engine/net/json.hpp"

#include <gtest/gtest.h>

using engine::net::findPath;
using engine::net::numberAt;
using engine::net::parseJson;
using engine::net::textAt;

TEST(Json, ParseFailuresAreValuesNeverThrows) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {R"({"success":"ok"})", true},
        {R"([{"Score":{"score":"10"},"Player":{"username":"a"}}])", true},
        {"42", true},
        {"", false},
        {"   ", false},
        {"{", false},
        {R"({"a":1} trailing)", false},
        {"<html><body>502 Bad Gateway</body></html>", false},
        {std::string("\"\xff\xfe\""), false},
        {std::string(100000, '['), false},
    };
    for (const auto& [text, valid] : cases) {
        // Cut to 40 characters, or a failure in the last case would print all 100000 brackets.
        SCOPED_TRACE(text.substr(0, 40));
        // The optional lets the result be built inside EXPECT_NO_THROW and still be read after it.
        std::optional<engine::Result<nlohmann::json>> result;
        EXPECT_NO_THROW(result.emplace(parseJson(text)));
        ASSERT_TRUE(result);
        EXPECT_EQ(static_cast<bool>(*result), valid);
        EXPECT_EQ(result->error().empty(), valid);
    }
}

TEST(Json, PathLookupsCheckShapeAndType) {
    const auto parsed = parseJson(R"({"Score":{"score":"1500","rank":3},"Player":{"username":"Ala"},"list":[1]})");
    ASSERT_TRUE(parsed);
    const auto& j = *parsed;
    EXPECT_EQ(textAt(j, {"Player", "username"}), "Ala");
    EXPECT_EQ(textAt(j, {"Score", "score"}), "1500");
    EXPECT_EQ(numberAt(j, {"Score", "rank"}), 3.0);
    EXPECT_EQ(numberAt(j, {"Score", "score"}), std::nullopt); // a text is no number
    EXPECT_EQ(textAt(j, {"Score", "rank"}), std::nullopt);
    EXPECT_EQ(textAt(j, {"Player", "missing"}), std::nullopt);
    EXPECT_EQ(textAt(j, {"list", "0"}), std::nullopt); // arrays are not walked by name
    // An empty path leads to the document itself, the same object and not a copy, hence the
    // comparison of addresses.
    EXPECT_EQ(findPath(j, {}), &j);
    const auto array = parseJson("[1,2]");
    EXPECT_EQ(findPath(*array, {"x"}), nullptr);
}
