#pragma once
// The help shown before a match's first enemies: one group for each player, the same content (the
// shooting zone's outline and arrows with texts at the spawn button, the archer and the spell button,
// and how to shoot), player 2's turned towards him, player 1's over a dim rectangle that takes the
// dismissing touch.

#include "engine/display/displayObject.hpp"
#include "engine/display/shapes.hpp"

#include <memory>

namespace velmar::twoplayer {

struct MatchHelp {
    std::shared_ptr<engine::Group> bottom; // player 1's, with the dim rectangle
    std::shared_ptr<engine::Group> top;    // player 2's, turned
    std::shared_ptr<engine::Rectangle> dim;
};

// Built, not inserted and not registered.
MatchHelp buildMatchHelp();

} // namespace velmar::twoplayer
