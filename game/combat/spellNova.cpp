/*
 * Finds an effect record on the current game and plays it as an enlarged sprite, with one sound at
 * the start and another when its Ended event arrives.
 */
#include "game/combat/spellNova.hpp"

#include "game/battle/gameController.hpp"
#include "game/combat/combatServices.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

std::shared_ptr<engine::Sprite> startNova(std::string_view key) {
    combat::sound("superspell_ice_flyby");
    // Without a current game the lookup yields null and the function returns early, so the code
    // below can use `game` unchecked.
    const RecordPtr record = game ? findRecord(game->otherAnimations, key) : nullptr;
    const auto sprites = combat::animator();
    if (!record || !sprites) {
        log.error("The nova has no {} record", key);
        return nullptr;
    }
    auto nova = engine::Sprite::create(sprites, record->imageSheet, record->sequenceData);
    nova->x = static_cast<float>(VELMAR.center.x + 10);
    nova->y = static_cast<float>(VELMAR.center.y);
    nova->xScale = nova->yScale = 3;
    if (game->spellEffectAir) game->spellEffectAir->insert(nova);
    nova->addListener([](const engine::SpriteEvent& e) {
        if (e.phase == engine::SpritePhase::Ended) combat::sound("superspell_ice_poison_hit");
    });
    nova->play();
    return nova;
}

} // namespace velmar
