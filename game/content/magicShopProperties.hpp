#pragma once
// The magic shop's upgrade table MAGIC: the four elements, mana, arcane power ("ap") and the
// two-player spell ("spell"), each a list of rows by level, with the spell lookups.

#include "game/foundation/texts.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// A damage list: one share per jump of a chain, read from its end.
using ChainList = std::vector<double>;

// The drag-cast spell of an element row (empty on level 1), the mana row's recovery, the
// two-player spell's aoe and damage, and the arcane power's spell factor (`value`).
struct SpellEntry {
    std::optional<double> mana{};          // share of the full mana one cast costs
    std::optional<double> aoe{};           // set: a drag cast is possible
    std::optional<double> radius{};        // area radius before the screen's height factor
    std::optional<double> time{};          // ms the cast keeps dropping projectiles (poison: the swamp lasts)
    std::optional<double> emissionRate{};  // projectiles per second (fire, ice, lightning)
    std::optional<double> damage{};        // ice ball, bolt, two-player fireball; fire: the ring's burn
    std::optional<double> meteorDamage{};  // fire
    std::optional<double> fireRingTime{};  // fire
    std::optional<double> tickTime{};      // fire, poison
    std::optional<double> poisonDamage{};  // poison
    std::optional<double> swampEmissionRate{}; // poison
    std::optional<double> objectiles{};    // poison: casts shown on the button
    std::optional<double> snowEmissionRate{};  // ice
    std::optional<double> snowDuration{};      // ice
    std::optional<double> slowdown{};      // ice, poison
    std::optional<double> slowTime{};      // ice
    std::optional<double> critical{};      // ice: percent chance to freeze
    std::optional<double> criticalTime{};  // ice
    std::optional<double> shockTime{};     // lightning
    std::optional<ChainList> chain{};      // lightning
    std::optional<double> chainDistance{}; // lightning
    std::optional<double> fullRecoverTime{}; // mana
    std::optional<double> recoveryDelay{};   // mana: ms between two recovery ticks
    std::optional<double> value{};           // ap: the spell factor
};

// The Power Spell of an element row; everything is set on the top row only.
struct PowerSpellEntry {
    std::optional<bool> active{};
    std::optional<double> tickTime{};     // fire, poison
    std::optional<double> slowdown{};     // ice, poison
    std::optional<double> slowTime{};     // ice
    std::optional<double> freezeChance{}; // ice
    std::optional<double> freezeTime{};   // ice
    std::optional<ChainList> chain{};     // lightning: the storm bolts' chains
    std::optional<ChainList> cloudChain{}; // lightning: the clouds' chains
    std::optional<double> distance{};     // lightning
};

// The element arrows of an element row, and the arcane power's arrow bonus (`value`).
struct ArrowEntry {
    std::optional<double> manaPerHit{};
    std::optional<bool> critical{};
    std::optional<double> criticalTime{};  // ice, lightning
    std::optional<double> slowdown{};      // ice, poison
    std::optional<double> slowTime{};      // ice
    std::optional<double> fireDamage{};    // fire
    std::optional<double> poisonDamage{};  // poison
    std::optional<double> tickTime{};      // fire, poison
    std::optional<double> criticalArea{};  // fire, poison
    std::optional<ChainList> chain{};      // lightning
    std::optional<double> chainDistance{}; // lightning
    std::optional<double> value{};         // ap: the arrow factor
};

struct SpecialEntry {
    SpellEntry spell{};
    PowerSpellEntry powerSpell{};
    ArrowEntry arrow{};
};

// One row of MAGIC. Element, mana and spell rows keep their parameters in `special`; arcane
// power rows hold `arrow` and `spell` directly.
struct SpellLevel {
    long long money = 0;
    std::optional<TextPair> description{};
    std::optional<SpecialEntry> special{};
    std::optional<ArrowEntry> arrow{};
    std::optional<SpellEntry> spell{};
};

using SpellRowPtr = std::shared_ptr<const SpellLevel>;
// One kind's rows: entry L is level L; entry 0 (an element not owned) is null.
using SpellRows = std::vector<SpellRowPtr>;
using MagicTable = std::map<std::string, SpellRows, std::less<>>;

// "fire", "ice", "lightning", "poison".
const std::vector<std::string_view>& magicElements();

extern MagicTable MAGIC;

// Builds MAGIC (once per run, at start-up).
void prepareMagic();
MagicTable makeMagic();

// MAGIC's row of a kind at a level; null for an unknown kind or a level out of range or not whole.
SpellRowPtr spellRow(std::string_view kind, double level);

// The row at the kind's level in `magic` of `stats`; null for an element at level 0.
SpellRowPtr currentSpell(std::string_view kind);
// The row one level above; null at the top level, and null (refused) for an element at
// props.maxSpellLevel - 1 while another element stands at props.maxSpellLevel.
SpellRowPtr nextSpell(std::string_view kind);
// Whether the one-element rule holds the element back (an element one below the top level while
// another element is at the top).
bool spellLimitHolds(std::string_view kind);
// The row at the kind's level in `magic` of the player's (1 or 2) `deathmatchStats` entry
// ("spell" or "mana").
SpellRowPtr currentMultiplayerSpell(std::string_view kind, int player);

} // namespace velmar
