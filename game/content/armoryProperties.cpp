/*
 * Builds the armory tables in code and finds a row by skill name and level. Each skill's rows sit
 * in a vector whose index is the level, so gaps are filled with null rows to keep later levels in
 * place. The tables stay empty, and lookups give null, until the prepare functions or an
 * assignment fill them. The three lookups by skill read the archer's level through archerLevel and
 * pass it to skillRow, with ARMORY as the table in each case, the two-player one included.
 */
#include "game/content/armoryProperties.hpp"

#include "game/foundation/globals.hpp"

#include <cmath>

namespace velmar {

ArmoryTable ARMORY;
ArmoryTable DEATHMATCH_ARMORY;

namespace {

// Moves the filled row into a shared const object, so a table and its callers can hold the same
// row and none of them can change it through the pointer.
SkillRowPtr row(SkillLevelRow r) { return std::make_shared<const SkillLevelRow>(std::move(r)); }

TextPair text(std::string pl, std::string en) { return TextPair{std::move(pl), std::move(en)}; }


// Maps a skill name to the matching member of the archer's stats. `known` separates an unknown
// name from a real level 0, since both return 0. A new skill needs a branch here as well as an
// entry in armorySkills and in the tables.
int archerLevel(const ArcherStats& archer, std::string_view skill, bool& known) {
    known = true;
    if (skill == "addarcher") return archer.addarcher.level;
    if (skill == "strength") return archer.strength.level;
    if (skill == "autofire") return archer.autofire.level;
    if (skill == "speed") return archer.speed.level;
    if (skill == "defence") return archer.defence.level;
    known = false;
    return 0;
}

} // namespace

const std::vector<std::string_view>& armorySkills() {
    // Built on the first call and kept for the whole run. The views point at string literals, so
    // callers may keep them.
    static const std::vector<std::string_view> skills{"addarcher", "strength", "autofire", "speed", "defence"};
    return skills;
}

ArmoryTable makeArmory() {
    const TextPair addArcher = text("Dodaj kolejnego Łucznika", "Add another Archer");
    const TextPair damage = text("Wzrastają obrażenia strzał", "Increase arrow damage");
    const TextPair speed = text("Zwiększona szybkość Łucznika", "Increase Archer speed");

    ArmoryTable t;
    // The leading null stands for level 0 and puts level 1 at index 1. Going from level 1 to 5
    // costs 100 + 510 + 5000 + 10000 = 15610. At level 5 the next index, 6, equals the vector's
    // size, so nextSkill gives null.
    t["addarcher"] = {
        nullptr,
        row({.money = 0, .value = 1}),
        row({.money = 100, .description = addArcher, .value = 2}),
        row({.money = 510, .description = addArcher, .value = 3}),
        row({.money = 5000, .description = addArcher, .value = 4}),
        row({.money = 10000, .description = addArcher, .value = 5}),
    };
    // Rows inherit nothing from the level below, so each one repeats `critical`. It turns true at
    // level 5, the row whose text announces it, and stays true up to level 10.
    t["strength"] = {
        nullptr,
        row({.value = 10, .critical = false}),
        row({.money = 30, .description = damage, .value = 20, .critical = false}),
        row({.money = 100, .description = damage, .value = 30, .critical = false}),
        row({.money = 500, .description = damage, .value = 40, .critical = false}),
        row({.money = 1200,
             .description = text("Wzrastają obrażenia strzał\nOdblokuj Uderzenie Krytyczne.",
                                 "Increase arrow damage\nUnlock Critical Hit"),
             .value = 50,
             .critical = true}),
        row({.money = 2200, .description = damage, .value = 65, .critical = true}),
        row({.money = 3800, .description = damage, .value = 85, .critical = true}),
        row({.money = 6800, .description = damage, .value = 100, .critical = true}),
        row({.money = 35000, .description = damage, .value = 150, .critical = true}),
        row({.money = 100000, .description = damage, .value = 250, .critical = true}),
    };
    // Level 1 is a null row, so currentSkill gives null there and callers must check for it, while
    // nextSkill already finds the level 2 row at 1500. Level 2 has `activated` false, level 3 sets
    // it true, and level 4 only halves the delay from 1000 to 500 ms.
    t["autofire"] = {
        nullptr,
        nullptr, // level 1: no automatic fire
        row({.money = 1500,
             .description = text("Odblokuj Ciągły Strzał", "Unlock Constant Fire"),
             .value = 2000,
             .activated = false,
             .archerFollowTouch = true}),
        row({.money = 3000,
             .description = text("Odblokuj Auto Strzał", "Unlock Auto Fire"),
             .value = 1000,
             .activated = true,
             .archerFollowTouch = true}),
        row({.money = 5000,
             .description = text("Skróć przerwę między Auto Strzałami", "Decrease delay between Auto Fire"),
             .value = 500,
             .activated = true,
             .archerFollowTouch = true}),
    };
    // Both values improve with each level: the pause falls from 2 s to 0.1 s while the arrow speed
    // rises from 0.2 to 1.
    t["speed"] = {
        nullptr,
        row({.money = 0, .timeBetweenAttacks = 2, .arrowSpeed = 0.2}),
        row({.money = 30, .description = speed, .timeBetweenAttacks = 1, .arrowSpeed = 0.3}),
        row({.money = 400, .description = speed, .timeBetweenAttacks = 0.8, .arrowSpeed = 0.4}),
        row({.money = 3000, .description = speed, .timeBetweenAttacks = 0.4, .arrowSpeed = 0.8}),
        row({.money = 30000, .description = speed, .timeBetweenAttacks = 0.2, .arrowSpeed = 0.9}),
        row({.money = 90000, .description = speed, .timeBetweenAttacks = 0.1, .arrowSpeed = 1}),
    };
    // As with autofire, level 1 is null and the first real row is level 2. Level 6 shares its
    // image and title with level 5 and differs in strength: hp goes from 10000 to 25000 and dmg
    // from 50 to 100.
    t["defence"] = {
        nullptr,
        nullptr, // level 1: no fortification
        row({.money = 150,
             .description = text("Następna Fortyfikacja: Płot", "Next Fortification: Fence"),
             .hp = 50,
             .dmg = 0,
             .image = "fence",
             .title = text("Płot", "Fence")}),
        row({.money = 1000,
             .description = text("Następna Fortyfikacja: Zasieki", "Next Fortification: Wire Obstacle"),
             .hp = 500,
             .dmg = 3,
             .image = "entanglement",
             .title = text("Zasieki", "Wire Obstacle")}),
        row({.money = 3000,
             .description = text("Następna Fortyfikacja: Mur", "Next Fortification: Wall"),
             .hp = 2500,
             .dmg = 0,
             .image = "wall",
             .title = text("Mur", "Wall")}),
        row({.money = 7000,
             .description = text("Następna Fortyfikacja: Mur z Palisadą", "Next Fortification: Wall with Palisade"),
             .hp = 10000,
             .dmg = 50,
             .image = "wall_with_damage",
             .title = text("Mur z Palisadą", "Wall with Palisade")}),
        row({.money = 25000,
             .description = text("", ""),
             .hp = 25000,
             .dmg = 100,
             .image = "wall_with_damage",
             .title = text("Mur z Palisadą", "Wall with Palisade")}),
    };
    return t;
}

ArmoryTable makeDeathmatchArmory() {
    ArmoryTable t;
    t["addarcher"] = {nullptr, row({.money = 0, .value = 1})};
    t["strength"] = {nullptr, row({.value = 7, .critical = true})};
    // The skill is present but has no rows, so even level 0 fails skillRow's size check and every
    // level gives null.
    t["autofire"] = {};
    // These rows fill `value` and leave `timeBetweenAttacks` and `arrowSpeed` empty, so code that
    // reads speed rows must know which table is in ARMORY before it opens an optional.
    t["speed"] = {nullptr, row({.money = 0, .value = 0.5}), row({.money = 0, .value = 0.2})};
    t["defence"] = {nullptr, row({.money = 0, .hp = 100, .dmg = 0, .image = "wall", .title = text("Mur", "Wall")})};
    return t;
}

void prepareArmory() { ARMORY = makeArmory(); }
// Fills only DEATHMATCH_ARMORY. The lookups see these rows once the table has been assigned to
// ARMORY.
void prepareDeathmatchArmory() { DEATHMATCH_ARMORY = makeDeathmatchArmory(); }

SkillRowPtr skillRow(const ArmoryTable& table, std::string_view skill, double level) {
    // The map's transparent comparator lets a string_view be searched for without building a
    // std::string.
    const auto it = table.find(skill);
    if (it == table.end()) return nullptr;
    // The finite test is needed because infinity equals its own floor and would pass the
    // whole-number test. A level of 2.5 or -1 also ends here.
    if (!std::isfinite(level) || level != std::floor(level) || level < 0) return nullptr;
    const auto& rows = it->second;
    // Compared as doubles before the cast, because converting a double too large for std::size_t
    // is undefined behaviour.
    if (level >= static_cast<double>(rows.size())) return nullptr;
    return rows[static_cast<std::size_t>(level)];
}

SkillRowPtr currentSkill(std::string_view skill) {
    bool known = false;
    const int level = archerLevel(stats.archer, skill, known);
    // Without this check an unknown name would go on as level 0.
    if (!known) return nullptr;
    return skillRow(ARMORY, skill, level);
}

SkillRowPtr nextSkill(std::string_view skill) {
    bool known = false;
    const int level = archerLevel(stats.archer, skill, known);
    if (!known) return nullptr;
    // The level becomes a double before 1 is added, so the sum can't overflow an int. At defence
    // level 1 this asks for level 2, the fence.
    return skillRow(ARMORY, skill, static_cast<double>(level) + 1);
}

SkillRowPtr currentMultiplayerSkill(std::string_view skill, int player) {
    // Checked before `deathmatchStats` is indexed, so any other player number gives null and reads
    // no entry.
    if (player != 1 && player != 2) return nullptr;
    bool known = false;
    const int level = archerLevel(deathmatchStats[player].archer, skill, known);
    if (!known) return nullptr;
    return skillRow(ARMORY, skill, level);
}

} // namespace velmar
