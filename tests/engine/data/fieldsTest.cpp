// Typed fields: every fault as "file: field: problem", ranges checked before conversion, fallbacks.
#include "engine/data/fields.hpp"

#include "engine/data/dataPath.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::data::Faults;
using engine::data::Fields;
using engine::data::Range;
using nlohmann::json;

// A parsed object serves both good reads and faults. Fields reports a fault to Faults, which hands
// the line to logged; the members are declared in an order that lets the later ones be built on
// the earlier.
struct FieldsTest : ::testing::Test {
    std::vector<std::string> logged;
    Faults faults{[this](const std::string& line) { logged.push_back(line); }};
    json value = json::parse(R"({"hp": 12.5, "count": 3, "huge": 1e300, "half": 2.5, "name": "ogre", "on": true,
                                "kind": "gold", "enemy": {"speed": -1}, "list": [{"x": "left"}]})");
    Fields fields{faults, "levels.json", value, "level 3"};
};

TEST_F(FieldsTest, PresentFieldsOfTheRightTypeAndRangeAreRead) {
    // above(0, 100) leaves out 0 and takes in 100, as its message in the next test spells out.
    EXPECT_EQ(fields.number("hp", Range::above(0, 100)), 12.5);
    EXPECT_EQ(fields.whole("count", Range::from(1, 10)), 3);
    EXPECT_EQ(fields.text("name"), "ogre");
    EXPECT_EQ(fields.boolean("on"), true);
    const std::string_view kinds[] = {"bronze", "silver", "gold"};
    EXPECT_EQ(fields.choice("kind", kinds), "gold");
    // Asking without a fallback treats a missing field as optional: no value and no fault.
    EXPECT_EQ(fields.number("absent"), std::nullopt);
    EXPECT_TRUE(faults.empty());
    EXPECT_TRUE(logged.empty());
}

TEST_F(FieldsTest, EachFaultNamesFileFieldAndProblemAndGivesTheFallback) {
    // Each read comes with the whole line it must log. A missing field is a fault where a fallback
    // is given, as with 1000 for missing. huge is 1e300, beyond the integer types, so its range
    // has to be checked while it is still a floating-point number; converting it first is
    // undefined behaviour.
    const struct {
        std::function<void()> read;
        std::string message;
    } cases[] = {
        {[&] { EXPECT_EQ(fields.whole("huge", 7, Range::from(0, 100)), 7); },
         "levels.json: level 3.huge: must be a whole number from 0 to 100; 7 is used"},
        {[&] { EXPECT_EQ(fields.whole("half"), std::nullopt); }, "levels.json: level 3.half: must be a whole number"},
        {[&] { EXPECT_EQ(fields.number("name", 1), 1); }, "levels.json: level 3.name: must be a number; 1 is used"},
        {[&] { EXPECT_EQ(fields.number("missing", 1000, Range::above(0, 600000)), 1000); },
         "levels.json: level 3.missing: missing; 1000 is used"},
        {[&] { EXPECT_EQ(fields.sub("enemy").number("speed", 1, Range::above(0, 100)), 1); },
         "levels.json: level 3.enemy.speed: must be a number above 0 and at most 100; 1 is used"},
        {[&] { EXPECT_EQ(fields.child(value["list"][0], "list[0]").number("x"), std::nullopt); },
         "levels.json: level 3.list[0].x: must be a number"},
        {[&] { EXPECT_EQ(fields.text("count", "plain"), "plain"); },
         "levels.json: level 3.count: must be a text; \"plain\" is used"},
        {[&] { EXPECT_EQ(fields.boolean("name"), std::nullopt); }, "levels.json: level 3.name: must be true or false"},
        {[&] {
             const std::string_view kinds[] = {"bronze", "silver"};
             EXPECT_EQ(fields.choice("kind", kinds), std::nullopt);
         },
         "levels.json: level 3.kind: must be one of \"bronze\", \"silver\""},
    };
    for (const auto& c : cases) {
        // Emptied for each case so that exactly one line must come; faults keeps its own list,
        // checked after the loop.
        logged.clear();
        c.read();
        ASSERT_EQ(logged.size(), 1u) << c.message;
        EXPECT_EQ(logged[0], c.message);
    }
    EXPECT_EQ(faults.all().size(), std::size(cases));
}

TEST_F(FieldsTest, AListItemNotAnObjectReadsAsAbsentFields) {
    // Not an object, so a read finds nothing and reports nothing. The path joins the bracketed
    // name without a dot: level 3[7], against level 3.huge for a field.
    const json number = 42;
    const Fields item = fields.child(number, "[7]");
    EXPECT_FALSE(item.isObject());
    EXPECT_EQ(item.number("x"), std::nullopt);
    EXPECT_EQ(item.path(), "level 3[7]");
    EXPECT_TRUE(faults.empty());
}

TEST(DataPaths, StayInsideTheirFolder) {
    const std::filesystem::path data = "/game/data";
    // Absolute paths are refused unless they lie in one of these folders.
    const std::filesystem::path fonts[] = {"/usr/share/fonts"};
    // The dots are worked out before the folder is compared: texts/../../etc/passwd becomes
    // /game/etc/passwd, which is outside. /usr/share/fontsmith begins with the same letters as the
    // fonts folder but is another folder, so whole path parts must match. Length 15 keeps the NUL
    // inside the string.
    const struct {
        std::string text;
        std::optional<std::filesystem::path> resolved;
    } cases[] = {
        {"fonts.json", "/game/data/fonts.json"},
        {"texts/./ui.json", "/game/data/texts/ui.json"},
        {"..", std::nullopt},
        {"texts/../../etc/passwd", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"},
        {"/usr/share/fonts/../../../etc/passwd", std::nullopt},
        {"/usr/share/fontsmith/x.ttf", std::nullopt},
        {std::string("fonts.json\0.png", 15), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto resolved = engine::data::pathInside(c.text, data, fonts);
        EXPECT_EQ(static_cast<bool>(resolved), c.resolved.has_value()) << c.text;
        if (resolved && c.resolved) {
            EXPECT_EQ(*resolved, *c.resolved) << c.text;
        }
        if (!resolved) {
            EXPECT_FALSE(resolved.error().empty());
        }
    }
}

TEST(Result, HoldsAValueOrTheReason) {
    const engine::Result<int> good = 5;
    const engine::Result<int> bad = engine::Failure{"no number"};
    EXPECT_TRUE(good);
    EXPECT_EQ(*good, 5);
    EXPECT_TRUE(good.error().empty());
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.error(), "no number");
    EXPECT_EQ(bad.valueOr(9), 9);
    // With no value to hold, a default-made result means success.
    const engine::Result<void> done;
    const engine::Result<void> failed = engine::Failure{"disk full"};
    EXPECT_TRUE(done);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error(), "disk full");
}

} // namespace
