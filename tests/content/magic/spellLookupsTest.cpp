/*
 * Checks the lookups that turn magic levels into rows of the MAGIC table: the row owned now, the
 * row that can be bought next, and the two-player variant. The levels sit in the globals stats and
 * deathmatchStats, the top element level in props, and prepareMagic() fills MAGIC, so the fixture
 * sets these up before each test. A level serves directly as the row index, and level 0 means
 * nothing is owned. The tests write the globals, call a lookup and compare the returned pointer
 * with the table entry.
 */
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velmar {
namespace {

class SpellLookupsTest : public ::testing::Test {
protected:
    void SetUp() override {
        stats = makeStats();
        props = makeProps();
        deathmatchStats = makeDeathmatchStats();
        prepareMagic();
    }
    // The globals outlive a test, so changed levels or an emptied MAGIC would otherwise reach
    // whatever runs next in the same program.
    void TearDown() override {
        stats = makeStats();
        deathmatchStats = makeDeathmatchStats();
        prepareMagic();
    }
    // Mana and ap default to 1, their level in a new game; the elements start at 0 and own no row.
    static void setLevels(int fire, int ice, int lightning, int poison, int mana = 1, int ap = 1) {
        stats.magic.fire.level = fire;
        stats.magic.ice.level = ice;
        stats.magic.lightning.level = lightning;
        stats.magic.poison.level = poison;
        stats.magic.mana.level = mana;
        stats.magic.ap.level = ap;
    }
};

TEST_F(SpellLookupsTest, NewGame) {
    for (std::string_view element : magicElements()) EXPECT_FALSE(currentSpell(element)) << element;
    const SpellRowPtr ice = nextSpell("ice");
    ASSERT_TRUE(ice);
    EXPECT_EQ(ice->money, 20);
    EXPECT_EQ(currentSpell("mana"), MAGIC.at("mana")[1]);
    EXPECT_EQ(currentSpell("ap"), MAGIC.at("ap")[1]);
    EXPECT_EQ(nextSpell("mana"), MAGIC.at("mana")[2]);
}

// The one-element rule: (fire, ice, lightning, poison, mana) levels, the kind asked, and the
// level of the row nextSpell gives (0: nothing).
struct RuleCase {
    int fire, ice, lightning, poison, mana;
    const char* kind;
    // 0 can stand for nothing because the lookups do not hand out row 0.
    int expected;
};

TEST_F(SpellLookupsTest, OneElementRule) {
    // The cases rely on makeProps() setting the top element level to 8. An element one below the
    // top is refused its last step once another element has taken it: with fire 8 and ice 7, ice
    // gets nothing, but ice 6 still gets row 7.
    const RuleCase cases[] = {
        {8, 7, 0, 0, 1, "ice", 0},       // held back by fire at the top
        {8, 6, 0, 0, 1, "ice", 7},       // below 7 nothing is held back
        {8, 7, 7, 7, 1, "poison", 0},    // every element at 7 is held back
        {8, 7, 0, 0, 1, "mana", 2},      // mana is never held back
        {8, 7, 0, 0, 1, "fire", 0},      // fire itself is at the top
        {7, 7, 0, 0, 1, "fire", 8},      // both at 7: either may rise
        {7, 7, 0, 0, 1, "ice", 8},
        {7, 8, 0, 0, 1, "fire", 0},      // once ice is at 8, fire is refused
        {7, 0, 0, 0, 8, "fire", 8},      // mana at 8 does not count
        {7, 0, 0, 0, 8, "ice", 1},
        {0, 0, 7, 0, 12, "lightning", 8},
        {8, 8, 8, 8, 1, "fire", 0},      // the final level's preset
        {8, 8, 8, 8, 1, "ice", 0},
        {8, 8, 8, 8, 1, "lightning", 0},
        {8, 8, 8, 8, 1, "poison", 0},
        {0, 0, 0, 0, 12, "mana", 0},     // top of mana
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fire << " " << c.ice << " " << c.lightning << " " << c.poison
                                          << " mana " << c.mana << " asking " << c.kind);
        setLevels(c.fire, c.ice, c.lightning, c.poison, c.mana);
        const SpellRowPtr next = nextSpell(c.kind);
        if (c.expected == 0) {
            EXPECT_FALSE(next);
        } else {
            EXPECT_EQ(next, MAGIC.at(c.kind)[c.expected]);
        }
    }
}

TEST_F(SpellLookupsTest, RuleFollowsTheTopLevelSetting) {
    setLevels(6, 5, 0, 0);
    // Fire 6 and ice 5 under a top of 6 repeat the 8 and 7 case, which shows that the rule reads
    // the setting at lookup time and not a fixed 8.
    props.maxSpellLevel = 6;
    EXPECT_FALSE(nextSpell("ice"));
    EXPECT_TRUE(spellLimitHolds("ice"));
    EXPECT_FALSE(spellLimitHolds("mana"));
}

TEST_F(SpellLookupsTest, ArcanePowerTop) {
    setLevels(0, 0, 0, 0, 1, 10);
    // Level 10 is the last ap row, so it is still owned but has no successor.
    EXPECT_FALSE(nextSpell("ap"));
    EXPECT_TRUE(currentSpell("ap"));
}

TEST_F(SpellLookupsTest, OutOfRangeAndUnknownGiveNothing) {
    // Fire 9 and mana 13 are one past their last rows (8 and 12), and ap 0 is one below its first,
    // which leaves row 1 on offer.
    setLevels(9, -1, 100, 0, 13, 0);
    EXPECT_FALSE(currentSpell("fire"));
    EXPECT_FALSE(nextSpell("fire"));
    EXPECT_FALSE(currentSpell("ice"));
    EXPECT_EQ(nextSpell("ice"), nullptr); // level 0 is not a row and -1 + 1 is no purchase
    EXPECT_FALSE(currentSpell("lightning"));
    EXPECT_FALSE(currentSpell("mana"));
    EXPECT_FALSE(currentSpell("ap"));
    EXPECT_EQ(nextSpell("ap"), MAGIC.at("ap")[1]);
    EXPECT_FALSE(currentSpell("spell")); // not a single-player kind
    EXPECT_FALSE(nextSpell("spell"));
    EXPECT_FALSE(currentSpell("earth"));
    EXPECT_FALSE(nextSpell(""));
    // A fraction must not be truncated to a row (2.5 is not row 2), and NaN, infinity and 1e18
    // have to be refused before any conversion to an index.
    const double odd[] = {2.5, 0.999, -3, 1e18, std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::infinity()};
    for (double level : odd) EXPECT_FALSE(spellRow("ice", level)) << level;
    EXPECT_EQ(spellRow("ice", 3.0), MAGIC.at("ice")[3]);
}

TEST_F(SpellLookupsTest, TwoPlayerSpell) {
    EXPECT_EQ(currentMultiplayerSpell("spell", 1), MAGIC.at("spell")[1]);
    EXPECT_EQ(currentMultiplayerSpell("spell", 2), MAGIC.at("spell")[1]);
    EXPECT_TRUE(currentMultiplayerSpell("mana", 2));
    // The array is indexed by player number, so this takes only player 2 past the single "spell"
    // row.
    deathmatchStats[2].magic.spell.level = 2;
    EXPECT_FALSE(currentMultiplayerSpell("spell", 2));
    EXPECT_TRUE(currentMultiplayerSpell("spell", 1));
    EXPECT_FALSE(currentMultiplayerSpell("spell", 0));
    EXPECT_FALSE(currentMultiplayerSpell("spell", 3));
    EXPECT_FALSE(currentMultiplayerSpell("fire", 1));
}

TEST_F(SpellLookupsTest, EmptiedTableGivesNothingAndHeldRowsStayValid) {
    // Middle levels have both a current and a next row in a full table, so an empty result below
    // can come only from the cleared table.
    setLevels(3, 3, 3, 3, 5, 5);
    const SpellRowPtr held = currentSpell("fire");
    const double radius = *held->special->spell.radius;
    MAGIC.clear();
    for (const char* kind : {"fire", "ice", "lightning", "poison", "mana", "ap"}) {
        EXPECT_FALSE(currentSpell(kind)) << kind;
        EXPECT_FALSE(nextSpell(kind)) << kind;
    }
    EXPECT_FALSE(currentMultiplayerSpell("spell", 1));
    EXPECT_EQ(*held->special->spell.radius, radius);
    prepareMagic();
    const SpellRowPtr rebuilt = currentSpell("fire");
    // The old row is still held, so its address cannot be reused and a different pointer proves
    // that a new row was built.
    EXPECT_NE(rebuilt, held);
    EXPECT_EQ(*rebuilt->special->spell.radius, radius);
}

} // namespace
} // namespace velmar
