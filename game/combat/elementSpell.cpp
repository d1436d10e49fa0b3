/*
 * Holds what the element spells share: the magic row read at construction, the lookups into it,
 * and the search for enemies near an impact. makeSpell() picks the concrete class, whose casting
 * methods build on these helpers.
 */
#include "game/combat/elementSpells.hpp"

#include "game/battle/gameController.hpp"

namespace velmar {

// `level_` is read through `element_`, since the parameter has been moved from; `element_` must
// therefore stay declared before `level_`.
ElementSpell::ElementSpell(std::string element) : element_(std::move(element)), level_(currentSpell(element_)) {
    name = element_ + "Spell";
}

ElementSpell::~ElementSpell() = default;

const SpellEntry* ElementSpell::spell() const { return level_ && level_->special ? &level_->special->spell : nullptr; }
const PowerSpellEntry* ElementSpell::power() const {
    return level_ && level_->special ? &level_->special->powerSpell : nullptr;
}

double ElementSpell::ap() {
    const SpellRowPtr row = currentSpell("ap");
    return row && row->spell ? row->spell->value.value_or(0) : 0;
}

bool ElementSpell::levelLive() { return game && game->levelInstance && game->enemiesGroup; }

// The list owns its enemies, so a strike that removes one does not disturb a loop over the result.
std::vector<EnemyPtr> ElementSpell::struckAt(double px, double py) {
    std::vector<EnemyPtr> out;
    for (const EnemyPtr& e : enemiesOfLayer())
        if (e->isAlive() && e->checkCollisionRect(px, py, 20, 20)) out.push_back(e);
    return out;
}

std::weak_ptr<ElementSpell> ElementSpell::weakSpell() {
    return std::static_pointer_cast<ElementSpell>(shared_from_this());
}

std::shared_ptr<ElementSpell> makeSpell(std::string_view element) {
    if (element == "fire") return std::make_shared<FireSpell>();
    if (element == "poison") return std::make_shared<PoisonSpell>();
    if (element == "ice") return std::make_shared<IceSpell>();
    if (element == "lightning") return std::make_shared<LightningSpell>();
    return nullptr;
}

} // namespace velmar
