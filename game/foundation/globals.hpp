#pragma once
// The shared global tables: the single-player record `stats`, the tuning table `props`,
// the persisted settings `options` and the two-player records `deathmatchStats`.
// The start step builds them (buildGlobals); the make* functions give fresh copies.

#include "engine/storage/storage.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// One upgradeable skill or element: its level in the upgrade tables.
struct SkillLevel {
    int level = 0;
};

// ---- stats: the single-player progress record ----

struct ManaStats {
    int level = 1;
    double value = 100;  // full mana
    double current = 0;  // mana carried between levels
};

struct MagicStats {
    SkillLevel fire{0};
    SkillLevel ice{0};
    SkillLevel lightning{0};
    SkillLevel poison{0};
    SkillLevel ap{1}; // arcane power
    ManaStats mana;
    // Set by a loaded save slot.
    std::optional<double> powerSpell;
};

struct ArcherStats {
    SkillLevel strength{1};
    SkillLevel defence{1};
    SkillLevel speed{1};
    SkillLevel autofire{1};
    SkillLevel addarcher{1};
};

struct Stats {
    int lifes = 10;
    int level = 1; // index into LEVELS; 1 is the prologue, shown as level - 1
    long long score = 0;
    long long money = 0;
    double wallHp = 0; // 0: no fortification, or destroyed
    MagicStats magic;
    ArcherStats archer;
    // Carried around a save.
    std::optional<std::string> date;
    std::optional<long long> session;
    std::optional<double> powerSpellTimer;
};

// The start copy of `stats` (also the shape every preset starts from).
Stats makeStats();

// ---- props: tuning constants, settings links and run-time fields ----

struct Props {
    double moneyProbability = 0.1;
    double hammerProbability = 0.05;
    double dmgModifier = 0.2;
    double summonDistance = 50;
    double poisonTimeBetweenTicks = 400;
    double fireTimeBetweenTicks = 400;
    double waitBeforeNextShot = 100;
    double aoeRange = 130;
    double powerSpellRecoverDelay = 120000;
    int maxSpellLevel = 8;
    double hudY = 5;
    double attackScoreModifier = 0.5;
    double area2ScoreModifier = 0.7;
    double maxFortificationHeight = 100;
    double fireRnd = 0.2;
    double iceRnd = 0.2;
    double poisonRnd = 0.5;
    double lightningRnd = 1;
    double enemyVerticalSpread = 50;
    double criticalProbabilityHigh = 5;
    double criticalProbabilityMedium = 3;
    double criticalProbabilityLow = 1;
    int maxSoundsOfSameType = 4;
    double deathmatchHammerProbability = 0.2;
    double deathmatchSpeedProbability = 0.2;
    double deathmatchSpellSpeedProbability = 0.2;
    double speedUpTimer = 10000;

    // The maker's links, from the settings file.
    std::string homePage;
    std::string facebookPage;
    std::string facebookApp;

    // Run-time fields.
    std::string levelFinishedAction = "level"; // "level" or "chooseShopScene"
    bool rateAppPopupShown = false;
    bool wallHit = false; // false: not present (the wall has not been hit yet)
};

// The tuning table with the links taken from the loaded settings.
Props makeProps();

// ---- options: the persisted settings, mirrored in the storage box "options" ----

class Options {
public:
    bool help = false;
    bool multiplayerHelp = true;
    bool multiplayerIpadHelp = true;
    bool walkthroughMagicShop = true;
    bool walkthroughArmory = true;
    bool sound = true;
    bool music = true;
    bool vibrations = true;
    bool storyInfo = true;
    bool storyline = true;
    bool tutorial = true;
    bool highFps = false;
    bool appRated = false;
    int timesStarted = 0;
    std::string highRes = "high"; // "high" or "low"

    // The opened box "options" (set by init).
    std::shared_ptr<engine::storage::Box> db;

    // Opens the box, stores every missing key with its current value, saves, then loads.
    void init();
    // Sets every key's field from the box; a missing or mistyped value keeps the field (ERROR line).
    void load();
    // Stores the field of that key and saves the box at once; answers whether the write succeeded.
    // Unknown keys, a box not opened yet or a failed write: ERROR line and false.
    bool save(std::string_view key);

    // The fifteen keys, in table order.
    static const std::vector<std::string_view>& keys();
    // The field of a key as a storage value (nullopt for an unknown key).
    std::optional<engine::storage::Value> value(std::string_view key) const;
    // Sets the field of a key from a storage value; false when the key is unknown or the type does not fit,
    // or when a text setting holds an unknown text (the field then takes the value that text acts as).
    bool setValue(std::string_view key, const engine::storage::Value& value);
};

// The settings at their defaults, no box opened.
Options makeOptions();

// ---- deathmatchStats: the two players' records of the two-player match ----

struct DeathmatchMana {
    int level = 1;
    double value = 1000;     // full mana
    double startValue = 0;   // 0 for player 1, 900 for player 2
};

struct DeathmatchMagic {
    SkillLevel spell{1};
    DeathmatchMana mana;
    // Added when the two-player mode rebuilds the records at a match's end (100).
    std::optional<double> powerSpell;
};

struct DeathmatchPlayerStats {
    double spawnTimer = 5000;
    int maxSpawns = 5;
    double maxSpawnsTime = 5000;
    double spawnDelay = 2000;
    long long score = 0;
    double wallHp = 100;
    DeathmatchMagic magic;
    ArcherStats archer;
    // Kept in the record; nothing reads them.
    int lifes = 10;
    int level = 1;
    int enemies = 0;
    long long money = 500;
    std::string spell = "spell";
};

// Indexed by player: 1 is the bottom player, 2 the top player.
struct DeathmatchStats {
    std::array<DeathmatchPlayerStats, 2> players;
    DeathmatchPlayerStats& operator[](int player);
    const DeathmatchPlayerStats& operator[](int player) const;
};

// The start records; withPowerSpell adds `powerSpell` 100 to each record's magic
// (the rebuild at the end of a two-player match).
DeathmatchStats makeDeathmatchStats(bool withPowerSpell = false);

// ---- the globals ----

extern Stats stats;
extern Props props;
extern Options options;
extern DeathmatchStats deathmatchStats;

// The start step's build: fresh stats, props, deathmatchStats and options (options not yet init'ed).
void buildGlobals();

} // namespace velmar
