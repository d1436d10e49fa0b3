/*
 * Works out the panel of one element, comparing the level owned with the next one on offer.
 * elementInfoModel picks the element's builder and hands it a Context of both levels and the
 * damage factors; the builder returns rows for the arrow, its effect, the spell and, except for
 * poison, the spell's area. Current texts come from the owned level, and fill adds next-level
 * cells under conditions that differ from line to line. Missing levels and missing fields travel
 * as empty optionals, so a builder needs no separate path for an element not yet bought.
 */
#include "game/shops/spellInfo.hpp"

#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/velmar.hpp"

#include <cmath>

namespace velmar {
namespace {

using Value = std::optional<double>;

// A missing value differs from every value.
bool differs(const Value& current, const Value& next) { return !current || !next || *current != *next; }

std::string l(std::string_view key) { return VELMAR.l(key); }
std::string sec(double ms) { return secondsNumber(ms) + " sec"; }

// The rows of one level; all null for a level not owned or not offered.
struct Level {
    // The two pointers below point into this row's `special`, so they are good only as long as the
    // row exists. A row without `special` leaves them null while the level still counts as
    // present.
    SpellRowPtr row;
    const ArrowEntry* arrow = nullptr;
    const SpellEntry* spell = nullptr;
    explicit Level(SpellRowPtr r) : row(std::move(r)) {
        if (row && row->special) {
            arrow = &row->special->arrow;
            spell = &row->special->spell;
        }
    }
    explicit operator bool() const { return row != nullptr; }
    // Taking the field as a member pointer lets one call cover both a missing level and a missing
    // field: either gives an empty value.
    Value a(Value ArrowEntry::*field) const { return arrow ? arrow->*field : Value{}; }
    Value s(Value SpellEntry::*field) const { return spell ? spell->*field : Value{}; }
    bool arrowCritical() const { return arrow && arrow->critical.value_or(false); }
};

// Rounds down to whole strikes: a time of 2500 with a rate of 3 gives 7.5, shown as 7. A missing
// time or rate gives 0.
int strikes(const Level& level) {
    return static_cast<int>(std::floor(level.s(&SpellEntry::time).value_or(0) *
                                       level.s(&SpellEntry::emissionRate).value_or(0) / 1000));
}

struct Context {
    Level c;
    Level n;
    ElementFactors f;
};

// Cells are built only while the next level is a row.
void fill(std::string& cell, const Context& x, bool when, const std::string& value) {
    // The value is an argument, so it is worked out even when `when` is false. Callers therefore
    // use value_or, or dereference inside a check that the value exists.
    if (x.n && when) cell = value;
}

// Drops trailing lines that show nothing.
InfoRow row(std::string image, std::vector<InfoLine> lines) {
    while (!lines.empty() && lines.back().text.empty() && lines.back().next.empty()) lines.pop_back();
    // Only trailing blanks are dropped. A line with an empty text but a filled cell stays, as does
    // a blank line above it, which keeps cells level with the lines they belong to.
    return {std::move(image), 0.6f, true, std::move(lines)};
}

// A critical not yet unlocked shows just the locked text, without its name.
std::string criticalLine(std::string_view key, bool on) { return on ? l(key) + l("unlocked") : l("locked"); }

// The arrow row: damage and mana cost. `effect` is whether C's arrow has the element's effect; the
// damage cell follows `damageCell`.
InfoRow arrowRow(const std::string& el, const Context& x, bool effect, const std::string& effectRange, bool damageCell) {
    // The factors carry one arrow damage, so text and cell are both built from it. They can differ
    // in spread alone: the cell uses the plain 0.2, the text the element's range once the effect
    // is owned.
    const double d = x.f.arrowDamage;
    InfoLine damage{x.c ? l("damage") + (effect ? effectRange : plainRange(d)) : l("damage") + l("none"), ""};
    fill(damage.next, x, damageCell, plainRange(d));
    const Value mana = x.c.a(&ArrowEntry::manaPerHit);
    InfoLine cost{x.c ? l("manaCost") + percentText(mana.value_or(0)) : l("manaCost") + "0", ""};
    // A level not owned has no mana value, so the first purchase shows the cost; later it appears
    // when the share changes, such as 0.05 to 0.06 giving "6%".
    fill(cost.next, x, !x.c || differs(mana, x.n.a(&ArrowEntry::manaPerHit)),
         percentText(x.n.a(&ArrowEntry::manaPerHit).value_or(0)));
    return row(el + "_arrow_icon.jpg", {damage, cost});
}

// "activate" where the next level unlocks the arrows' critical.
bool unlocksCritical(const Context& x) { return x.c && !x.c.arrowCritical() && x.n.arrowCritical(); }

// `bought` says whether the spell is owned and governs the text; `cellsExist` is the caller's own
// condition for the cell. The cell also needs an owned level, so a first purchase shows none,
// while an owned element about to gain its spell goes from 0 to the new count.
void strikesLine(const Context& x, std::vector<InfoLine>& lines, bool bought, bool cellsExist) {
    InfoLine line{bought ? l("strikes") + std::to_string(strikes(x.c)) : l("strikes") + "0", ""};
    const Value ct = x.c.s(&SpellEntry::time), nt = x.n.s(&SpellEntry::time);
    // Compares the inputs, not the rounded counts. A time that stays 4000 while the rate goes from
    // 2 to 3 counts as a change and shows 12 beside 8.
    const bool changes = (!ct && nt) || (ct && nt && *ct != *nt) ||
                         x.c.s(&SpellEntry::emissionRate) != x.n.s(&SpellEntry::emissionRate);
    fill(line.next, x, cellsExist && x.c && nt && changes, std::to_string(strikes(x.n)));
    lines.push_back(line);
}

// The arrow's burn is scaled by the arrow factor and the spell's figures by the spell factor. The
// damage cell stays for as long as the owned arrow has no burn, where the other elements show it
// only before the first purchase.
InfoModel fire(const Context& x) {
    const double a = x.f.spell;
    const double aa = x.f.arrow;
    const double R = props.fireRnd;
    InfoModel m;
    const Value cBurn = x.c.a(&ArrowEntry::fireDamage), nBurn = x.n.a(&ArrowEntry::fireDamage);
    m.rows.push_back(arrowRow("fire", x, cBurn.has_value(), spreadRange(x.f.arrowDamage, R), !x.c || !cBurn));

    // Sized up front so cells can be set by index even where the text stays blank; row() then
    // trims what is unused at the end.
    std::vector<InfoLine> effect(3);
    if (cBurn) {
        effect[0].text = l("burnShop") + spreadRange(*cBurn * aa, R);
        effect[1].text = VELMAR.l("time", secondsNumber(x.c.a(&ArrowEntry::tickTime).value_or(0)));
        effect[2].text = criticalLine("torchShop", x.c.arrowCritical());
    } else {
        effect[0].text = l("locked");
    }
    // Needs an owned level, so the first purchase shows no burn cells. When an owned arrow gains
    // its burn, the missing current values count as different and both damage and time appear.
    const bool nBurns = nBurn.has_value() && x.c;
    fill(effect[0].next, x, nBurns && differs(cBurn, nBurn), spreadRange(nBurn.value_or(0) * aa, R));
    fill(effect[1].next, x, nBurns && differs(x.c.a(&ArrowEntry::tickTime), x.n.a(&ArrowEntry::tickTime)),
         sec(x.n.a(&ArrowEntry::tickTime).value_or(0)));
    fill(effect[2].next, x, nBurns && unlocksCritical(x), l("activate"));
    m.rows.push_back(row("fire_special.jpg", effect));

    // The presence of spell damage marks the spell as owned, for this row and for the ground row
    // below.
    const bool casts = x.c.s(&SpellEntry::damage).has_value();
    std::vector<InfoLine> spell;
    InfoLine meteor{casts ? l("damage") + spreadRange(x.c.s(&SpellEntry::meteorDamage).value_or(0) * a, R) : l("locked"), ""};
    const Value nMeteor = x.n.s(&SpellEntry::meteorDamage);
    fill(meteor.next, x, x.c && nMeteor && differs(x.c.s(&SpellEntry::meteorDamage), nMeteor),
         spreadRange(nMeteor.value_or(0) * a, R));
    spell.push_back(meteor);
    strikesLine(x, spell, casts, true);
    m.rows.push_back(row("fire_aoe.jpg", spell));

    std::vector<InfoLine> ground(3);
    if (casts) {
        ground[0].text = l("burn1Shop") + spreadRange(*x.c.s(&SpellEntry::damage) * a, R);
        ground[1].text = VELMAR.l("time", secondsNumber(x.c.s(&SpellEntry::tickTime).value_or(0)));
        ground[2].text = l("radius") + numberText(x.c.s(&SpellEntry::radius).value_or(0));
    } else {
        ground[0].text = l("locked");
    }
    // Unlike the meteor cell, the ground cells do not ask for an owned level: a next level with
    // spell damage is enough.
    const bool nCasts = x.n.s(&SpellEntry::damage).has_value();
    fill(ground[0].next, x, nCasts && differs(x.c.s(&SpellEntry::damage), x.n.s(&SpellEntry::damage)),
         spreadRange(x.n.s(&SpellEntry::damage).value_or(0) * a, R));
    fill(ground[1].next, x, nCasts && differs(x.c.s(&SpellEntry::tickTime), x.n.s(&SpellEntry::tickTime)),
         sec(x.n.s(&SpellEntry::tickTime).value_or(0)) + " ");
    fill(ground[2].next, x, nCasts && differs(x.c.s(&SpellEntry::radius), x.n.s(&SpellEntry::radius)),
         numberText(x.n.s(&SpellEntry::radius).value_or(0)));
    m.rows.push_back(row("fire_special.jpg", ground));
    return m;
}

// The slow effect decides whether the arrow's effect counts as unlocked, and so which range the
// arrow row prints.
InfoModel ice(const Context& x) {
    const double a = x.f.spell;
    const double R = props.iceRnd;
    InfoModel m;
    const Value cSlow = x.c.a(&ArrowEntry::slowdown), nSlow = x.n.a(&ArrowEntry::slowdown);
    m.rows.push_back(arrowRow("ice", x, cSlow.has_value(), spreadRange(x.f.arrowDamage, R), !x.c));

    std::vector<InfoLine> effect(3);
    if (cSlow) {
        effect[0].text = l("slowdown") + slowText(*cSlow);
        effect[1].text = VELMAR.l("time", secondsNumber(x.c.a(&ArrowEntry::slowTime).value_or(0)));
        effect[2].text = criticalLine("freezeShop", x.c.arrowCritical());
    } else {
        effect[0].text = l("locked");
    }
    if (nSlow) {
        // The slow cell needs an owned level and a change, such as factor 0.7 to 0.6 giving "40%".
        // The time cell below is shown whenever the next arrow slows, even if the time stays the
        // same.
        fill(effect[0].next, x, x.c && differs(cSlow, nSlow), slowText(*nSlow));
        fill(effect[1].next, x, true, sec(x.n.a(&ArrowEntry::slowTime).value_or(0)));
        fill(effect[2].next, x, unlocksCritical(x), l("activate"));
    }
    m.rows.push_back(row("ice_special.jpg", effect));

    const bool casts = x.c.s(&SpellEntry::damage).has_value();
    // The cells of the spell row depend on the next spell having a time, while those of the area
    // row further down depend on its damage.
    const bool spellCells = x.n.s(&SpellEntry::time).has_value();
    std::vector<InfoLine> spell;
    InfoLine damage{casts ? l("damage") + spreadRange(*x.c.s(&SpellEntry::damage) * a, R) : l("locked"), ""};
    fill(damage.next, x, spellCells && x.c && differs(x.c.s(&SpellEntry::damage), x.n.s(&SpellEntry::damage)),
         spreadRange(x.n.s(&SpellEntry::damage).value_or(0) * a, R));
    spell.push_back(damage);
    strikesLine(x, spell, casts, spellCells);
    m.rows.push_back(row("ice_aoe.jpg", spell));

    std::vector<InfoLine> area(4);
    if (casts) {
        // A missing factor falls back to 1, which reads as 0% slowdown; falling back to 0 would
        // read as 100%.
        area[0].text = l("slowdown") + slowText(x.c.s(&SpellEntry::slowdown).value_or(1));
        area[1].text = VELMAR.l("time", secondsNumber(x.c.s(&SpellEntry::slowTime).value_or(0)));
        area[2].text = l("radius") + numberText(x.c.s(&SpellEntry::radius).value_or(0));
        const double chance = x.c.s(&SpellEntry::critical).value_or(0);
        // The chance is printed as stored, not multiplied by 100 as a share would be. Zero or
        // missing shows as locked.
        area[3].text = chance > 0 ? l("freezeShop") + numberText(chance) + l("chanceShop") : l("locked");
    } else {
        area[0].text = l("locked");
    }
    if (x.n.s(&SpellEntry::damage)) {
        const auto changed = [&](Value SpellEntry::*field) { return differs(x.c.s(field), x.n.s(field)); };
        fill(area[0].next, x, changed(&SpellEntry::slowdown), slowText(x.n.s(&SpellEntry::slowdown).value_or(1)));
        fill(area[1].next, x, changed(&SpellEntry::slowTime), sec(x.n.s(&SpellEntry::slowTime).value_or(0)));
        fill(area[2].next, x, changed(&SpellEntry::radius), numberText(x.n.s(&SpellEntry::radius).value_or(0)));
        // Marks only the step from no chance to some. A chance that merely rises, say from 5 to
        // 10, gets no cell.
        fill(area[3].next, x, x.c && x.c.s(&SpellEntry::critical).value_or(0) == 0 &&
                                  x.n.s(&SpellEntry::critical).value_or(0) > 0,
             l("activate"));
    }
    m.rows.push_back(row("ice_special.jpg", area));
    return m;
}

// Poison has three rows and no strikes line: the spell's damage, slowdown, time and radius share
// the last row.
InfoModel poison(const Context& x) {
    const double a = x.f.spell;
    const double aa = x.f.arrow;
    const double R = props.poisonRnd;
    InfoModel m;
    const Value cPoison = x.c.a(&ArrowEntry::poisonDamage), nPoison = x.n.a(&ArrowEntry::poisonDamage);
    m.rows.push_back(arrowRow("poison", x, cPoison.has_value(), spreadRange(x.f.arrowDamage, R), !x.c));

    std::vector<InfoLine> effect(4);
    const Value cSlow = x.c.a(&ArrowEntry::slowdown), nSlow = x.n.a(&ArrowEntry::slowdown);
    // The slowdown decides whether this row is unlocked, while the arrow row above goes by the
    // poison damage; a missing poison damage would print as a range around 0.
    if (cSlow) {
        effect[0].text = l("poisonShop") + spreadRange(cPoison.value_or(0) * aa, R);
        effect[1].text = l("slowdown") + slowText(*cSlow);
        effect[2].text = VELMAR.l("time", secondsNumber(x.c.a(&ArrowEntry::tickTime).value_or(0)));
        effect[3].text = criticalLine("spreadShop", x.c.arrowCritical());
    } else {
        effect[0].text = l("locked");
    }
    if (nSlow) {
        fill(effect[0].next, x, x.c && differs(cPoison, nPoison), spreadRange(nPoison.value_or(0) * aa, R));
        // Before the first purchase the slowdown and time cells appear but the damage cell stays
        // blank, so the locked line has nothing beside it and the cells start one line lower.
        fill(effect[1].next, x, !x.c || differs(cSlow, nSlow), slowText(*nSlow));
        fill(effect[2].next, x, true, sec(x.n.a(&ArrowEntry::tickTime).value_or(0)));
        fill(effect[3].next, x, unlocksCritical(x), l("activate"));
    }
    m.rows.push_back(row("poison_special.jpg", effect));

    const Value cSwamp = x.c.s(&SpellEntry::poisonDamage), nSwamp = x.n.s(&SpellEntry::poisonDamage);
    std::vector<InfoLine> spell(4);
    if (cSwamp) {
        spell[0].text = l("poisonShop") + spreadRange(*cSwamp * a, R);
        spell[1].text = l("slowdown") + slowText(x.c.s(&SpellEntry::slowdown).value_or(1));
        spell[2].text = VELMAR.l("time", secondsNumber(x.c.s(&SpellEntry::tickTime).value_or(0)));
        spell[3].text = l("radius") + numberText(x.c.s(&SpellEntry::radius).value_or(0));
    } else {
        spell[0].text = l("locked");
    }
    // The spell's own poison damage stands for the whole spell here. Its cell needs an owned level
    // and a change; time and radius are shown in any case, changed or not.
    if (nSwamp) {
        fill(spell[0].next, x, x.c && differs(cSwamp, nSwamp), spreadRange(*nSwamp * a, R));
        fill(spell[1].next, x, differs(x.c.s(&SpellEntry::slowdown), x.n.s(&SpellEntry::slowdown)),
             slowText(x.n.s(&SpellEntry::slowdown).value_or(1)));
        fill(spell[2].next, x, true, sec(x.n.s(&SpellEntry::tickTime).value_or(0)));
        fill(spell[3].next, x, true, numberText(x.n.s(&SpellEntry::radius).value_or(0)));
    }
    m.rows.push_back(row("poison_aoe.jpg", spell));
    return m;
}

// No arrow and no chain list both count as 0, so the two levels can be compared without further
// checks.
std::size_t chainCount(const ArrowEntry* arrow) { return arrow && arrow->chain ? arrow->chain->size() : 0; }

InfoModel lightning(const Context& x) {
    const double a = x.f.spell;
    const double aa = x.f.arrow;
    InfoModel m;
    // Tests that the chain list is present, not that it has entries: an empty one still counts as
    // unlocked and prints 0 chains.
    const bool cChains = x.c.arrow && x.c.arrow->chain;
    const bool nChains = x.n.arrow && x.n.arrow->chain;
    m.rows.push_back(arrowRow("lightning", x, cChains, lightningRange(x.f.arrowDamage), !x.c));

    std::vector<InfoLine> effect(3);
    if (cChains) {
        effect[0].text = l("chainDamage") + lightningRange(aa);
        effect[1].text = l("chains") + std::to_string(chainCount(x.c.arrow));
        effect[2].text = criticalLine("shockShop", x.c.arrowCritical());
    } else {
        effect[0].text = l("locked");
    }
    if (nChains) {
        // The range rests on the arrow factor alone, which is the same for both levels, so beside
        // an owned level it would only repeat the text.
        fill(effect[0].next, x, !x.c, lightningRange(aa));
        // The count appears when an owned arrow gains its chains or their number changes, such as
        // 2 to 3; the first purchase leaves it blank.
        fill(effect[1].next, x, x.c && (!cChains || chainCount(x.c.arrow) != chainCount(x.n.arrow)),
             std::to_string(chainCount(x.n.arrow)));
        fill(effect[2].next, x, unlocksCritical(x), l("activate"));
    }
    m.rows.push_back(row("lightning_special.jpg", effect));

    const Value cBolt = x.c.s(&SpellEntry::damage), nBolt = x.n.s(&SpellEntry::damage);
    std::vector<InfoLine> spell;
    InfoLine damage{cBolt ? l("damage") + lightningRange(*cBolt * a) : l("locked"), ""};
    fill(damage.next, x, x.c && nBolt && differs(cBolt, nBolt), lightningRange(nBolt.value_or(0) * a));
    spell.push_back(damage);
    strikesLine(x, spell, cBolt.has_value(), true);
    m.rows.push_back(row("lightning_aoe.jpg", spell));

    std::vector<InfoLine> area(3);
    if (cBolt) {
        area[0].text = l("chainDamage") + lightningRange(a);
        area[1].text = l("shockShop") + sec(x.c.s(&SpellEntry::shockTime).value_or(0));
        area[2].text = l("radius") + numberText(x.c.s(&SpellEntry::radius).value_or(0));
    } else {
        area[0].text = l("locked");
    }
    if (nBolt) {
        fill(area[0].next, x, differs(cBolt, nBolt), lightningRange(*nBolt * a));
        fill(area[1].next, x, differs(x.c.s(&SpellEntry::shockTime), x.n.s(&SpellEntry::shockTime)),
             sec(x.n.s(&SpellEntry::shockTime).value_or(0)) + " ");
        fill(area[2].next, x, differs(x.c.s(&SpellEntry::radius), x.n.s(&SpellEntry::radius)),
             numberText(x.n.s(&SpellEntry::radius).value_or(0)));
    }
    m.rows.push_back(row("lightning_special.jpg", area));
    return m;
}

} // namespace

// An unknown element gives nullopt before any level is looked up. `max` comes from the caller and
// does nothing but add the Power Spell picture, for example "fire_power.jpg"; it is not checked
// against the levels.
std::optional<InfoModel> elementInfoModel(std::string_view element, const ElementFactors& factors, bool max) {
    InfoModel (*build)(const Context&) = nullptr;
    if (element == "fire") build = fire;
    else if (element == "ice") build = ice;
    else if (element == "poison") build = poison;
    else if (element == "lightning") build = lightning;
    if (!build) return std::nullopt;
    const Context x{Level(currentSpell(element)), Level(nextSpell(element)), factors};
    InfoModel model = build(x);
    // The builders fill in only rows, so kind, magic and hasNext are set here for all four.
    // SkillInfoPanel::create relies on hasNext to decide whether the column is put out of sight.
    model.kind = std::string(element);
    model.magic = true;
    model.hasNext = x.n.row != nullptr;
    if (max) model.powerImage = std::string(element) + "_power.jpg";
    return model;
}

} // namespace velmar
