#pragma once
// Drops (module `money`): gold and repair hammers thrown by a killed enemy, and the two-player speed
// and spell pickups. A drop is thrown in a short jittering arc (its own per-frame listener, which a
// pause does not stop), lands, waits 2000 ms to be tapped and then fades out over 500 ms. A tap while
// the game runs collects it: gold flies to the HUD's gold counter and pays gold and score, a hammer
// repairs the fortification.

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/core/listeners.hpp"
#include "engine/input/touch.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Sprite;
}

namespace velmar {

class Drop : public Actor {
public:
    static constexpr double lifeMs = 2000;
    static constexpr double fadeMs = 500;
    static constexpr double flightMs = 700;
    static constexpr double reach = 80;            // `target`: a throw's reach and the edge zones' width
    static constexpr int crowdedField = 50;        // more enemies than this: the pointing effect shows

    // Set by the caller: `what` before decorate, the rest right after it, in the same frame.
    std::string what;              // "money", "hammer", "speed", "spell"
    double value = 0;              // gold: amount; hammer: share of the full hp repaired
    long long points = 0;          // score paid with gold or a single-player repair
    double startX = 0;
    double startY = 0;
    double target = reach;
    double deltaRight = 0;         // startX + 80
    double deltaLeft = 0;          // startX - 80
    int player = 1;
    double topBorder = 0;          // VELMAR.y + 40 unless the caller overrides it

    // Set by the drop.
    int draw = 1;                  // 1 or 2: picks the throw's direction
    bool isThrown = false;
    std::shared_ptr<ManagedTimer> lifeTimer;
    std::shared_ptr<ManagedTransition> transition;
    std::shared_ptr<engine::DisplayObject> pointingEffect;
    std::optional<engine::TouchId> touchId;
    bool collected = false;

    // The picture: the `money`/`hammer` sprite, or an image for the two-player pickups.
    std::shared_ptr<engine::DisplayObject> picture() const { return picture_; }
    bool hasLanded() const { return landed_; }

    void pauseActor() override { pauseCollectable(); }
    void resumeActor() override { resumeCollectable(); }
    void removeActor() override { remove(); }

    void pauseCollectable();
    void resumeCollectable();
    void remove();

    // One frame of the throw (the per-frame listener calls it until the drop lands).
    void throwStep();

    // Called once by money::decorate.
    void start(std::shared_ptr<engine::DisplayObject> picture);

protected:
    void land();
    void showPointingEffect();
    bool onTouch(const engine::TouchEvent& event);
    void collect();
    void repairSinglePlayerWall();
    void repairTwoPlayerWall();
    void speedUpArcher();
    void finishSpellRecharge();
    void fadeOut();

    std::shared_ptr<engine::DisplayObject> picture_;
    std::shared_ptr<engine::Sprite> sprite_; // null for still pictures
    BattleFrameListener enterFrame_;
    bool landed_ = false;
};

namespace money {

// Turns a picture into a drop of that kind: a Drop group holding the picture at its origin. Starts
// a gold or hammer sprite, draws `draw`, sets topBorder, starts the life timer and registers the
// throw; the throw begins on the next frame. The caller sets the other fields and inserts the drop
// into `collectablesGroup` of `game`.
std::shared_ptr<Drop> decorate(std::shared_ptr<engine::DisplayObject> picture, std::string what);

// The throw's arc: arc(0) = 0, arc(40) = -25 (the top), arc(80) = 0.
double arc(double distance);

} // namespace money

} // namespace velmar
