/*
 * Turns the list file into validated rows, keeps a flag for them in a box, and compares their
 * conditions with the statistics counters. prepare must come before check, because check passes
 * over a row that has no flag yet. check moves a flag from 0 to 1 and returns what the card needs,
 * and isEarned reads the same flag back. Rows are dropped while parsing, so check relies on known
 * counter names and finite values.
 */
#include "game/foundation/achievements.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"

#include "engine/data/dataFile.hpp"
#include "engine/data/dataPath.hpp"
#include "engine/data/fields.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>

namespace velmar {

Achievements achievements;

namespace {

constexpr const char* boxName = "achievements";

// The match is exact and case-sensitive: "GE" gives nothing, which readRow turns into Unknown.
std::optional<ConditionType> knownType(std::string_view text) {
    if (text == "eq") return ConditionType::Eq;
    if (text == "le") return ConditionType::Le;
    if (text == "ge") return ConditionType::Ge;
    return std::nullopt;
}

bool isCounter(const std::string& name) {
    const auto& counters = statisticsCounters();
    return std::find(counters.begin(), counters.end(), name) != counters.end();
}

std::optional<std::string> textMember(const engine::data::Fields& object, const char* name) {
    const auto* value = object.find(name);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// Both languages must be present as strings, though either may be empty. One missing text rejects
// the whole pair.
std::optional<TextPair> pairMember(const engine::data::Fields& object, const char* name) {
    const auto pair = object.sub(name);
    const auto pl = textMember(pair, "pl");
    const auto en = textMember(pair, "en");
    if (!pl || !en) return std::nullopt;
    return TextPair{*pl, *en};
}

// The row; a missing or wrong field is reported (the first one only) and skips the row.
std::optional<AchievementRow> readRow(const engine::data::Fields& item) {
    // Reports the field and returns the empty result in one step. Since each check returns at
    // once, the order of the checks decides which fault of a row is named.
    const auto bad = [&](const std::string& field) -> std::optional<AchievementRow> {
        item.fault(field, "is missing or wrong; the row is skipped");
        return std::nullopt;
    };
    AchievementRow row;
    const auto id = textMember(item, "id");
    if (!id || id->empty()) return bad("id");
    row.id = *id;
    const auto title = pairMember(item, "title");
    if (!title) return bad("title");
    row.title = *title;
    const auto desc = pairMember(item, "desc");
    if (!desc) return bad("desc");
    row.desc = *desc;
    const auto image = textMember(item, "image");
    if (!image || image->empty()) return bad("image");
    // A picture of the asset folder: a path that would leave it skips the row.
    if (const auto inside = engine::data::pathInside(*image, {}); !inside) {
        item.fault("image", inside.error() + "; the row is skipped");
        return std::nullopt;
    }
    row.image = *image;
    const auto type = textMember(item, "type");
    if (!type || (*type != "bronze" && *type != "silver" && *type != "gold")) return bad("type");
    row.type = *type;
    // An empty list is accepted. With nothing to fail, such a row is earned at the first check
    // that finds its flag at 0.
    const auto* conditions = item.find("conditions");
    if (!conditions || !conditions->is_array()) return bad("conditions");
    for (std::size_t i = 0; i < conditions->size(); ++i) {
        // The index goes into the reported field, so a bad value in the second condition is named
        // "conditions[1].value".
        const std::string at = "conditions[" + std::to_string(i) + "]";
        const auto c = item.child((*conditions)[i], at);
        AchievementCondition condition;
        const auto name = textMember(c, "name");
        if (!name || !isCounter(*name)) return bad(at + ".name");
        condition.name = *name;
        const auto* value = c.find("value");
        // Infinity and NaN are refused: no counter compares equal to, below or above NaN, so such
        // a condition could not hold.
        if (!value || !value->is_number() || !std::isfinite(value->get<double>())) return bad(at + ".value");
        condition.value = value->get<double>();
        const auto typeText = textMember(c, "type");
        if (!typeText) return bad(at + ".type");
        // The original text is kept beside the enum so that check can quote an unknown type in its
        // log line.
        condition.typeText = *typeText;
        condition.type = knownType(*typeText).value_or(ConditionType::Unknown);
        row.conditions.push_back(std::move(condition));
    }
    return row;
}

} // namespace

bool conditionHolds(ConditionType type, double counter, double value) {
    switch (type) {
    // Compares doubles without a tolerance. For a value of 5, a counter of 5 satisfies all three
    // known types, 4 only Le and 6 only Ge.
    case ConditionType::Eq: return counter == value;
    case ConditionType::Le: return counter <= value;
    case ConditionType::Ge: return counter >= value;
    case ConditionType::Unknown: return false;
    }
    // Reached only by a value outside the enumerators, which is treated as not holding.
    return false;
}

std::vector<AchievementRow> parseAchievementsList(const nlohmann::json& document, std::string_view source) {
    std::vector<AchievementRow> rows;
    // Faults go to the log and do not stop the parse, so one bad row leaves the others usable.
    engine::data::Faults faults([](const std::string& line) { log.error("{}", line); });
    const engine::data::Fields root(faults, std::string(source), document);
    const auto* list = root.find("achievements");
    if (!list || !list->is_array()) {
        root.fault("achievements", "must be a list");
        return rows;
    }
    std::set<std::string> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto item = root.child((*list)[i], fmt::format("achievements[{}]", i));
        auto row = readRow(item);
        if (!row) continue;
        // The id is recorded only after the row has passed readRow, so a faulty row does not block
        // a later good one with the same id. Among good rows the first wins: ids a, b, a give two
        // rows.
        if (!ids.insert(row->id).second) {
            item.fault("id", fmt::format("\"{}\" repeats; the row is skipped", row->id));
            continue;
        }
        rows.push_back(std::move(*row));
    }
    return rows;
}

std::vector<AchievementRow> loadAchievementsList(const std::filesystem::path& file) {
    const auto document = engine::data::readDataObject(file);
    if (!document) {
        log.error("{}", document.error());
        return {};
    }
    return parseAchievementsList(*document, file.filename().string());
}

std::filesystem::path defaultAchievementsFile() { return dataFolder() / "achievements.json"; }

void Achievements::load(const std::filesystem::path& file) {
    // Replaces the whole list, so a failed read leaves it empty rather than keeping the earlier
    // rows.
    achievementsList = loadAchievementsList(file);
    // Set even when the read gave no rows, so prepare does not try the file again.
    loaded_ = true;
}

bool Achievements::prepare() {
    if (!loaded_) load();
    const auto box = openBox(boxName);
    // Only absent flags are written. A flag of 1 from an earlier run stays, and a row added to the
    // list starts at 0.
    for (const auto& row : achievementsList) box->storeIfNew(row.id, 0.0);
    if (box->save()) return true;
    log.error("Could not save the box achievements");
    return false;
}

std::vector<EarnedAchievement> Achievements::check() {
    std::vector<EarnedAchievement> earned;
    const auto box = openBox(boxName);
    for (const auto& row : achievementsList) {
        const auto flag = box->retrieve(row.id);
        // The flag counts only when it is stored as a double. A missing flag or one of another
        // kind leaves the pointer null, and the row is skipped rather than earned.
        const auto* number = flag ? std::get_if<double>(&*flag) : nullptr;
        if (!number || *number != 0.0) continue;
        bool holds = true;
        for (const auto& condition : row.conditions) {
            if (condition.type == ConditionType::Unknown) {
                log.error("Achievement {}: condition on {} has the unknown type \"{}\" and never holds", row.id,
                          condition.name, condition.typeText);
                holds = false;
                // The first failure settles the row, so later conditions are neither tested nor
                // logged.
                break;
            }
            const auto counter = numberOf(statistics.retrieve(condition.name));
            if (!counter) {
                log.error("Achievement {}: the counter {} holds no number", row.id, condition.name);
                holds = false;
                break;
            }
            if (!conditionHolds(condition.type, *counter, condition.value)) {
                holds = false;
                break;
            }
        }
        if (!holds) continue;
        // The title is resolved to plain text now, so a later change of language does not alter a
        // queued card.
        earned.push_back({row.image, pick(row.title)});
        box->store(row.id, 1.0);
        // A failed save is only logged, and the row stays in the result, so its card is still
        // handed back.
        if (!box->save()) log.error("Could not save the box achievements");
    }
    return earned;
}

// Asks the box and not the list, so an id without a row can still answer true if its flag is 1. A
// missing or non-numeric flag answers false.
bool Achievements::isEarned(std::string_view id) const {
    const auto flag = openBox(boxName)->retrieve(std::string(id));
    const auto* number = flag ? std::get_if<double>(&*flag) : nullptr;
    return number && *number == 1.0;
}

} // namespace velmar
