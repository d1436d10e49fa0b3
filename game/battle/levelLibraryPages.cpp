/*
 * Turns the player's current state and a level definition into finished text lines and bar fills.
 * For the statistics page, strength and arcane power are first reduced to a shared set of factors,
 * which each element then combines with the row of its own level, falling back to "locked" where
 * the row or level gives nothing. For the enemies page, a level's definitions are walked in order
 * and each card adds up its kind's waves. The accuracy comes from per-level counters that
 * startLevel zeroes, so the statistics page has to be worked out before the next level starts.
 */
#include "game/battle/levelLibraryPages.hpp"

#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/texts.hpp"
#include "game/foundation/tools.hpp"
#include "game/foundation/velmar.hpp"

#include <algorithm>
#include <cmath>

namespace velmar {
namespace {

// The figures of one element at its current level.
struct ElementState {
    int level = 0;
    // Both pointers borrow from the row currentSpell finds and stay null when there is no row or
    // it has no special part, so test them before reading through them.
    const ArrowEntry* arrow = nullptr;
    const SpellEntry* spell = nullptr;
};

ElementState elementState(std::string_view element, int level) {
    ElementState state;
    state.level = level;
    const auto row = currentSpell(element);
    if (row && row->special) {
        state.arrow = &row->special->arrow;
        state.spell = &row->special->spell;
    }
    return state;
}

// "1 - ceil(v * (1 + lightningRnd))": every lightning range starts at 1.
std::string lightningRange(double value) {
    // Only the upper end depends on the value: with a lightningRnd of 0.5, a value of 40 gives "1
    // - 60".
    return "1 - " + numberText(std::ceil(value * (1 + props.lightningRnd)));
}

std::string locked() { return VELMAR.l("locked"); }

struct Factors {
    double damage = 0; // D: the arrow's damage
    double arrow = 1;  // arcane power's factor on arrow effects
    double spell = 1;  // A: arcane power's factor on spells
};

// Arrow line 1 of every element: none when not owned, the element's spread when its arrow has its
// effect, else the plain 20 %.
std::string arrowDamage(const ElementState& e, bool hasEffect, const std::string& effectRange, const Factors& f) {
    // Ownership is tested first, so an element at level 0 shows "none" whatever its row holds. An
    // owned element without its arrow effect and a damage of 50 shows "40 - 60".
    if (e.level <= 0) return VELMAR.l("damage") + VELMAR.l("none");
    if (hasEffect) return VELMAR.l("damage") + effectRange;
    return VELMAR.l("damage") + rangeText(f.damage, 0.2);
}

ElementLines fireLines(const Factors& f) {
    const auto e = elementState("fire", stats.magic.fire.level);
    ElementLines lines{"fire", {}, {}, {}, {}};
    const bool burns = e.arrow && e.arrow->fireDamage;
    lines.arrow1 = arrowDamage(e, burns, rangeText(f.damage, props.fireRnd), f);
    // `burns` guards the dereference of fireDamage. The label stays in front of "locked" until
    // level 3, while a locked area1 stands without a label.
    lines.arrow2 = VELMAR.l("burnShop") + (e.level > 2 && burns ? rangeText(*e.arrow->fireDamage * f.arrow, props.fireRnd)
                                                                : locked());
    // `damage` is the spell's burn and decides whether both area lines open; the first line's
    // figure comes from meteorDamage, which counts as 0 when absent.
    const bool casts = e.spell && e.spell->damage;
    lines.area1 = casts ? VELMAR.l("damage") + rangeText(e.spell->meteorDamage.value_or(0) * f.spell, props.fireRnd)
                        : locked();
    lines.area2 = VELMAR.l("burn1Shop") + (e.level > 1 && casts ? rangeText(*e.spell->damage * f.spell, props.fireRnd)
                                                                : locked());
    return lines;
}

ElementLines lightningLines(const Factors& f) {
    const auto e = elementState("lightning", stats.magic.lightning.level);
    ElementLines lines{"lightning", {}, {}, {}, {}};
    const bool chains = e.arrow && e.arrow->chain;
    lines.arrow1 = arrowDamage(e, chains, lightningRange(f.damage), f);
    // The chain lines depend on the level alone and scale a base of 1 by the factor, so no
    // optional of the row is read here.
    lines.arrow2 = VELMAR.l("chainDamage") + (e.level > 2 ? lightningRange(f.arrow) : locked());
    const bool casts = e.spell && e.spell->damage;
    lines.area1 = casts ? VELMAR.l("damage") + lightningRange(*e.spell->damage * f.spell) : locked();
    lines.area2 = VELMAR.l("chainDamage") + (e.level >= 2 ? lightningRange(f.spell) : locked());
    return lines;
}

ElementLines iceLines(const Factors& f) {
    const auto e = elementState("ice", stats.magic.ice.level);
    ElementLines lines{"ice", {}, {}, {}, {}};
    // Ice has no second lines: arrow2 and area2 stay empty optionals, which differs from a line
    // that says "locked".
    lines.arrow1 = arrowDamage(e, e.arrow && e.arrow->slowdown, rangeText(f.damage, props.iceRnd), f);
    const bool casts = e.spell && e.spell->damage;
    lines.area1 = casts ? VELMAR.l("damage") + rangeText(*e.spell->damage * f.spell, props.iceRnd) : locked();
    return lines;
}

ElementLines poisonLines(const Factors& f) {
    const auto e = elementState("poison", stats.magic.poison.level);
    ElementLines lines{"poison", {}, {}, {}, {}};
    const bool poisons = e.arrow && e.arrow->poisonDamage;
    lines.arrow1 = arrowDamage(e, poisons, rangeText(f.damage, props.poisonRnd), f);
    lines.arrow2 = VELMAR.l("poisonShop") +
                   (e.level > 2 && poisons ? rangeText(*e.arrow->poisonDamage * f.arrow, props.poisonRnd) : locked());
    // Poison's area spell is recognised by poisonDamage, not by `damage` as with the other
    // elements.
    const bool casts = e.spell && e.spell->poisonDamage;
    lines.area1 = casts ? VELMAR.l("poisonShop") + rangeText(*e.spell->poisonDamage * f.spell, props.poisonRnd)
                        : locked();
    return lines;
}

int accuracyPercent() {
    const double hits = statistics.number("arrowHitOnCurrLevel");
    const double misses = statistics.number("arrowMissOnCurrLevel");
    // Without a hit the answer is 0, which also avoids 0 / 0 when no shot was counted. 2 hits and
    // 1 miss give 66.67, rounded to 67.
    if (hits <= 0) return 0;
    return static_cast<int>(std::lround(hits / (hits + misses) * 100));
}

// Sum of amount x count over the waves of that id (each counting 1 when absent).
int wavesBring(const LevelDefinition& level, const std::string& key) {
    int total = 0;
    for (const auto& wave : level.order) {
        if (wave.name == key) total += wave.enemies();
    }
    return total;
}

double attackOf(const LevelDefinition& level, const EnemyDefinition& enemy) {
    // A summoner is rated by what it summons: 3 creatures of damage 10 show 30. An unknown id or
    // an absent amount gives 0.
    if (enemy.enemyType == "summoner") {
        const auto* summoned = enemy.enemyToSummon ? level.enemy(*enemy.enemyToSummon) : nullptr;
        return summoned ? summoned->damage * enemy.enemyToSummonAmount.value_or(0) : 0;
    }
    if (enemy.enemyType == "dark_boss") return enemy.damage * 150;
    return enemy.damage;
}

EnemyCard cardOf(const LevelDefinition& level, const std::string& key, const EnemyDefinition& enemy) {
    EnemyCard card;
    card.key = key;
    card.image = enemy.image;
    card.amount = wavesBring(level, key);
    card.hp = Tools::toText(Tools::convertToStringvalue(enemy.hp));
    card.attack = Tools::toText(Tools::convertToStringvalue(attackOf(level, enemy)));
    // Static because `r` may refer to it and `order` keeps pointers into `r`; neither branch of
    // the choice makes a copy.
    static const Resistances neutral;
    const Resistances& r = enemy.resistances ? *enemy.resistances : neutral;
    // The order must match the one EnemyCard::effects documents, since the entries are stored by
    // index.
    const std::array<std::pair<const char*, const Resistance*>, 5> order{{
        {"fire_shop", &r.fire}, {"ice_shop", &r.ice}, {"lightning_shop", &r.lightning},
        {"poison_shop", &r.poison}, {"damage_shop", &r.regular}}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto& [icon, resistance] = order[i];
        card.effects[i] = {std::string(icon) + (resistance->resistSpecial ? "_resist" : "") + ".png",
                           starFill(resistance->value, 150), resistance->resistSpecial};
    }
    card.speedFill = starFill(enemy.speed, 200);
    return card;
}

} // namespace

std::string rangeText(double value, double spread) {
    // Rounding outwards keeps the text from being narrower than the real range: 10 with a spread
    // of 0.25 runs from 7.5 to 12.5 and reads "7 - 13".
    return numberText(std::floor(value - value * spread)) + " - " + numberText(std::ceil(value * (1 + spread)));
}

StatisticsPageModel statisticsPageModel() {
    StatisticsPageModel model;
    const auto strength = currentSkill("strength");
    const auto ap = currentSpell("ap");
    const double s = strength && strength->value ? *strength->value : 0;
    Factors f;
    f.arrow = ap && ap->arrow && ap->arrow->value ? *ap->arrow->value : 0;
    f.spell = ap && ap->spell && ap->spell->value ? *ap->spell->value : 1;
    // The arcane power's arrow value is added to strength here and also multiplies the arrow
    // effects in the element lines: strength 50 and a value of 2 give 52.
    f.damage = s + f.arrow;

    // This line shows bare strength, without arcane power, and leaves rounding to numberText.
    model.strength = VELMAR.l("damage") + numberText(s - s * 0.2) + " - " + numberText(s * 1.2);
    // Fortification counts from level 2; at level 1 the line reads "locked" even if a row exists.
    const auto defence = stats.archer.defence.level > 1 ? currentSkill("defence") : nullptr;
    model.fortification = defence && defence->hp
                              ? VELMAR.l("fortificationStrength", numberText(stats.wallHp), numberText(*defence->hp))
                              : locked();
    model.elements = {fireLines(f), lightningLines(f), iceLines(f), poisonLines(f)};
    model.accuracy = accuracyPercent();
    return model;
}

double starFill(double value, double base) {
    if (base <= 0) return 0;
    // On base 150 a value of 1 fills two thirds and 1.5 already fills the bar; on base 200 it
    // takes the capped 2. Negative values give an empty bar.
    return std::clamp(std::min(value, 2.0) * 100 / base, 0.0, 1.0);
}

EnemiesPageModel enemiesPageModel(const LevelDefinition* next, int nextIndex, int lastIndex) {
    EnemiesPageModel page;
    // Shown numbers run one behind the index, so index 5 reads 4. The title is set before the
    // closing check, so the closing page has one too.
    page.title = VELMAR.l("level") + " " + std::to_string(nextIndex - 1);
    if (!next || nextIndex >= lastIndex) {
        page.closing = true;
        return page;
    }
    for (const auto& [key, enemy] : next->enemies) {
        if (page.cards.size() >= 3) break;
        // Kinds with a count of 0 are passed over without using up one of the three places.
        if (enemy.enemyCount == 0) continue;
        page.cards.push_back(cardOf(*next, key, enemy));
    }
    return page;
}

} // namespace velmar
