/*
 * Builds the price and effect rows of each kind of magic and finds the row for a level.
 * prepareMagic() has to fill MAGIC first; until then the lookups find no kind and return null.
 * Each kind maps to a list indexed by level, whose slot 0 is null, so level 0 means that nothing
 * is owned. The single-player lookups take the level from stats, the two-player one from
 * deathmatchStats, and all of them end in spellRow(), which does the bounds checks. Null is thus
 * the common answer for "no such row".
 */
#include "game/content/magicShopProperties.hpp"

#include "game/foundation/globals.hpp"

#include <cmath>

namespace velmar {

MagicTable MAGIC;

namespace {

// Takes both strings by value and moves them on, so literals are built once and not copied again.
TextPair text(std::string pl, std::string en) { return TextPair{std::move(pl), std::move(en)}; }

// Packs one level of an element. Arrow comes before power in the parameters, so that the many rows
// without a power spell can leave the last one out.
SpellRowPtr elementRow(long long money, const TextPair& description, SpellEntry spell, ArrowEntry arrow,
                       PowerSpellEntry power = {}) {
    SpellLevel r;
    r.money = money;
    r.description = description;
    // The braces follow the member order spell, power, arrow, which differs from the order of the
    // parameters.
    r.special = SpecialEntry{std::move(spell), std::move(power), std::move(arrow)};
    return std::make_shared<const SpellLevel>(std::move(r));
}

// One text shared by the last row of each element, the row whose power entry is active. It is
// built on the first call and lives to the end of the program, so the reference stays valid.
const TextPair& powerSpellText() {
    static const TextPair t = text("Odblokuj Super Czar", "Unlock Power Spell");
    return t;
}

// The position in the list is the level, 0 to 8. Level 1 has only an arrow, level 2 adds the
// spell, level 3 the burning arrow, level 4 its critical hit and level 8 the power spell. The
// other three elements follow the same steps with their own effects.
SpellRows fireRows() {
    const TextPair d = text("Zwiększ efektywność Magii Ognia", "Increase Fire Magic effectiveness");
    // All parameters are doubles, so a swapped pair compiles unnoticed. The level 4 call (0.6, 80,
    // 3000, 3, 2, 3, 6000, 2400) means aoe 0.6, radius 80, time 3000, emissionRate 3, damage 2,
    // meteorDamage 3, fireRingTime 6000 and tickTime 2400.
    auto spell = [](double aoe, double radius, double time, double rate, double damage, double meteor,
                    double ring, double tick) {
        return SpellEntry{.mana = 0.4, .aoe = aoe, .radius = radius, .time = time, .emissionRate = rate,
                          .damage = damage, .meteorDamage = meteor, .fireRingTime = ring, .tickTime = tick};
    };
    // The arrow's fireDamage runs one level behind the spell's damage: 1.5 is the spell's at level
    // 3 and the arrow's at level 4. The critical area is unset until critical is true, then grows
    // by 10 a level from 40 to 80.
    auto burning = [](double mana, bool critical, double fire, double tick, std::optional<double> area) {
        return ArrowEntry{.manaPerHit = mana, .critical = critical, .fireDamage = fire, .tickTime = tick,
                          .criticalArea = area};
    };
    return {
        nullptr,
        elementRow(20, d, {}, {.manaPerHit = 0.1, .critical = false}),
        elementRow(80, d, spell(0.4, 40, 2000, 2, 1, 2, 4000, 2000), {.manaPerHit = 0.05, .critical = false}),
        elementRow(500, d, spell(0.6, 60, 2000, 3, 1.5, 2, 5000, 2400), burning(0.05, false, 1, 2000, std::nullopt)),
        elementRow(2100, d, spell(0.6, 80, 3000, 3, 2, 3, 6000, 2400), burning(0.01, true, 1.5, 2400, 40)),
        elementRow(3500, d, spell(0.8, 90, 4000, 3, 2.5, 3, 7000, 2800), burning(0.01, true, 2, 2800, 50)),
        elementRow(7000, d, spell(0.8, 110, 4000, 3, 3, 4, 8000, 2800), burning(0.01, true, 2.5, 2800, 60)),
        elementRow(22000, d, spell(0.8, 140, 4000, 4, 4, 5, 9000, 3200), burning(0.01, true, 3, 3200, 70)),
        elementRow(68000, powerSpellText(), spell(1, 140, 5000, 6, 5, 6, 10000, 3200),
                   burning(0.01, true, 4, 3200, 80), {.active = true, .tickTime = 2000}),
    };
}

SpellRows iceRows() {
    const TextPair d = text("Zwiększ efektywność Magii Lodu", "Increase Ice Magic effectiveness");
    // The parameters start with rate, time, radius, aoe, the reverse of the other elements' aoe,
    // radius, time. A row copied from another element must be reordered. Damage is the same 1 at
    // each level; what grows is the slowing, the snow and the critical part.
    auto spell = [](double rate, double time, double radius, double aoe, double slowdown, double slowTime,
                    double critical, std::optional<double> criticalTime, double snowRate, double snowDuration) {
        return SpellEntry{.mana = 0.4, .aoe = aoe, .radius = radius, .time = time, .emissionRate = rate,
                          .damage = 1, .snowEmissionRate = snowRate, .snowDuration = snowDuration,
                          .slowdown = slowdown, .slowTime = slowTime, .critical = critical,
                          .criticalTime = criticalTime};
    };
    // Unset slowdown and slowTime mean an arrow that does not slow, as at levels 1 and 2. Here
    // critical is a bool, while the spell's field of that name is a number, 0 or 5 in these rows.
    auto arrow = [](double mana, std::optional<double> slowdown, std::optional<double> slowTime, bool critical,
                    std::optional<double> criticalTime) {
        return ArrowEntry{.manaPerHit = mana, .critical = critical, .criticalTime = criticalTime,
                          .slowdown = slowdown, .slowTime = slowTime};
    };
    const auto none = std::nullopt;
    return {
        nullptr,
        elementRow(20, d, {}, arrow(0.1, none, none, false, none)),
        elementRow(80, d, spell(1, 2100, 40, 0.4, 0.5, 5000, 0, none, 8, 4000), arrow(0.05, none, none, false, none)),
        elementRow(500, d, spell(3, 2100, 60, 0.6, 0.25, 5500, 0, none, 8, 7000), arrow(0.05, 0.7, 5000, false, none)),
        elementRow(2100, d, spell(3, 3100, 80, 0.6, 0.2, 5500, 0, none, 10, 10000), arrow(0.01, 0.4, 6000, true, 5000)),
        elementRow(3500, d, spell(3, 4000, 90, 0.8, 0.18, 6000, 5, 5000, 10, 12000), arrow(0.01, 0.4, 6500, true, 5000)),
        elementRow(7000, d, spell(3, 4000, 110, 0.8, 0.17, 7000, 5, 5000, 10, 12000), arrow(0.01, 0.4, 7000, true, 5000)),
        elementRow(22000, d, spell(4, 4000, 140, 0.8, 0.15, 8500, 5, 6000, 10, 12000), arrow(0.01, 0.4, 7500, true, 5000)),
        elementRow(68000, powerSpellText(), spell(6, 5000, 140, 1, 0.1, 9000, 5, 10000, 12, 15000),
                   arrow(0.01, 0.4, 8000, true, 8000),
                   {.active = true, .slowdown = 0.2, .slowTime = 120000, .freezeChance = 30, .freezeTime = 12000}),
    };
}

SpellRows lightningRows() {
    const TextPair d = text("Zwiększ efektywność Magii Błyskawic", "Increase Lightning Magic effectiveness");
    // Chains are lists, and both their length and their values change with the level: one entry at
    // level 2, four at levels 7 and 8.
    auto spell = [](double aoe, double radius, double time, double rate, double damage, double shock,
                    ChainList chain, double distance) {
        return SpellEntry{.mana = 0.4, .aoe = aoe, .radius = radius, .time = time, .emissionRate = rate,
                          .damage = damage, .shockTime = shock, .chain = std::move(chain),
                          .chainDistance = distance};
    };
    // Two values are tied to the spell's rows. The arrow's chainDistance is the spell's of the
    // level before (90 at level 4, as the spell has at level 3), and from level 4 on its
    // criticalTime equals the spell's shockTime of the same level.
    auto chained = [](double mana, bool critical, std::optional<double> criticalTime, ChainList chain,
                      double distance) {
        return ArrowEntry{.manaPerHit = mana, .critical = critical, .criticalTime = criticalTime,
                          .chain = std::move(chain), .chainDistance = distance};
    };
    return {
        nullptr,
        elementRow(20, d, {}, {.manaPerHit = 0.1, .critical = false}),
        elementRow(80, d, spell(0.4, 40, 2000, 1, 1, 300, {0.5}, 80), {.manaPerHit = 0.05, .critical = false}),
        elementRow(500, d, spell(0.6, 60, 2100, 2, 1.5, 400, {0.5, 0.7}, 90),
                   chained(0.05, false, std::nullopt, {0.5}, 80)),
        elementRow(2100, d, spell(0.6, 80, 3000, 2, 2, 500, {0.5, 0.7}, 100), chained(0.01, true, 500, {0.5, 0.7}, 90)),
        elementRow(3500, d, spell(0.8, 90, 4000, 2, 2.5, 600, {0.5, 0.7, 0.9}, 110),
                   chained(0.01, true, 600, {0.5, 0.7}, 100)),
        elementRow(7000, d, spell(0.8, 110, 4000, 3, 3, 700, {0.5, 0.7, 0.9}, 120),
                   chained(0.01, true, 700, {0.5, 0.7, 0.9}, 110)),
        elementRow(22000, d, spell(0.8, 140, 4000, 3, 4, 800, {0.5, 0.6, 0.8, 1}, 130),
                   chained(0.01, true, 800, {0.5, 0.7, 0.9}, 120)),
        elementRow(68000, powerSpellText(), spell(1, 140, 5000, 4, 5, 1000, {0.4, 0.6, 0.8, 1}, 150),
                   chained(0.01, true, 1000, {0.4, 0.6, 0.8, 1}, 130),
                   {.active = true, .chain = ChainList{0.3, 0.5, 0.7}, .cloudChain = ChainList{0.3, 0.5, 0.7, 1},
                    .distance = 150}),
    };
}

SpellRows poisonRows() {
    const TextPair d = text("Zwiększ efektywność Magii Trucizny", "Increase Poison Magic effectiveness");
    // Sets no damage and no emissionRate, unlike the other elements; poisonDamage with its
    // tickTime and swampEmissionRate take their place. Note that poison comes before tick in the
    // parameters but after it in the initializer, which must keep the member order.
    auto spell = [](double aoe, double radius, double time, double poison, double tick, double slowdown,
                    double swampRate) {
        return SpellEntry{.mana = 0.4, .aoe = aoe, .radius = radius, .time = time, .tickTime = tick,
                          .poisonDamage = poison, .swampEmissionRate = swampRate, .objectiles = 1,
                          .slowdown = slowdown};
    };
    // The arrow's poisonDamage is the spell's of the level before: 2 at level 5, as the spell has
    // at level 4. The parameters put slowdown between poison and tick.
    auto poisoned = [](double mana, bool critical, double poison, double slowdown, double tick,
                       std::optional<double> area) {
        return ArrowEntry{.manaPerHit = mana, .critical = critical, .slowdown = slowdown, .poisonDamage = poison,
                          .tickTime = tick, .criticalArea = area};
    };
    return {
        nullptr,
        elementRow(20, d, {}, {.manaPerHit = 0.1, .critical = false}),
        elementRow(80, d, spell(0.4, 40, 4000, 1, 2000, 0.8, 10), {.manaPerHit = 0.05, .critical = false}),
        elementRow(500, d, spell(0.6, 60, 5000, 1.5, 2400, 0.7, 12),
                   poisoned(0.05, false, 1, 0.8, 2000, std::nullopt)),
        elementRow(2100, d, spell(0.6, 80, 6000, 2, 2800, 0.65, 14), poisoned(0.01, true, 1.5, 0.75, 2400, 40)),
        elementRow(3500, d, spell(0.8, 90, 7000, 2.5, 2800, 0.6, 16), poisoned(0.01, true, 2, 0.7, 2800, 50)),
        elementRow(7000, d, spell(0.8, 110, 8000, 3, 3200, 0.55, 18), poisoned(0.01, true, 2.5, 0.65, 3200, 60)),
        elementRow(22000, d, spell(0.8, 140, 9000, 4, 3200, 0.5, 20), poisoned(0.01, true, 3, 0.6, 3600, 70)),
        elementRow(68000, powerSpellText(), spell(1, 140, 10000, 5, 3600, 0.4, 24),
                   poisoned(0.01, true, 4, 0.5, 4000, 80), {.active = true, .tickTime = 3000, .slowdown = 0.3}),
    };
}

// Every recoveryDelay (100 ms) a tick adds full ÷ fullRecoverTime ÷ 10: an empty supply refills
// in fullRecoverTime seconds.
SpellRows manaRows() {
    const TextPair d = text("Szybsza regeneracja Many", "Faster Mana recovery");
    // Both arrays are read with the same index, and the loop bound 12 is written by hand. A new
    // level needs an entry in each array and a higher bound.
    const long long prices[] = {0, 50, 150, 400, 900, 1800, 3500, 6500, 12000, 20000, 35000, 60000};
    // With a full supply of 100, level 1 adds 100 ÷ 60 ÷ 10 = 0.167 a tick and needs 600 ticks, or
    // 60 s; level 12 adds 0.667 and needs 150 ticks, or 15 s.
    const double recover[] = {60, 54, 48, 43, 38, 34, 30, 26, 23, 20, 17, 15};
    SpellRows rows{nullptr};
    // Entry i becomes level i + 1, because the null row already fills slot 0. The first level
    // costs 0 and gets no description.
    for (int i = 0; i < 12; ++i) {
        SpellLevel r;
        r.money = prices[i];
        if (i > 0) r.description = d;
        r.special = SpecialEntry{.spell = {.fullRecoverTime = recover[i], .recoveryDelay = 100}};
        rows.push_back(std::make_shared<const SpellLevel>(std::move(r)));
    }
    return rows;
}

SpellRows apRows() {
    const TextPair d = text("Zwiększ Moc Magii", "Increase Arcane Power");
    const long long prices[] = {0, 100, 400, 1200, 3000, 6500, 13000, 25000, 45000, 80000};
    // All three arrays run in step and must keep the ten entries that the loop below counts: level
    // 4 costs 1200 and gives 9 for arrows and 18 for spells.
    const double arrowBonus[] = {2, 4, 6, 9, 12, 16, 21, 27, 34, 42};
    const double spellFactor[] = {10, 12, 15, 18, 22, 27, 33, 40, 48, 58};
    SpellRows rows{nullptr};
    for (int i = 0; i < 10; ++i) {
        SpellLevel r;
        r.money = prices[i];
        if (i > 0) r.description = d;
        // These values go into the row's own arrow and spell, not into special as the elements'
        // and mana values do, so code reading such a row must look there.
        r.arrow = ArrowEntry{.value = arrowBonus[i]};
        r.spell = SpellEntry{.value = spellFactor[i]};
        rows.push_back(std::make_shared<const SpellLevel>(std::move(r)));
    }
    return rows;
}

// Has a single level: level 1 gives the row, and level 0 or a level above 1 gives null.
SpellRows twoPlayerSpellRows() {
    SpellLevel r;
    r.special = SpecialEntry{.spell = {.aoe = 1, .damage = 30}};
    return {nullptr, std::make_shared<const SpellLevel>(std::move(r))};
}

// Returns a pointer into stats, so callers see the current level at each call. Null also serves as
// the test for "not an element", which spellLimitHolds relies on.
const SkillLevel* elementLevel(std::string_view kind) {
    if (kind == "fire") return &stats.magic.fire;
    if (kind == "ice") return &stats.magic.ice;
    if (kind == "lightning") return &stats.magic.lightning;
    if (kind == "poison") return &stats.magic.poison;
    return nullptr;
}

// The kind's level in `stats`; nullopt for a kind the single-player record does not hold.
std::optional<int> singlePlayerLevel(std::string_view kind) {
    if (const SkillLevel* element = elementLevel(kind)) return element->level;
    if (kind == "mana") return stats.magic.mana.level;
    if (kind == "ap") return stats.magic.ap.level;
    return std::nullopt;
}

} // namespace

const std::vector<std::string_view>& magicElements() {
    // elementLevel must know each name listed here, because spellLimitHolds uses its result for
    // them without a null test.
    static const std::vector<std::string_view> elements{"fire", "ice", "lightning", "poison"};
    return elements;
}

MagicTable makeMagic() {
    MagicTable t;
    t["fire"] = fireRows();
    t["ice"] = iceRows();
    t["lightning"] = lightningRows();
    t["poison"] = poisonRows();
    t["mana"] = manaRows();
    t["ap"] = apRows();
    t["spell"] = twoPlayerSpellRows();
    return t;
}

// Replaces the whole table. Rows that callers still hold through a SpellRowPtr stay alive.
void prepareMagic() { MAGIC = makeMagic(); }

SpellRowPtr spellRow(std::string_view kind, double level) {
    const auto it = MAGIC.find(kind);
    if (it == MAGIC.end()) return nullptr;
    // level is a double, so it must be shown to be finite, whole and not negative before the cast
    // below; converting a double that does not fit an integer type is undefined. 2.5, -1 and NaN
    // all give null.
    if (!std::isfinite(level) || level != std::floor(level) || level < 0) return nullptr;
    const auto& rows = it->second;
    // The size counts the null row: an element has 9 rows, so level 8 is the last and level 9
    // gives null.
    if (level >= static_cast<double>(rows.size())) return nullptr;
    return rows[static_cast<std::size_t>(level)];
}

SpellRowPtr currentSpell(std::string_view kind) {
    const auto level = singlePlayerLevel(kind);
    if (!level) return nullptr;
    return spellRow(kind, *level);
}

// Lets only one element reach the top level. With maxSpellLevel 8, fire at 7 is held back while
// ice is at 8; fire at 6 may still rise to 7. Mana and other kinds that are not elements are not
// limited.
bool spellLimitHolds(std::string_view kind) {
    const SkillLevel* own = elementLevel(kind);
    if (!own) return false;
    const int top = props.maxSpellLevel;
    // Only the step from top - 1 to top is limited, so an element already at the top, or two or
    // more below it, gives false.
    if (own->level != top - 1) return false;
    for (std::string_view other : magicElements()) {
        if (other == kind) continue;
        if (elementLevel(other)->level == top) return true;
    }
    return false;
}

// Null has three causes that the caller cannot tell apart: an unknown kind, the limit on top
// levels, or a kind already at its last row. From level 0 the result is row 1.
SpellRowPtr nextSpell(std::string_view kind) {
    const auto level = singlePlayerLevel(kind);
    if (!level) return nullptr;
    if (spellLimitHolds(kind)) return nullptr;
    return spellRow(kind, static_cast<double>(*level) + 1);
}

SpellRowPtr currentMultiplayerSpell(std::string_view kind, int player) {
    // Tested before the record is looked up, because the number is used directly as an index into
    // deathmatchStats.
    if (player != 1 && player != 2) return nullptr;
    const DeathmatchMagic& magic = deathmatchStats[player].magic;
    if (kind == "spell") return spellRow(kind, magic.spell.level);
    if (kind == "mana") return spellRow(kind, magic.mana.level);
    // The elements have rows in MAGIC, but a two-player match looks up only "spell" and "mana";
    // any other kind gives null.
    return nullptr;
}

} // namespace velmar
