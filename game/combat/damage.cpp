/*
 * Turns one hit into lost hit points. computeHit() settles the instant kills first, then scales
 * the amount by the resistance of the hit's element, then draws a random spread, and returns an
 * outcome that the caller has to apply. Spread shares come from `props`; elementLevelFor() reads
 * levels from `stats` or `deathmatchStats`, in the form HitTarget::elementLevel expects. No state
 * is kept here between calls, but each draw advances the generator passed in.
 */
#include "game/combat/damage.hpp"

#include "game/foundation/globals.hpp"
#include "game/foundation/velmar.hpp"

#include <cmath>

namespace velmar {

namespace {

constexpr double tolerance = 1e-9;

bool isDeathmatch() {
    return VELMAR.gameType == "multi" && VELMAR.multiType == "deathmatch";
}

} // namespace

std::optional<ElementCode> elementFromCode(int code) {
    if (code < 1 || code > 5) return std::nullopt;
    return static_cast<ElementCode>(code);
}

std::string_view elementName(ElementCode code) {
    return resistanceKeys[static_cast<int>(code) - 1];
}

const Resistance& resistanceOf(const Resistances& resistances, ElementCode code) {
    return resistances.of(static_cast<int>(code));
}

double elementSpread(ElementCode code) {
    switch (code) {
    case ElementCode::fire: return props.fireRnd;
    case ElementCode::ice: return props.iceRnd;
    case ElementCode::lightning: return props.lightningRnd;
    case ElementCode::poison: return props.poisonRnd;
    case ElementCode::regular: break;
    }
    return 0;
}

// The tolerance grows with the value, so it still covers rounding error on large numbers. A
// product that came out as 2.9999999999999996 floors to 3 instead of 2.
double floorTolerant(double value) { return std::floor(value + tolerance * std::max(1.0, std::abs(value))); }
double ceilTolerant(double value) { return std::ceil(value - tolerance * std::max(1.0, std::abs(value))); }

long long spreadDraw(double value, double share, engine::Random& random) {
    const double low = floorTolerant(value - value * share);
    const double high = ceilTolerant(value + value * share);
    return random.integer(low, high);
}

bool hitUsesElementLevel(const HitRecord& hit) {
    if (!hit.hitType) return true;
    return *hit.hitType == HitType::arrow && hit.type && *hit.type != ElementCode::regular;
}

HitOutcome computeHit(const HitRecord& hit, const HitTarget& target, engine::Random& random) {
    const Resistances& res = *target.resistances;
    const bool arrow = hit.hitType == HitType::arrow;
    HitOutcome outcome;
    if ((arrow && target.suicidal && hit.type != ElementCode::fire) || target.frozen) {
        outcome.instantDeath = true;
        return outcome;
    }

    // Working in hundredths lets the whole-number draws below keep two decimals: 7.5 becomes 750,
    // a share of 0.2 draws from 600 to 900, and the division gives 6.00 to 9.00.
    double d = hit.amount * 100;
    const std::optional<int> level = hitUsesElementLevel(hit) ? target.elementLevel : std::nullopt;
    const bool levelSpread = level && *level >= 3;

    if (hit.hitType == HitType::splash) {
        if (!target.suicidal) d *= res.regular.value;
        d = static_cast<double>(spreadDraw(d, props.fireRnd, random));
    } else if (hit.type == ElementCode::regular) {
        if ((!hit.powerSpell || res.regular.resistSpecial) && !hit.critical) d *= res.regular.value;
    } else if (hit.type) {
        const Resistance& entry = resistanceOf(res, *hit.type);
        // A Power Spell skips both the resistance and the level spread unless the entry has
        // resistSpecial.
        if (!hit.powerSpell || entry.resistSpecial) {
            d *= entry.value;
            if (levelSpread) d = static_cast<double>(spreadDraw(d, elementSpread(*hit.type), random));
        }
    }
    d /= 100;

    // This draw comes after the division, so it yields whole hit points. An element arrow at level
    // 3 or above is left out because it has had its element spread already.
    if (arrow && !hit.critical && (hit.type == ElementCode::regular || !levelSpread))
        d = static_cast<double>(spreadDraw(d, props.dmgModifier, random));

    outcome.damage = d;
    outcome.leaveAtOne = target.darkBossKind && !res.lightning.resistSpecial && hit.powerSpell &&
                         hit.type == ElementCode::lightning;
    return outcome;
}

std::optional<int> elementLevelFor(std::string_view spellType, int player) {
    // Deathmatch levels are filed under "spell" and "mana", so "fire" finds nothing here and its
    // hit gets no level spread.
    if (isDeathmatch()) {
        const DeathmatchMagic& magic = deathmatchStats[player].magic;
        if (spellType == "spell") return magic.spell.level;
        if (spellType == "mana") return magic.mana.level;
        return std::nullopt;
    }
    const MagicStats& magic = stats.magic;
    if (spellType == "fire") return magic.fire.level;
    if (spellType == "ice") return magic.ice.level;
    if (spellType == "lightning") return magic.lightning.level;
    if (spellType == "poison") return magic.poison.level;
    if (spellType == "ap") return magic.ap.level;
    if (spellType == "mana") return magic.mana.level;
    return std::nullopt;
}

} // namespace velmar
