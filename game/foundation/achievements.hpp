#pragma once
// Achievements: fixed goals on the per-game statistics. The list comes from data/achievements.json;
// the box "achievements" keeps one flag per id (0 not earned, 1 earned) across games and runs.
// The check at a level's end earns what has become due and hands back the cards to show.

#include "game/foundation/texts.hpp"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

enum class ConditionType { Eq, Le, Ge, Unknown };

struct AchievementCondition {
    std::string name;            // a per-game counter
    double value = 0;
    ConditionType type = ConditionType::Unknown;
    std::string typeText;        // as written in the list ("eq", "le", "ge" or anything else)
};

// One row of the list (`AchievementRow`).
struct AchievementRow {
    std::string id;              // key in the box "achievements"
    TextPair title;
    TextPair desc;
    std::string image;           // card picture, drawn at 225 x 297
    std::string type;            // "bronze", "silver" or "gold"
    std::vector<AchievementCondition> conditions;
};

// A newly earned achievement, queued as a card.
struct EarnedAchievement {
    std::string image;
    std::string title; // in the current language
};

// "eq" holds at exactly the value, "le" at most, "ge" at least; an unknown type never holds.
bool conditionHolds(ConditionType type, double counter, double value);

// Reads the rows of a list. Rows with a missing or mistyped field, a repeated id, a type other than
// bronze, silver and gold, or a condition on a name that is not a per-game counter are skipped with an
// ERROR line naming the source, the row and the field. A condition of an unknown type is kept (it never
// holds).
std::vector<AchievementRow> parseAchievementsList(const nlohmann::json& document, std::string_view source);
// Reads the list file; a missing or broken file gives an ERROR line and no rows.
std::vector<AchievementRow> loadAchievementsList(const std::filesystem::path& file);
// data/achievements.json.
std::filesystem::path defaultAchievementsFile();

class Achievements {
public:
    // The rows in the order of display and of checking.
    std::vector<AchievementRow> achievementsList;

    // Reads the list (the default file unless given).
    void load(const std::filesystem::path& file = defaultAchievementsFile());
    // The program start: reads the list when it is not read yet, stores 0 for every row without a flag
    // and saves the box. False when the save failed.
    bool prepare();
    // Every row whose flag is exactly 0 and whose conditions all hold on the per-game counters is earned:
    // its flag is stored as 1 and the box saved at once, before the next row is tested. Answers the newly
    // earned ones in list order (the level end appends them to `achievements` of `game`).
    std::vector<EarnedAchievement> check();

    // The row's flag is 1 (the list screen's reading of the box).
    bool isEarned(std::string_view id) const;

private:
    bool loaded_ = false;
};

extern Achievements achievements;

} // namespace velmar
