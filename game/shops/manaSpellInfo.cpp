/*
 * Builds the mana panel's model from the current and the next mana row, setting their refill times
 * side by side.
 */
#include "game/shops/manaSpellInfo.hpp"

#include "game/content/magicShopProperties.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {
namespace {

double recoverTime(const SpellRowPtr& row) {
    return row && row->special ? row->special->spell.fullRecoverTime.value_or(0) : 0;
}

} // namespace

InfoModel manaInfoModel() {
    const auto current = currentSpell("mana");
    const auto next = nextSpell("mana");
    InfoModel model;
    model.kind = "mana";
    model.magic = true;
    model.hasNext = next != nullptr;
    // Without a next level the second text stays empty; a time of 0 would read as an instant
    // refill.
    model.rows.push_back(
        {"mana_shop.png", 0.5f, false, {{VELMAR.l("refill", recoverTime(current)), next ? numberText(recoverTime(next)) : ""}}});
    return model;
}

} // namespace velmar
