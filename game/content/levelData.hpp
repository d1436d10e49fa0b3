#pragma once
// The campaign's record types: a level, its enemy definitions, its waves, resistances,
// and the list `LEVELS` keeps them in. Built by levelsLoader; only read during play.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// A storyline conversation; its form comes with the conversation panel.
struct Conversation;

// How one element's damage lands on an enemy.
struct Resistance {
    double value = 1;           // factor on the element's damage, its critical chance and its slows
    bool resistSpecial = false; // immune to the element's special effects
};

// The five entries an enemy resists by: plain damage and the four elements.
struct Resistances {
    Resistance regular;
    Resistance fire;
    Resistance ice;
    Resistance lightning;
    Resistance poison;

    // The entry for an element code (1 regular, 2 fire, 3 ice, 4 lightning, 5 poison);
    // any other code reads the regular entry.
    const Resistance& of(int elementCode) const;
    // The entry under its key ("regular", "fire", ...), or null for another key.
    const Resistance* find(std::string_view element) const;
    Resistance* find(std::string_view element);
};

// Shared: every definition of one kind and tier without resistances of its own holds the tier's entry.
using ResistancesPtr = std::shared_ptr<const Resistances>;

// The element keys of Resistances, in order of their codes 1 to 5.
inline constexpr std::string_view resistanceKeys[] = {"regular", "fire", "ice", "lightning", "poison"};

// An enemy's size factor: one number, or a range each enemy draws from.
struct EnemyScale {
    double lowest = 1;
    double highest = 1;
    bool isPair = false; // given as (lowest, highest)
};

// One enemy of a level (also the enemy of a two-player stage).
struct EnemyDefinition {
    std::string image;                 // the enemy kind
    std::string enemyType = "regular"; // "regular", "flying", "suicidal", "summoner", "dark_boss"
    std::optional<std::string> enemyName;
    int enemyCount = 0; // how many the level's waves bring; 0 when only summoned
    double hp = 1;
    double damage = 0;
    int damageType = 1; // element code of its blows
    double speed = 1;   // factor on the kind's walking speed
    EnemyScale scale;
    int money = 0;
    double delayBetweenAttacks = 1000; // ms
    ResistancesPtr resistances;        // set for every definition once the loader ran
    std::optional<double> splashArea;  // diameter, content units
    std::optional<double> repair;      // share of the fortification a hammer restores
    bool rainbow = false;
    bool darkBoss = false;
    std::optional<std::string> enemyToSummon; // id in the same level
    std::optional<int> enemyToSummonAmount;
    std::optional<int> minX; // two-player stages only
    std::optional<int> maxX;
};

// One wave of a level: `count` lines of `amount` enemies, `delay` ms apart, from `start`.
struct SpawnWave {
    std::string name; // id of the level's enemy definition
    double start = 0; // ms from the start of spawning
    int amount = 1;
    std::optional<int> count;
    std::optional<double> delay;
    std::optional<bool> random;
    std::optional<double> minDistance;
    std::optional<double> minX;
    std::optional<double> maxX;
    std::optional<double> width;

    int lines() const { return count.value_or(1); }
    int enemies() const { return amount * lines(); }
    // When each line comes, in ms from the start of spawning.
    std::vector<double> lineTimes() const;
    // The wave's end: its start for a single line, else one delay after its last line.
    double endTime() const;
};

struct LevelDefinition {
    std::map<std::string, EnemyDefinition> enemies; // by the level's own ids
    std::vector<SpawnWave> order;
    double timeBeforeNextLevel = 0; // ms
    // The key the conversation is stored under: "prologue" for level 1, else the number n - 1.
    std::string conversationKey;
    std::shared_ptr<const Conversation> conversation; // null: none

    // The definition under an id, or null.
    const EnemyDefinition* enemy(const std::string& id) const;
    // The sum of enemyCount over the definitions.
    int numberOfEnemies() const;
};

using LevelPtr = std::shared_ptr<const LevelDefinition>;

// The campaign's levels by level index: 1 is the prologue, size() the last level;
// index size() + 1 means the campaign is won.
class LevelList {
public:
    // The level at an index, or null outside 1 ... size().
    LevelPtr at(int index) const;
    int size() const { return static_cast<int>(levels_.size()); }
    bool empty() const { return levels_.empty(); }
    void push_back(LevelPtr level) { levels_.push_back(std::move(level)); }
    auto begin() const { return levels_.begin(); }
    auto end() const { return levels_.end(); }

private:
    std::vector<LevelPtr> levels_;
};

// One stage of the two-player match.
struct MultiplayerStage {
    double timeBeforeLevel = 0; // ms: before the first stage's enemies, or before a later stage begins
    EnemyDefinition enemy;      // with its own resistances, minX and maxX
};

} // namespace velmar
