/*
 * Turns a table of names and GameController members into groups in a scene. The member pointer in
 * a slot lets one loop insert the group and publish it on `game`, so a scene changes its stacking
 * by passing another table.
 */
#include "game/battle/battleLayers.hpp"

namespace velmar {

const std::array<LayerSlot, 12>& battleLayerOrder() {
    static const std::array<LayerSlot, 12> order{{
        {"interfaceBottomGroup", &GameController::interfaceBottomGroup},
        {"collectablesGroup", &GameController::collectablesGroup},
        {"specialsGroup", &GameController::specialsGroup},
        {"spellEffectGround", &GameController::spellEffectGround},
        {"obstaclesGroup", &GameController::obstaclesGroup},
        {"enemiesGroup", &GameController::enemiesGroup},
        {"arrowsGroup", &GameController::arrowsGroup},
        {"archersGroup", &GameController::archersGroup},
        {"spellEffectAir", &GameController::spellEffectAir},
        {"objectilesGroup", &GameController::objectilesGroup},
        {"interfaceTopGroup", &GameController::interfaceTopGroup},
        {"interfaceGroup", &GameController::interfaceGroup},
    }};
    return order;
}

std::vector<std::shared_ptr<engine::Group>> buildBattleLayers(engine::Group& scene, std::span<const LayerSlot> order) {
    std::vector<std::shared_ptr<engine::Group>> layers;
    for (const auto& slot : order) {
        auto layer = engine::Group::create();
        layer->name = slot.name;
        scene.insert(layer);
        // Without a `game` the layers are still built and returned. With one, the field's former
        // group is only replaced here, not taken out of its scene.
        if (game) (*game).*slot.field = layer;
        layers.push_back(layer);
    }
    return layers;
}

} // namespace velmar
