#include "game/foundation/achievements.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace velmar {

Achievements achievements;

namespace {

constexpr const char* BOX = "achievements";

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

const nlohmann::json* member(const nlohmann::json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> textMember(const nlohmann::json& object, const char* name) {
    const auto* value = member(object, name);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<TextPair> pairMember(const nlohmann::json& object, const char* name) {
    const auto* value = member(object, name);
    if (!value) return std::nullopt;
    const auto pl = textMember(*value, "pl");
    const auto en = textMember(*value, "en");
    if (!pl || !en) return std::nullopt;
    return TextPair{*pl, *en};
}

// The row, or the name of the field that is wrong.
struct RowReading {
    std::optional<AchievementRow> row;
    std::string badField;
};

RowReading readRow(const nlohmann::json& item) {
    AchievementRow row;
    const auto id = textMember(item, "id");
    if (!id || id->empty()) return {std::nullopt, "id"};
    row.id = *id;
    const auto title = pairMember(item, "title");
    if (!title) return {std::nullopt, "title"};
    row.title = *title;
    const auto desc = pairMember(item, "desc");
    if (!desc) return {std::nullopt, "desc"};
    row.desc = *desc;
    const auto image = textMember(item, "image");
    if (!image || image->empty()) return {std::nullopt, "image"};
    row.image = *image;
    const auto type = textMember(item, "type");
    if (!type || (*type != "bronze" && *type != "silver" && *type != "gold")) return {std::nullopt, "type"};
    row.type = *type;
    const auto* conditions = member(item, "conditions");
    if (!conditions || !conditions->is_array()) return {std::nullopt, "conditions"};
    for (std::size_t i = 0; i < conditions->size(); ++i) {
        const auto& c = (*conditions)[i];
        const std::string at = "conditions[" + std::to_string(i) + "]";
        AchievementCondition condition;
        const auto name = textMember(c, "name");
        if (!name || !isCounter(*name)) return {std::nullopt, at + ".name"};
        condition.name = *name;
        const auto* value = member(c, "value");
        if (!value || !value->is_number() || !std::isfinite(value->get<double>())) return {std::nullopt, at + ".value"};
        condition.value = value->get<double>();
        const auto typeText = textMember(c, "type");
        if (!typeText) return {std::nullopt, at + ".type"};
        condition.typeText = *typeText;
        condition.type = knownType(*typeText).value_or(ConditionType::Unknown);
        row.conditions.push_back(std::move(condition));
    }
    return {std::move(row), {}};
}

} // namespace

bool conditionHolds(ConditionType type, double counter, double value) {
    switch (type) {
    case ConditionType::Eq: return counter == value;
    case ConditionType::Le: return counter <= value;
    case ConditionType::Ge: return counter >= value;
    case ConditionType::Unknown: return false;
    }
    return false;
}

std::vector<AchievementRow> parseAchievementsList(const nlohmann::json& document, std::string_view source) {
    std::vector<AchievementRow> rows;
    const auto* list = member(document, "achievements");
    if (!list || !list->is_array()) {
        log.error("{}: field \"achievements\" must be a list", source);
        return rows;
    }
    std::set<std::string> ids;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto reading = readRow((*list)[i]);
        if (!reading.row) {
            log.error("{}: achievements[{}]: field \"{}\" is missing or wrong; row skipped", source, i, reading.badField);
            continue;
        }
        if (!ids.insert(reading.row->id).second) {
            log.error("{}: achievements[{}]: id \"{}\" repeats; row skipped", source, i, reading.row->id);
            continue;
        }
        rows.push_back(std::move(*reading.row));
    }
    return rows;
}

std::vector<AchievementRow> loadAchievementsList(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.error("Cannot read the achievements list {}", file.string());
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded()) {
        log.error("{}: not valid JSON", file.string());
        return {};
    }
    return parseAchievementsList(document, file.string());
}

std::filesystem::path defaultAchievementsFile() { return dataFolder() / "achievements.json"; }

void Achievements::load(const std::filesystem::path& file) {
    achievementsList = loadAchievementsList(file);
    loaded_ = true;
}

bool Achievements::prepare() {
    if (!loaded_) load();
    const auto box = openBox(BOX);
    for (const auto& row : achievementsList) box->storeIfNew(row.id, 0.0);
    if (box->save()) return true;
    log.error("Could not save the box achievements");
    return false;
}

std::vector<EarnedAchievement> Achievements::check() {
    std::vector<EarnedAchievement> earned;
    const auto box = openBox(BOX);
    for (const auto& row : achievementsList) {
        const auto flag = box->retrieve(row.id);
        const auto* number = flag ? std::get_if<double>(&*flag) : nullptr;
        if (!number || *number != 0.0) continue;
        bool holds = true;
        for (const auto& condition : row.conditions) {
            if (condition.type == ConditionType::Unknown) {
                log.error("Achievement {}: condition on {} has the unknown type \"{}\" and never holds", row.id,
                          condition.name, condition.typeText);
                holds = false;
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
        earned.push_back({row.image, pick(row.title)});
        box->store(row.id, 1.0);
        if (!box->save()) log.error("Could not save the box achievements");
    }
    return earned;
}

bool Achievements::isEarned(std::string_view id) const {
    const auto flag = openBox(BOX)->retrieve(std::string(id));
    const auto* number = flag ? std::get_if<double>(&*flag) : nullptr;
    return number && *number == 1.0;
}

} // namespace velmar
