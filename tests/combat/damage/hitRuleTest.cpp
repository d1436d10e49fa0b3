// The hit rule: resistances, element and arrow spreads, criticals, Power Spells, instant deaths.

#include "game/combat/damage.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/velmar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace velmar {
namespace {

// Gives the five entries the same value and flag, so a test needs to change only the entry it is
// about.
Resistances uniform(double value, bool resistSpecial = false) {
    Resistances r;
    for (Resistance* e : {&r.regular, &r.fire, &r.ice, &r.lightning, &r.poison}) *e = {value, resistSpecial};
    return r;
}

// Every distinct damage over many draws of a seeded source.
std::set<double> outcomes(const HitRecord& hit, const HitTarget& target, int draws = 50000) {
    // The fixed seed makes each run draw the same values. The widest case has 1001 possible
    // results, so 50000 draws give each about 50 chances if they fall evenly, enough for a missing
    // value to mean a wrong range.
    engine::Random random(7);
    std::set<double> seen;
    for (int i = 0; i < draws; ++i) seen.insert(computeHit(hit, target, random).damage);
    return seen;
}

// low, low + 1/divisor, ... high, each formed the way the rule forms it (a whole number / divisor).
std::set<double> range(double low, double high, int divisor = 1) {
    // Counting in whole numbers and dividing once avoids the error that repeated addition of 0.01
    // would build up; the sets are compared for exact equality. range(6, 9, 100) runs from 600 to
    // 900 and gives 301 values.
    std::set<double> s;
    for (long long i = std::llround(low * divisor); i <= std::llround(high * divisor); ++i)
        s.insert(static_cast<double>(i) / divisor);
    return s;
}

// Leaves the spell type, the hit type and the flags at their defaults; the three builders below
// start from it and add what sets their kind apart.
HitRecord plain(double amount, std::optional<ElementCode> type) {
    HitRecord h;
    h.amount = amount;
    h.type = type;
    return h;
}
HitRecord arrow(double amount, ElementCode type, bool critical = false) {
    HitRecord h = plain(amount, type);
    h.spellType = std::string(elementName(type));
    h.critical = critical;
    h.hitType = HitType::arrow;
    return h;
}
// Unlike arrow(), it leaves hitType unset, and that is how the rule tells a spell of an element
// from an arrow of the same element.
HitRecord spell(double amount, ElementCode type, bool powerSpell = false) {
    HitRecord h = plain(amount, type);
    h.spellType = std::string(elementName(type));
    h.powerSpell = powerSpell;
    return h;
}
HitRecord splash(double amount) {
    HitRecord h = plain(amount, ElementCode::regular);
    h.hitType = HitType::splash;
    return h;
}
// Stores a pointer to r, not a copy: r must outlive the target, and a later change to r shows
// through it. A temporary passed here would leave the pointer dangling.
HitTarget on(const Resistances& r, std::optional<int> level = std::nullopt) {
    HitTarget t;
    t.resistances = &r;
    t.elementLevel = level;
    return t;
}

// Holds its resistances by value, so the pointer that on() takes from the parameter stays valid
// for the whole test.
struct SpreadCase {
    const char* name;
    HitRecord hit;
    Resistances resistances;
    std::optional<int> level;
    std::set<double> expected;
};

class HitSpreads : public ::testing::TestWithParam<SpreadCase> {
protected:
    void SetUp() override { props = makeProps(); }
};

TEST_P(HitSpreads, DrawsExactlyTheExpectedValues) {
    const SpreadCase& c = GetParam();
    const HitTarget target = on(c.resistances, c.level);
    // Equality checks both sides: a value outside the range fails, and so does a value in the
    // range that was never drawn.
    EXPECT_EQ(outcomes(c.hit, target), c.expected) << c.name;
}

// Worked through: the arrow's 10 x 1.1 = 11 goes to whole numbers from 8 to 14. The splash's 10 x
// 0.75 = 7.5 goes from 6 to 9 in hundredths. From level 3 lightning spreads by its full amount, 5
// to 0..10, poison by half, 10 to 5..15, and the fire critical by a fifth, 10 x 0.5 = 5 to 4..6.
// Fire at level 2 has the same bounds but only whole values: 4, 5 and 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitSpreads,
    ::testing::Values(
        // 11 spread by 20 %: floor 8.8, ceil 13.2.
        SpreadCase{"regular arrow on 1.1", arrow(10, ElementCode::regular), uniform(1.1), std::nullopt, range(8, 14)},
        // 750 hundredths spread by 20 %, in hundredths.
        SpreadCase{"splash on 0.75", splash(10), uniform(0.75), std::nullopt, range(6, 9, 100)},
        SpreadCase{"lightning spell at level 3", spell(5, ElementCode::lightning), uniform(1), 3, range(0, 10, 100)},
        SpreadCase{"lightning spell below level 3", spell(5, ElementCode::lightning), uniform(1), 2, {5}},
        SpreadCase{"lightning spell, no level", spell(5, ElementCode::lightning), uniform(1), std::nullopt, {5}},
        SpreadCase{"poison spell at level 3", spell(10, ElementCode::poison), uniform(1), 5, range(5, 15, 100)},
        // A regular critical: no resistance, no spread.
        SpreadCase{"regular critical", arrow(10, ElementCode::regular, true), uniform(1.5), std::nullopt, {10}},
        // An element critical keeps resistance and element spread, drops the arrow spread.
        SpreadCase{"fire critical at level 3", arrow(10, ElementCode::fire, true), uniform(0.5), 3, range(4, 6, 100)},
        // Below level 3 an element arrow takes the arrow spread, not the element's.
        SpreadCase{"fire arrow at level 2", arrow(10, ElementCode::fire), uniform(0.5), 2, range(4, 6)},
        // Power Spells: resistance only with resistSpecial.
        SpreadCase{"power spell, no resistSpecial", spell(100, ElementCode::lightning, true), uniform(0.5), 8, {100}},
        SpreadCase{"power spell with resistSpecial", spell(10, ElementCode::lightning, true), uniform(0.5, true), 2, {5}},
        // The fortification's counter-damage and the two-player fireball name no level: no spread.
        SpreadCase{"plain fire hit", plain(10, ElementCode::fire), uniform(0.75), std::nullopt, {7.5}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest takes only letters, digits and underscores in a name, so spaces, points and
        // commas become underscores. The names must still differ afterwards. The cast is needed
        // because isalnum is undefined for negative values.
        for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

class HitRules : public ::testing::Test {
protected:
    void SetUp() override { props = makeProps(); }
    engine::Random random{3};
};

TEST_F(HitRules, RainbowTakesAThousandthOfItsWeakElementAndAllOfItsPowerSpell) {
    // Each element is blocked, even for Power Spells, except poison. Level 2 keeps the element
    // spread out, so exact values can be expected: 1000 x 0.001 = 1 for the poison spell, and 1000
    // for its Power Spell, which passes by a resistance without resistSpecial.
    Resistances rainbow = uniform(0, true);
    rainbow.poison = {0.001, false};
    const HitTarget target = on(rainbow, 2);
    EXPECT_DOUBLE_EQ(computeHit(spell(1000, ElementCode::poison), target, random).damage, 1);
    EXPECT_DOUBLE_EQ(computeHit(spell(1000, ElementCode::fire), target, random).damage, 0);
    EXPECT_DOUBLE_EQ(computeHit(spell(1000, ElementCode::fire, true), target, random).damage, 0);
    EXPECT_DOUBLE_EQ(computeHit(spell(1000, ElementCode::poison, true), target, random).damage, 1000);
}

TEST_F(HitRules, LightningPowerSpellLeavesTheDarkBossAtOne) {
    Resistances r = uniform(1);
    HitTarget boss = on(r, 8);
    boss.darkBossKind = true;
    // Four conditions must hold together: a lightning hit, a Power Spell, a dark boss, and a
    // lightning resistance without resistSpecial. Each check after this one breaks a single
    // condition.
    EXPECT_TRUE(computeHit(spell(900, ElementCode::lightning, true), boss, random).leaveAtOne);
    EXPECT_FALSE(computeHit(spell(900, ElementCode::lightning), boss, random).leaveAtOne);
    EXPECT_FALSE(computeHit(spell(900, ElementCode::fire, true), boss, random).leaveAtOne);
    // The change reaches boss because the target points at r.
    r.lightning.resistSpecial = true;
    EXPECT_FALSE(computeHit(spell(900, ElementCode::lightning, true), boss, random).leaveAtOne);
    const Resistances plainRes = uniform(1);
    const HitTarget other = on(plainRes, 8);
    EXPECT_FALSE(computeHit(spell(900, ElementCode::lightning, true), other, random).leaveAtOne);
}

TEST_F(HitRules, AnyArrowButFireKillsASuicidalEnemy) {
    Resistances r = uniform(1);
    HitTarget runner = on(r, 3);
    runner.suicidal = true;
    // Damage of 1 shows that the death doesn't depend on the amount. The ice spell below shows
    // that the element alone isn't enough: the hit has to be an arrow.
    for (ElementCode e : {ElementCode::regular, ElementCode::ice, ElementCode::lightning, ElementCode::poison})
        EXPECT_TRUE(computeHit(arrow(1, e), runner, random).instantDeath) << elementName(e);
    EXPECT_FALSE(computeHit(arrow(1, ElementCode::fire), runner, random).instantDeath);
    EXPECT_FALSE(computeHit(spell(1, ElementCode::ice), runner, random).instantDeath);
}

TEST_F(HitRules, SuicidalEnemyTakesASplashWithoutItsResistance) {
    // With its resistance of 0 applied the damage would be 0. A result from 8 to 12 is 10 spread
    // by 20 %, so the resistance was left out.
    Resistances r = uniform(0);
    HitTarget runner = on(r);
    runner.suicidal = true;
    const double d = computeHit(splash(10), runner, random).damage;
    EXPECT_GE(d, 8);
    EXPECT_LE(d, 12);
}

TEST_F(HitRules, AFrozenEnemyShattersAtAnyHit) {
    // The strictest resistance and hits down to an amount of 0 show that instantDeath doesn't
    // follow from the damage.
    Resistances r = uniform(0, true);
    HitTarget frozen = on(r);
    frozen.frozen = true;
    for (const HitRecord& h : {spell(0.01, ElementCode::poison), splash(1), arrow(1, ElementCode::fire),
                               spell(1, ElementCode::lightning), plain(0, ElementCode::regular)})
        EXPECT_TRUE(computeHit(h, frozen, random).instantDeath);
}

TEST_F(HitRules, OnlyLevelledHitsReadTheElementLevel) {
    EXPECT_TRUE(hitUsesElementLevel(spell(1, ElementCode::ice)));
    EXPECT_TRUE(hitUsesElementLevel(arrow(1, ElementCode::ice)));
    EXPECT_FALSE(hitUsesElementLevel(arrow(1, ElementCode::regular)));
    EXPECT_FALSE(hitUsesElementLevel(splash(1)));
}

TEST(ElementLevels, SinglePlayerReadsStatsAndDeathmatchReadsThePlayersRecord) {
    // There is no fixture here, so the test builds the globals it reads.
    stats = makeStats();
    deathmatchStats = makeDeathmatchStats();
    stats.magic.lightning.level = 4;
    VELMAR.gameType = "single";
    VELMAR.multiType.reset();
    EXPECT_EQ(elementLevelFor("lightning", 1), 4);
    // An unknown name gives no level at all, which differs from a level of 0.
    EXPECT_EQ(elementLevelFor("storm", 1), std::nullopt);
    VELMAR.gameType = "multi";
    VELMAR.multiType = "deathmatch";
    // In deathmatch the level comes from the record of the player asked for, here 2, and lightning
    // has no entry in it.
    deathmatchStats[2].magic.spell.level = 3;
    EXPECT_EQ(elementLevelFor("spell", 2), 3);
    EXPECT_EQ(elementLevelFor("lightning", 2), std::nullopt);
    // These are process-wide globals; they are cleared so that later tests don't inherit the
    // deathmatch setting.
    VELMAR.gameType.reset();
    VELMAR.multiType.reset();
}

TEST(ElementCodes, OnlyOneToFiveAreElements) {
    EXPECT_EQ(elementFromCode(1), ElementCode::regular);
    EXPECT_EQ(elementFromCode(5), ElementCode::poison);
    // The codes just outside the range, 0 and 6, give no element instead of the nearest one.
    EXPECT_EQ(elementFromCode(0), std::nullopt);
    EXPECT_EQ(elementFromCode(6), std::nullopt);
    EXPECT_EQ(elementName(ElementCode::lightning), "lightning");
}

} // namespace
} // namespace velmar
