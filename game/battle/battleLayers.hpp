#pragma once
// The battle scenes' layers: each a group in the scene, published as a field of `game`, bottom to top.
// The campaign's level uses the standard order; a scene with another order (the tutorial's) gives its own.

#include "game/battle/gameController.hpp"

#include "engine/display/displayObject.hpp"

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace velmar {

struct LayerSlot {
    const char* name;
    std::shared_ptr<engine::Group> GameController::*field;
};

// The twelve layers of the campaign's level, bottom to top.
const std::array<LayerSlot, 12>& battleLayerOrder();

// Makes one named group per slot in `scene`, in order, publishes each on `game` and returns them.
std::vector<std::shared_ptr<engine::Group>> buildBattleLayers(engine::Group& scene, std::span<const LayerSlot> order);

} // namespace velmar
