#pragma once
// An archer on its player's archers' line: it shoots at a touched point or, with automatic fire,
// at the nearest enemy above it; it turns to one of nine aim sequences, draws for 25 ms, launches an
// arrow of the selected spell button's element when the HUD pays its mana (else a plain one), and
// reloads behind a small bar (a plain timer from speed level 6), then asks its creator whether it
// is ready. It fades to half alpha while an enemy that came past its line stands on it.
// It holds at most one pending automatic-fire timer and one reload: starting one drops the other.

#include "game/battle/actor.hpp"
#include "game/combat/arrow.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/enemyRules.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/spriteRecord.hpp"
#include "game/foundation/progressBar.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/core/listeners.hpp"
#include "engine/display/sprite.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace velmar {

class Archer : public Actor {
public:
    // Called with the archer when a reload ends: true marks it ready, false says it was made to shoot
    // again.
    using ReadyFunc = std::function<bool(Archer&)>;

    // A new hero sprite from the `hero` record of `otherAnimations` of `game`; null (ERROR line)
    // without it.
    static std::shared_ptr<engine::Sprite> newHeroSprite();

    // `player` picks the progress record (the player's deathmatchStats entry in a deathmatch; stats
    // otherwise; single-player scenes give none). The creator sets the placement and shooting fields
    // below and inserts the archer into archersGroup.
    static std::shared_ptr<Archer> create(std::shared_ptr<engine::Sprite> sprite, SkillRowPtr autofireRow,
                                          bool withShadow, ReadyFunc archerReadyFunc,
                                          std::optional<int> player = std::nullopt);

    // A touch shot at a point; `onComplete` goes to the arrow (called when its flight ends there).
    void shoot(Position point, std::function<void()> onComplete = {});
    // One try of automatic fire.
    void autoShoot();
    // The living enemy above the archer nearest to it (y above props.hudY); null when none.
    EnemyPtr chooseNearestEnemy() const;
    // Aims at `target`: sets `angle` and the aim sequence.
    void rotateArcher();
    // Launches the arrow and starts the reload.
    void shootArrow();
    // The element of the next arrow: the first selected spell button (fire, ice, lightning, poison),
    // counted as a magic arrow shot; regular when none.
    ElementCode getArrowType() const;
    bool checkCollisionWithEnemy(const Box& enemyBox) const;

    void pauseArcher();
    void resumeArcher();
    void removeArcher();
    void pauseActor() override { pauseArcher(); }
    void resumeActor() override { resumeArcher(); }
    void removeActor() override { removeArcher(); }

    bool autofireOn() const;
    // D: ms between automatic shots.
    double autofireInterval() const;
    int speedLevel() const;

    // ---- fields ----
    std::shared_ptr<engine::Sprite> animation;
    std::shared_ptr<engine::DisplayObject> shadow;
    bool isReady = true;
    bool isPaused = false;
    bool userShot = false;
    ReadyFunc archerReadyFunc;
    EnemyRef autoShootEnemy;
    std::optional<Position> autoShootPoint; // where the chosen enemy was last seen
    std::shared_ptr<ManagedTimer> autoShootTimer;
    std::shared_ptr<ManagedTimer> reloadTimer; // from speed level 6
    Position target;
    double angle = 0;
    std::function<void()> onComplete;
    std::optional<double> timeOfLastShot;
    std::shared_ptr<progressBar::MaskedVBar> progressBar;
    bool wasAnimating = false;

    // Set by the creator.
    int player = 1;
    AnimationMapPtr arrowsAnimations;
    double speed = 0; // units per ms before the screen's height factor
    double damage = 0;
    double waitBeforeNextShot = 0;

private:
    void onEnterFrame();
    void onSprite(const engine::SpriteEvent& event);
    void drawEnded();
    void startAutoShootTimer();
    void startReload();
    void reloadEnded();
    std::shared_ptr<engine::DisplayObject> arrowBody(const ArrowKind& kind) const;
    ElementCode payForElement(ElementCode element) const;
    void listen();
    void unlisten();
    std::weak_ptr<Archer> weakSelf();

    SkillRowPtr autofireRow_;
    bool deathmatchRecord_ = false;
    int recordPlayer_ = 1;
    bool removed_ = false;
    engine::ListenerId frameListener_ = 0;
    engine::Sprite::ListenerId spriteListener_ = 0;
};

using ArcherPtr = std::shared_ptr<Archer>;

} // namespace velmar
