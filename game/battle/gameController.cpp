/*
 * Holds the global controller pointer and the groundwork for concrete controllers: the table of
 * HUDs by player, pausing and resuming the actors layer by layer, and the common end of a
 * play-through.
 */
#include "game/battle/gameController.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/hud.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar {

std::shared_ptr<GameController> game;

// Uses find, not operator[], so that asking for an absent player returns null without adding an
// empty entry to huds().
std::shared_ptr<Hud> GameController::hud(int player) const {
    auto it = huds_.find(player);
    return it == huds_.end() ? nullptr : it->second;
}

void GameController::setHud(int player, std::shared_ptr<Hud> hud) { huds_[player] = std::move(hud); }

std::vector<std::shared_ptr<engine::Group>> GameController::actorLayers() const {
    return {enemiesGroup, arrowsGroup, archersGroup, objectilesGroup, collectablesGroup};
}

void GameController::pauseActors() const {
    for (const auto& layer : actorLayers()) forEachActor(layer, [](Actor& a) { a.pauseActor(); });
}

void GameController::resumeActors() const {
    for (const auto& layer : actorLayers()) forEachActor(layer, [](Actor& a) { a.resumeActor(); });
}

// remove() and resetStats() are virtual, so the concrete controller's versions run. The global
// `game` is not cleared here.
void GameController::leavePlayThrough() {
    if (auto* particles = battlePlatform().particles) particles->wakeUp();
    fireSpellButton.reset();
    iceSpellButton.reset();
    lightningSpellButton.reset();
    poisonSpellButton.reset();
    VELMAR.gameType.reset();
    VELMAR.multiType.reset();
    remove();
    resetStats();
}

} // namespace velmar
