#pragma once
// The armory's upgrade tables: ARMORY (single player) and DEATHMATCH_ARMORY (two players),
// each a map from skill name to its rows by level, with the lookups the battle and the shops use.

#include "game/foundation/texts.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// What one level of an armory skill gives and costs. Which fields a row carries depends on the skill:
// addarcher `value` (archers); strength `value` (damage), `critical`; autofire `value` (ms between
// automatic shots), `activated`, `archerFollowTouch`; speed `timeBetweenAttacks` (s), `arrowSpeed`
// (two-player rows: `value`, the arrow speed); defence `hp`, `dmg`, `image`, `title`.
struct SkillLevelRow {
    long long money = 0;                  // price of this level from the level below (0 on starting rows)
    std::optional<TextPair> description{};  // the shop's text while this level is the next one
    std::optional<double> value{};
    std::optional<bool> critical{};
    std::optional<bool> activated{};
    std::optional<bool> archerFollowTouch{};
    std::optional<double> timeBetweenAttacks{};
    std::optional<double> arrowSpeed{};
    std::optional<double> hp{};
    std::optional<double> dmg{};
    std::optional<std::string> image{};
    std::optional<TextPair> title{}; // defence: the fortification's name
};

using SkillRowPtr = std::shared_ptr<const SkillLevelRow>;
// One skill's rows: entry L is level L; entry 0 and empty rows are null.
using SkillRows = std::vector<SkillRowPtr>;
using ArmoryTable = std::map<std::string, SkillRows, std::less<>>;

// The five skill names, in the shop's table order.
const std::vector<std::string_view>& armorySkills();

// During a two-player match ARMORY holds the two-player rows (assign DEATHMATCH_ARMORY to it);
// when the match ends both are emptied (clear()).
extern ArmoryTable ARMORY;
extern ArmoryTable DEATHMATCH_ARMORY;

// Replace the globals with freshly built tables (new row objects; rows handed out earlier stay valid).
void prepareArmory();
void prepareDeathmatchArmory();
ArmoryTable makeArmory();
ArmoryTable makeDeathmatchArmory();

// The row of a table for a skill at a level; null for an unknown skill, an empty row, or a level
// that is out of range or not whole.
SkillRowPtr skillRow(const ArmoryTable& table, std::string_view skill, double level);

// ARMORY's row at the skill's level in `stats`.
SkillRowPtr currentSkill(std::string_view skill);
// ARMORY's row one level above; null at the top level.
SkillRowPtr nextSkill(std::string_view skill);
// ARMORY's row at the skill's level in the player's (1 or 2) `deathmatchStats` entry.
SkillRowPtr currentMultiplayerSkill(std::string_view skill, int player);

} // namespace velmar
