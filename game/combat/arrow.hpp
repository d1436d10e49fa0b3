#pragma once
// An arrow in flight: a straight tnt tween to its target point that arms itself near the end (or at
// once on a short shot), tests the living enemies every frame from the top of their layer down,
// and on its first hit applies its damage with its element's effects and a possible critical. Touch
// shots count the player's hits, misses and streaks; automatic shots follow their enemy. Also the
// table of arrow kinds by element.

#include "game/battle/actor.hpp"
#include "game/combat/damage.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/enemyRules.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/core/listeners.hpp"
#include "engine/display/sprite.hpp"

#include <functional>
#include <memory>
#include <string>

namespace velmar {

// An arrow kind: its sprite record or still image name and its element word.
struct ArrowKind {
    std::string arrowType; // "regular_arrow" ...; + ".png" names the still image
    std::string spellType; // "regular", "fire", "ice", "lightning", "poison"
};
const ArrowKind& getArrowType(ElementCode code);

class Arrow : public Actor {
public:
    // Wraps an arrow body (an animated sprite or a still image) hanging from its top centre, which is
    // the arrow's point. The progress record is picked by `player` here.
    static std::shared_ptr<Arrow> decorate(std::shared_ptr<engine::DisplayObject> body, int player);

    // Flies to `target` in distance / speed ms; `onComplete` runs when the flight ends there (hit
    // at the end or miss), never after a hit on the way.
    void shootTo(Position target, std::function<void()> onComplete = {});
    // One pass of hit tests at the arrow's point; whether it hit.
    bool checkCollision();
    // Hits one enemy with damage, element effects and criticals; always true.
    bool hitEnemy(const EnemyPtr& enemy);
    // The shot's statistics, then the arrow's removal.
    void arrowReachedTarget();

    // The layer contract. Idempotent.
    void remove();
    void pauseArrow();
    void resumeArrow();
    void pauseActor() override { pauseArrow(); }
    void resumeActor() override { resumeArrow(); }
    void removeActor() override { remove(); }

    // ---- fields ----
    bool isArmed = false;
    bool hit = false;
    bool hitCausedDeath = false;
    int player = 1;
    bool userShot = false;
    ElementCode type = ElementCode::regular;
    ArrowKind arrowTypeTable = getArrowType(ElementCode::regular);
    double speed = 0;  // units per ms, the screen's height factor applied
    double damage = 0;
    EnemyRef enemy;    // automatic shots: the enemy followed
    Position target;
    std::function<void()> onComplete;
    double distance = 0;
    std::shared_ptr<ManagedTransition> transition; // "arrow_move"
    std::shared_ptr<engine::DisplayObject> body;
    std::shared_ptr<engine::Sprite> sprite;        // the body when animated

private:
    void onEnterFrame();
    void flightEnded();
    void follow(const EnemyPtr& followed);
    EnemyPtr firstMet(Position point, bool flyingOnly) const;
    bool rollCritical(const Resistance& resistance) const;
    int speedLevel() const;
    void elementEffects(const EnemyPtr& e, bool& critical, double& freezeTime);
    void regularCritical(const EnemyPtr& e, bool& critical);
    void showStar(const EnemyPtr& e);
    void listen();
    void unlisten();

    bool deathmatchRecord_ = false;
    bool removed_ = false;
    engine::ListenerId frameListener_ = 0;
};

using ArrowPtr = std::shared_ptr<Arrow>;

} // namespace velmar
