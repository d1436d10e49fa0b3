/*
 * Walks a layer through a list of shared pointers, so a callback may change the layer's children
 * without upsetting the loop, and an actor removed halfway stays valid until the walk ends.
 */
#include "game/battle/actor.hpp"

namespace velmar {

std::vector<std::shared_ptr<Actor>> actorsOf(const std::shared_ptr<engine::Group>& layer) {
    std::vector<std::shared_ptr<Actor>> out;
    if (!layer) return out;
    for (const auto& child : layer->children()) {
        if (auto actor = std::dynamic_pointer_cast<Actor>(child); actor && !actor->isRemoved()) {
            out.push_back(std::move(actor));
        }
    }
    return out;
}

void forEachActor(const std::shared_ptr<engine::Group>& layer, const std::function<void(Actor&)>& fn) {
    for (const auto& actor : actorsOf(layer)) {
        if (!actor->isRemoved()) fn(*actor);
    }
}

} // namespace velmar
