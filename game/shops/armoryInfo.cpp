/*
 * Makes the one-row panel of an armory skill from its current and next level. armoryInfoModel
 * finds the skill in a table, fetches both rows and hands them to that skill's line function. The
 * line functions share one contract: either row may be null, and a null next leaves the next-level
 * cells empty.
 */
#include "game/shops/armoryInfo.hpp"

#include "game/content/armoryProperties.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {
namespace {

// Gives 0 both for a missing row and for a row without a value, so a skill not yet bought reads as
// 0.
double valueOf(const SkillRowPtr& row) { return row && row->value ? *row->value : 0; }

std::vector<InfoLine> strengthLines(const SkillRowPtr& current, const SkillRowPtr& next) {
    return {{VELMAR.l("damage") + strengthRange(valueOf(current)), next ? strengthRange(valueOf(next)) : ""}};
}

std::vector<InfoLine> speedLines(const SkillRowPtr& current, const SkillRowPtr& next) {
    const auto seconds = [](const SkillRowPtr& row) { return row && row->timeBetweenAttacks ? *row->timeBetweenAttacks : 0; };
    return {{VELMAR.l("reload", seconds(current)), next ? VELMAR.l("secondsValue", seconds(next)) : ""}};
}

std::vector<InfoLine> defenceLines(const SkillRowPtr& current, const SkillRowPtr& next) {
    InfoLine line;
    line.text = current ? VELMAR.l("shopDefence", current->hp.value_or(0), current->dmg.value_or(0)) : VELMAR.l("locked");
    // One cell with two text rows, hp above dmg. Only a missing current row counts as locked; a
    // field missing from an existing row shows as 0.
    if (next) line.next = numberText(next->hp.value_or(0)) + "\n" + numberText(next->dmg.value_or(0));
    return {line};
}

std::vector<InfoLine> addarcherLines(const SkillRowPtr& current, const SkillRowPtr& next) {
    return {{VELMAR.l("addarcherShop") + numberText(valueOf(current)), next ? numberText(valueOf(next)) : ""}};
}

// Constant fire above, automatic fire below.
std::vector<InfoLine> autofireLines(const SkillRowPtr& current, const SkillRowPtr& next) {
    const bool follows = current && current->archerFollowTouch.value_or(false);
    const bool automatic = current && current->activated.value_or(false);
    InfoLine upper{VELMAR.l("autofireShop1") + (follows ? VELMAR.l("activated") : VELMAR.l("locked")), ""};
    InfoLine lower{VELMAR.l("autofireShop2") +
                       (automatic ? VELMAR.l("secondsValue", valueOf(current) / 1000) : VELMAR.l("locked")),
                   ""};
    // The upper cell is filled only for the step from no level to one that has archerFollowTouch.
    // The lower cell is filled whenever next exists: the value is divided by 1000 for seconds, so
    // 4000 shows as 4, or the cell says locked.
    if (next) {
        if (!current && next->archerFollowTouch.value_or(false)) upper.next = VELMAR.l("activate");
        lower.next = next->activated.value_or(false) ? VELMAR.l("secondsValue", valueOf(next) / 1000) : VELMAR.l("locked");
    }
    return {upper, lower};
}

} // namespace

std::optional<InfoModel> armoryInfoModel(std::string_view skill) {
    using Lines = std::vector<InfoLine> (*)(const SkillRowPtr&, const SkillRowPtr&);
    struct Panel {
        std::string_view skill;
        const char* icon;
        Lines lines;
    };
    static constexpr Panel panels[] = {{"strength", "strength_shop.png", strengthLines},
                                       {"speed", "speed_shop.png", speedLines},
                                       {"defence", "defence_shop.png", defenceLines},
                                       {"addarcher", "add_archer_shop.png", addarcherLines},
                                       {"autofire", "autofire_shop.png", autofireLines}};
    // The rows are read only after a match, so an unknown name goes straight to nullopt. A new
    // skill needs a table entry and a function of the Lines type.
    for (const auto& panel : panels) {
        if (panel.skill != skill) continue;
        const auto current = currentSkill(skill);
        const auto next = nextSkill(skill);
        InfoModel model;
        model.kind = std::string(skill);
        model.hasNext = next != nullptr;
        model.rows.push_back({panel.icon, 0.4f, false, panel.lines(current, next)});
        if (skill == "defence") model.descriptionSize = 7;
        return model;
    }
    return std::nullopt;
}

} // namespace velmar
