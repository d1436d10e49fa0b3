#pragma once
// The demonstration hand: the picture "hand.png" placed by its centre, whose tip is its top-left
// corner. A move slides it from its start to a target at one of three paces, with a press (the hand
// tilts and the reversed pointing effect plays under its tip) at the start when asked and always at
// the target; then the hand fades, goes back to its start and the follow-up runs.

#include "engine/display/displayObject.hpp"
#include "engine/display/geometry.hpp"

#include <functional>
#include <memory>

namespace velmar::pointerHand {

inline constexpr double slowMs = 2000;
inline constexpr double mediumMs = 1500;
inline constexpr double fastMs = 1000;
inline constexpr float pressTilt = -10;
inline constexpr double pressMs = 300;
inline constexpr double fadeMs = 100;
inline constexpr engine::Vec2 startOffset{10, 20};
inline constexpr engine::Vec2 endOffset{10, 10};

// A new hand picture.
std::shared_ptr<engine::DisplayObject> newHand();
// The tip of a hand placed by its centre at `centre`, and the centre that puts the tip at `tip`.
engine::Vec2 tipAt(const engine::DisplayObject& hand, engine::Vec2 centre);
engine::Vec2 centreFor(const engine::DisplayObject& hand, engine::Vec2 tip);

struct Move {
    std::shared_ptr<engine::DisplayObject> hand; // already in `layer`
    std::shared_ptr<engine::Group> layer;        // where the press effects go
    engine::Vec2 from{};                         // centres
    engine::Vec2 to{};
    double paceMs = mediumMs;
    bool pressAtStart = false;
    std::function<void()> then;
};

// Places the hand at `from` and runs the move (tnt transitions, so a pause holds it).
void run(Move move);

// Plays the press effect at a point in `layer`, then calls `then` (at once without the effect).
void press(const std::shared_ptr<engine::Group>& layer, engine::Vec2 at, std::function<void()> then);

} // namespace velmar::pointerHand
