// The authored MAGIC rows checked against the rules the battle and the shops rely on.
#include "game/content/magicShopProperties.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace velmar {
namespace {

using Fields = std::set<std::string>;

// Tests whether the field is set, not what it holds: a critical of false still counts as present,
// as in the level 1 ice row. It writes to a local set that must be called out, and the name in the
// set is the member's own spelling.
#define VELMAR_FIELD(entry, name) \
    if ((entry).name) out.insert(#name)

// The list is kept by hand. A field of the entry that is not named here is invisible to the
// presence rules below, so a new one has to be added here too.
Fields fieldsOf(const SpellEntry& e) {
    Fields out;
    VELMAR_FIELD(e, mana); VELMAR_FIELD(e, aoe); VELMAR_FIELD(e, radius); VELMAR_FIELD(e, time);
    VELMAR_FIELD(e, emissionRate); VELMAR_FIELD(e, damage); VELMAR_FIELD(e, meteorDamage);
    VELMAR_FIELD(e, fireRingTime); VELMAR_FIELD(e, tickTime); VELMAR_FIELD(e, poisonDamage);
    VELMAR_FIELD(e, swampEmissionRate); VELMAR_FIELD(e, objectiles); VELMAR_FIELD(e, snowEmissionRate);
    VELMAR_FIELD(e, snowDuration); VELMAR_FIELD(e, slowdown); VELMAR_FIELD(e, slowTime);
    VELMAR_FIELD(e, critical); VELMAR_FIELD(e, criticalTime); VELMAR_FIELD(e, shockTime);
    VELMAR_FIELD(e, chain); VELMAR_FIELD(e, chainDistance); VELMAR_FIELD(e, fullRecoverTime);
    VELMAR_FIELD(e, recoveryDelay); VELMAR_FIELD(e, value);
    return out;
}

// Active is collected like the other fields, so its mere presence below the top level already
// breaks the rule that this set is empty there.
Fields fieldsOf(const PowerSpellEntry& e) {
    Fields out;
    VELMAR_FIELD(e, active); VELMAR_FIELD(e, tickTime); VELMAR_FIELD(e, slowdown); VELMAR_FIELD(e, slowTime);
    VELMAR_FIELD(e, freezeChance); VELMAR_FIELD(e, freezeTime); VELMAR_FIELD(e, chain);
    VELMAR_FIELD(e, cloudChain); VELMAR_FIELD(e, distance);
    return out;
}

Fields fieldsOf(const ArrowEntry& e) {
    Fields out;
    VELMAR_FIELD(e, manaPerHit); VELMAR_FIELD(e, critical); VELMAR_FIELD(e, criticalTime);
    VELMAR_FIELD(e, slowdown); VELMAR_FIELD(e, slowTime); VELMAR_FIELD(e, fireDamage);
    VELMAR_FIELD(e, poisonDamage); VELMAR_FIELD(e, tickTime); VELMAR_FIELD(e, criticalArea);
    VELMAR_FIELD(e, chain); VELMAR_FIELD(e, chainDistance); VELMAR_FIELD(e, value);
    return out;
}

#undef VELMAR_FIELD

// std::includes needs both ranges sorted, which std::set guarantees. An empty small set is
// included in anything, so a first comparison against an empty set passes.
bool includes(const Fields& big, const Fields& small) {
    return std::includes(big.begin(), big.end(), small.begin(), small.end());
}

// Only for failure messages, to show which fields a row really has.
std::string join(const Fields& f) {
    std::string s;
    for (const auto& n : f) s += n + " ";
    return s;
}

// What the spell buttons, the emitters, the per-frame areas, the spells and the shop panels read
// of each element, once the part is bought.
struct ElementNeeds {
    const char* element;
    Fields spell;      // from level 2
    Fields arrowFrom3; // the arrows' effect, from level 3
    Fields arrowFrom4; // with the arrows' critical, from level 4
    Fields power;      // level 8
};

// These are minimums, not complete lists: a row may hold more. Ice spells, for instance, gain
// criticalTime at level 5 without it being named here. The names must match the members spelled in
// fieldsOf.
const ElementNeeds needs[] = {
    {"fire",
     {"mana", "aoe", "radius", "time", "emissionRate", "damage", "meteorDamage", "fireRingTime", "tickTime"},
     {"fireDamage", "tickTime"},
     {"criticalArea"},
     {"active", "tickTime"}},
    {"ice",
     {"mana", "aoe", "radius", "time", "emissionRate", "damage", "slowdown", "slowTime", "critical",
      "snowEmissionRate", "snowDuration"},
     {"slowdown", "slowTime"},
     {"criticalTime"},
     {"active", "freezeChance", "freezeTime", "slowdown", "slowTime"}},
    {"lightning",
     {"mana", "aoe", "radius", "time", "emissionRate", "damage", "shockTime", "chain", "chainDistance"},
     {"chain", "chainDistance"},
     {"criticalTime"},
     {"active", "chain", "cloudChain", "distance"}},
    {"poison",
     {"mana", "aoe", "radius", "time", "poisonDamage", "tickTime", "slowdown", "swampEmissionRate"},
     {"poisonDamage", "slowdown", "tickTime"},
     {"criticalArea"},
     {"active", "tickTime", "slowdown"}},
};

class MagicRowsTest : public ::testing::Test {
protected:
    // Runs before each test, so the rows are prepared before any of them reads MAGIC, whichever
    // test is run alone.
    void SetUp() override { prepareMagic(); }
};

// The ASSERT protects the two reads below it, but it leaves only this helper; the calling test
// goes on with its next check.
void expectTexts(const SpellLevel& row) {
    ASSERT_TRUE(row.description);
    EXPECT_FALSE(row.description->pl.empty());
    EXPECT_FALSE(row.description->en.empty());
}

// Walks every element's rows from level 1 up, keeping the previous level's price and field sets to
// compare with. A row is first checked for the fields its level requires, then against the row
// before it, and last for values in range.
TEST_F(MagicRowsTest, ElementRowsFollowTheRules) {
    for (const auto& need : needs) {
        SCOPED_TRACE(need.element);
        const SpellRows& rows = MAGIC.at(need.element);
        // The index is the level, so nine rows mean levels 0 to 8.
        ASSERT_EQ(rows.size(), 9u);
        EXPECT_FALSE(rows[0]); // level 0: not owned
        // Empty at the start, so level 1 passes the comparison with the level before it.
        Fields spellBefore, arrowBefore, powerBefore;
        // Starting from 0 also makes the first level cost something; after that each price must be
        // strictly higher than the last.
        long long priceBefore = 0;
        for (int level = 1; level <= 8; ++level) {
            SCOPED_TRACE(level);
            ASSERT_TRUE(rows[level]);
            const SpellLevel& row = *rows[level];
            ASSERT_TRUE(row.special);
            const SpecialEntry& sp = *row.special;
            const Fields spell = fieldsOf(sp.spell), arrow = fieldsOf(sp.arrow), power = fieldsOf(sp.powerSpell);

            EXPECT_GT(row.money, priceBefore);
            priceBefore = row.money;
            expectTexts(row);

            // Level 1: element arrows only; the drag cast from level 2.
            if (level == 1) {
                // No spell field at all is allowed here, not even one with the value 0.
                EXPECT_TRUE(spell.empty()) << join(spell);
            } else {
                EXPECT_TRUE(includes(spell, need.spell)) << join(spell);
            }

            // These two are required from level 1, and the range check further down reads
            // manaPerHit directly.
            EXPECT_TRUE(arrow.count("manaPerHit") && arrow.count("critical")) << join(arrow);
            if (level >= 3) {
                EXPECT_TRUE(includes(arrow, need.arrowFrom3)) << join(arrow);
            }
            if (level >= 4) {
                EXPECT_TRUE(includes(arrow, need.arrowFrom4)) << join(arrow);
                // Having the field is not enough from here on: it is present but false at ice
                // level 3, and must be true from level 4.
                EXPECT_EQ(sp.arrow.critical, true);
            }
            // The arrows' effects only act from level 3 on, so they are not given earlier.
            if (level < 3) {
                // Equality rather than inclusion, so any extra field fails. An ice arrow with
                // slowdown at level 2 would be caught here, though the same field is required one
                // level later.
                EXPECT_EQ(arrow, (Fields{"manaPerHit", "critical"}));
            }

            // The Power Spell belongs to the top level alone.
            if (level == 8) {
                EXPECT_EQ(sp.powerSpell.active, true);
                EXPECT_TRUE(includes(power, need.power)) << join(power);
            } else {
                EXPECT_TRUE(power.empty()) << join(power);
            }

            // A field present in a row stays in every higher row.
            EXPECT_TRUE(includes(spell, spellBefore)) << join(spellBefore) << "-> " << join(spell);
            EXPECT_TRUE(includes(arrow, arrowBefore)) << join(arrowBefore) << "-> " << join(arrow);
            EXPECT_TRUE(includes(power, powerBefore));
            spellBefore = spell;
            arrowBefore = arrow;
            powerBefore = power;

            // Poison arrows poison and slow together.
            EXPECT_EQ(sp.arrow.poisonDamage.has_value(), sp.arrow.slowdown.has_value() && need.element == std::string("poison"))
                << "poisonDamage and slowdown";

            // Shares and factors lie where the game can use them.
            EXPECT_GT(*sp.arrow.manaPerHit, 0);
            EXPECT_LE(*sp.arrow.manaPerHit, 1);
            // Level 1 has no spell fields, so mana is checked only where it is set.
            if (sp.spell.mana) {
                EXPECT_LE(*sp.spell.mana, 1);
            }
            // Both ends are excluded: 0 and 1 fail, while 0.1, the lowest slowdown of the ice
            // spell, passes.
            for (const auto& slow : {sp.spell.slowdown, sp.arrow.slowdown, sp.powerSpell.slowdown})
                if (slow) {
                    EXPECT_TRUE(*slow > 0 && *slow < 1) << *slow;
                }
            // A chain that is set must have at least one share, and each share must be above zero;
            // a missing chain is fine.
            for (const auto& chain : {sp.spell.chain, sp.arrow.chain, sp.powerSpell.chain, sp.powerSpell.cloudChain})
                if (chain) {
                    EXPECT_FALSE(chain->empty());
                    for (double share : *chain) EXPECT_GT(share, 0);
                }
            // Zero is refused as well as negative times.
            for (const auto& tick : {sp.spell.tickTime, sp.arrow.tickTime, sp.powerSpell.tickTime})
                if (tick) {
                    EXPECT_GT(*tick, 0);
                }
        }
        EXPECT_EQ(rows[8]->description->en, "Unlock Power Spell");
    }
}

// Goes through magicElements instead of the needs table, so an element added there is covered
// without a change here.
TEST_F(MagicRowsTest, ElementLevelOneCostsATenthOfManaPerArrow) {
    for (std::string_view element : magicElements()) {
        const SpellRowPtr one = MAGIC.at(std::string(element))[1];
        EXPECT_EQ(one->special->arrow.manaPerHit, 0.1) << element;
        // No area is set at level 1, in line with the rule that the drag cast starts at level 2.
        EXPECT_FALSE(one->special->spell.aoe) << element;
    }
}

// The columns follow the order of the literals in the test. rate is the spell's emissionRate and
// snowRate its snowEmissionRate; the fields with the arrow prefix, and manaPerHit, belong to the
// arrows.
struct IceCase {
    int level;
    long long money;
    double rate, time, radius, aoe, slowdown, slowTime, critical;
    // Empty means the row must not have the field at all, which differs from critical, where 0 is
    // a stored value.
    std::optional<double> criticalTime;
    double snowRate, snowDuration, manaPerHit;
    std::optional<double> arrowSlowdown, arrowSlowTime;
    bool arrowCritical;
    std::optional<double> arrowCriticalTime;
};

TEST_F(MagicRowsTest, IceRowsAreTheGivenOnes) {
    // Short name for a missing field, to keep the rows below readable. At level 2 the arrows have
    // no slowdown, slowTime or criticalTime; at level 3 the first two appear as 0.7 and 5000, and
    // at level 4 criticalTime joins them.
    const auto n = std::nullopt;
    const IceCase cases[] = {
        {2, 80, 1, 2100, 40, 0.4, 0.5, 5000, 0, n, 8, 4000, 0.05, n, n, false, n},
        {3, 500, 3, 2100, 60, 0.6, 0.25, 5500, 0, n, 8, 7000, 0.05, 0.7, 5000, false, n},
        {4, 2100, 3, 3100, 80, 0.6, 0.2, 5500, 0, n, 10, 10000, 0.01, 0.4, 6000, true, 5000},
        {5, 3500, 3, 4000, 90, 0.8, 0.18, 6000, 5, 5000, 10, 12000, 0.01, 0.4, 6500, true, 5000},
        {6, 7000, 3, 4000, 110, 0.8, 0.17, 7000, 5, 5000, 10, 12000, 0.01, 0.4, 7000, true, 5000},
        {7, 22000, 4, 4000, 140, 0.8, 0.15, 8500, 5, 6000, 10, 12000, 0.01, 0.4, 7500, true, 5000},
        {8, 68000, 6, 5000, 140, 1, 0.1, 9000, 5, 10000, 12, 15000, 0.01, 0.4, 8000, true, 8000},
    };
    const SpellRows& ice = MAGIC.at("ice");
    // Level 1 is checked apart from the table because it has no spell fields to compare.
    EXPECT_EQ(ice[1]->money, 20);
    EXPECT_EQ(ice[1]->special->arrow.critical, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const SpellLevel& row = *ice[c.level];
        const SpellEntry& s = row.special->spell;
        const ArrowEntry& a = row.special->arrow;
        EXPECT_EQ(row.money, c.money);
        // Mana and damage are the same from level 2 to 8, so they are not columns of the table.
        EXPECT_EQ(s.mana, 0.4);
        EXPECT_EQ(s.damage, 1);
        EXPECT_EQ(s.emissionRate, c.rate);
        EXPECT_EQ(s.time, c.time);
        EXPECT_EQ(s.radius, c.radius);
        EXPECT_EQ(s.aoe, c.aoe);
        EXPECT_EQ(s.slowdown, c.slowdown);
        EXPECT_EQ(s.slowTime, c.slowTime);
        EXPECT_EQ(s.critical, c.critical);
        // Optional against optional: an empty expectation passes only if the row's field is empty
        // too.
        EXPECT_EQ(s.criticalTime, c.criticalTime);
        EXPECT_EQ(s.snowEmissionRate, c.snowRate);
        EXPECT_EQ(s.snowDuration, c.snowDuration);
        EXPECT_EQ(a.manaPerHit, c.manaPerHit);
        EXPECT_EQ(a.slowdown, c.arrowSlowdown);
        EXPECT_EQ(a.slowTime, c.arrowSlowTime);
        EXPECT_EQ(a.critical, c.arrowCritical);
        EXPECT_EQ(a.criticalTime, c.arrowCriticalTime);
        // The top level announces the Power Spell in both languages; the levels from 2 to 7 share
        // one text.
        EXPECT_EQ(row.description->pl, c.level == 8 ? "Odblokuj Super Czar" : "Zwiększ efektywność Magii Lodu");
        EXPECT_EQ(row.description->en, c.level == 8 ? "Unlock Power Spell" : "Increase Ice Magic effectiveness");
    }
    // Read from the last row only, since the other levels must leave the Power Spell empty.
    const PowerSpellEntry& power = ice[8]->special->powerSpell;
    EXPECT_EQ(power.freezeChance, 30);
    EXPECT_EQ(power.freezeTime, 12000);
    EXPECT_EQ(power.slowdown, 0.2);
    EXPECT_EQ(power.slowTime, 120000);
}

// These three lists differ in shape from the elements: mana has levels 1 to 12, arcane power 1 to
// 10, and of the two-player spell only level 1 is checked.
TEST_F(MagicRowsTest, ManaApAndTwoPlayerSpellRows) {
    const SpellRows& mana = MAGIC.at("mana");
    ASSERT_EQ(mana.size(), 13u);
    // Higher than any real refill time, so the first level passes the comparison.
    double refillBefore = 1e9;
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(mana[level] && mana[level]->special);
        const SpellEntry& s = mana[level]->special->spell;
        // Guards the two reads that follow.
        ASSERT_TRUE(s.fullRecoverTime && s.recoveryDelay);
        EXPECT_GT(*s.recoveryDelay, 0);
        EXPECT_LT(*s.fullRecoverTime, refillBefore); // each level refills faster
        refillBefore = *s.fullRecoverTime;
        // Price and texts are compared from level 2 on; nothing is required of them at level 1.
        if (level > 1) {
            EXPECT_GT(mana[level]->money, mana[level - 1]->money);
            expectTexts(*mana[level]);
        }
    }
    const SpellRows& ap = MAGIC.at("ap");
    ASSERT_EQ(ap.size(), 11u);
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        const SpellLevel& row = *ap[level];
        // Arcane power holds its factors on the row itself.
        ASSERT_TRUE(row.arrow && row.arrow->value && row.spell && row.spell->value);
        // The factors must not be given a second time through special, where the element rows keep
        // theirs.
        EXPECT_FALSE(row.special);
        if (level > 1) {
            EXPECT_GT(row.money, ap[level - 1]->money);
            // Both factors must rise strictly, so two levels with the same arrow or spell factor
            // fail even if the price goes up.
            EXPECT_GT(*row.arrow->value, *ap[level - 1]->arrow->value);
            EXPECT_GT(*row.spell->value, *ap[level - 1]->spell->value);
            expectTexts(row);
        }
    }
    const SpellRows& spell = MAGIC.at("spell");
    ASSERT_GE(spell.size(), 2u);
    ASSERT_TRUE(spell[1] && spell[1]->special);
    // value_or(0) turns a missing field into a failed check instead of a read of an empty
    // optional.
    EXPECT_GT(spell[1]->special->spell.aoe.value_or(0), 0);
    EXPECT_GT(spell[1]->special->spell.damage.value_or(0), 0);
}

} // namespace
} // namespace velmar
