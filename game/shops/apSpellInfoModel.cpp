/*
 * Turns the arcane power factors into the panel's text lines, for now and for the next level.
 * apInfoModel walks the four elements and calls section for each one owned; section reads the
 * element's arrow and spell entries and writes their lines through two Lines collectors. Each
 * figure is a function of the level asked for, so one formula gives both the line and its cell.
 */
#include "game/shops/apSpellInfo.hpp"

#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/velmar.hpp"

#include <functional>

namespace velmar {
namespace {

using Value = std::optional<double>;

// A line whose cell is the same figure with the next level's factors, while there is one.
struct Lines {
    const ApFactors& f;
    std::vector<InfoLine> out;
    // figure runs at once, so the lambdas may capture locals by reference. Without a next level it
    // is not called with true and the cell stays empty, which the panel's row skips.
    void add(const std::string& key, const std::function<std::string(bool next)>& figure) {
        out.push_back({(key.empty() ? std::string() : VELMAR.l(key)) + figure(false), f.hasNext ? figure(true) : ""});
    }
    void locked() { out.push_back({VELMAR.l("locked"), ""}); }
};

// A missing row or special block falls back to default entries, whose empty optionals lead to
// plain arrow damage and a locked spell.
ApSection section(const std::string& element, const ApFactors& f) {
    const auto row = currentSpell(element);
    const ArrowEntry arrow = row && row->special ? row->special->arrow : ArrowEntry{};
    const SpellEntry spell = row && row->special ? row->special->spell : SpellEntry{};
    const auto dmg = [&f](bool next) { return next ? f.dmgNext : f.dmg; };
    const auto S = [&f](bool next) { return next ? f.spellNext : f.spell; };
    const auto A = [&f](bool next) { return next ? f.arrowNext : f.arrow; };
    Lines a{f, {}};
    Lines s{f, {}};
    if (element == "fire") {
        const double R = props.fireRnd;
        const bool burns = arrow.fireDamage.has_value();
        a.add("damage", [&](bool n) { return burns ? spreadRange(dmg(n), R) : plainRange(dmg(n)); });
        if (burns) a.add("burnShop", [&](bool n) { return spreadRange(*arrow.fireDamage * A(n), R); });
        if (spell.damage) {
            // spell.damage decides whether the spell is unlocked and is itself the burn; a missing
            // meteorDamage counts as 0. With damage 4, S 2 now and 3 next, the burn line passes 8
            // to spreadRange and its cell 12.
            s.add("damage", [&](bool n) { return spreadRange(spell.meteorDamage.value_or(0) * S(n), R); });
            s.add("burn1Shop", [&](bool n) { return spreadRange(*spell.damage * S(n), R); });
        } else {
            s.locked();
        }
    } else if (element == "ice") {
        const double R = props.iceRnd;
        const bool slows = arrow.slowdown.has_value();
        a.add("damage", [&](bool n) { return slows ? spreadRange(dmg(n), R) : plainRange(dmg(n)); });
        if (spell.damage) s.add("damage", [&](bool n) { return spreadRange(*spell.damage * S(n), R); });
        else s.locked();
    } else if (element == "lightning") {
        const bool chains = arrow.chain.has_value();
        a.add("damage", [&](bool n) { return chains ? lightningRange(dmg(n)) : plainRange(dmg(n)); });
        // The entry's chain only decides whether the line appears; the figure is the arrow factor
        // itself, as S alone is for the spell's chain.
        if (chains) a.add("chainDamage", [&](bool n) { return lightningRange(A(n)); });
        if (spell.damage) {
            s.add("damage", [&](bool n) { return lightningRange(*spell.damage * S(n)); });
            s.add("chainDamage", [&](bool n) { return lightningRange(S(n)); });
        } else {
            s.locked();
        }
    } else {
        const double R = props.poisonRnd;
        const bool poisons = arrow.poisonDamage.has_value();
        a.add("damage", [&](bool n) { return poisons ? spreadRange(dmg(n), R) : plainRange(dmg(n)); });
        if (arrow.slowdown) a.add("poisonShop", [&](bool n) { return spreadRange(arrow.poisonDamage.value_or(0) * A(n), R); });
        if (spell.poisonDamage) s.add("poisonShop", [&](bool n) { return spreadRange(*spell.poisonDamage * S(n), R); });
        else s.locked();
    }
    return {element, {element + "_arrow_icon.jpg", 0.5f, false, std::move(a.out)},
            {element + "_aoe.jpg", 0.5f, false, std::move(s.out)}};
}

} // namespace

ApInfoModel apInfoModel(const ApFactors& factors) {
    ApInfoModel model;
    model.hasNext = factors.hasNext;
    for (const char* element : {"fire", "ice", "lightning", "poison"}) {
        // An element without a row is left out entirely; one with a row but no spell damage still
        // appears, with its spell locked.
        const auto row = currentSpell(element);
        if (row) model.sections.push_back(section(element, factors));
    }
    return model;
}

} // namespace velmar
