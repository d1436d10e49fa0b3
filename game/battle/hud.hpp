#pragma once
// The single-player heads-up display: score, gold and lives, the wall ball and the mana ball, the fuse
// that burns while the waves spawn, and the pause button. Every change of gold, score and mana goes
// through it, so `stats` and the display change together. Its gold and score operations keep working
// after `remove` has taken the display away (the shops pay through the HUD of the level just left).

#include "game/foundation/tnt.hpp"

#include "engine/display/displayObject.hpp"

#include <memory>

namespace engine {
class Mask;
class Sprite;
class Text;
struct TouchEvent;
} // namespace engine

namespace velmar {

class Hud : public engine::Group {
public:
    // Mask travel of the two balls: offset -15 shows a full ball, 14 an empty one.
    static constexpr float ballTravel = 29;
    static constexpr float ballTop = -15;

    // Builds the HUD from `stats` and `game` (otherAnimations, interfaceGroup, interfaceBottomGroup).
    // The caller stores it as `game->setHud(1, hud)`, inserts it into interfaceGroup, brings `pause` to
    // the front and calls setLife(stats.lifes). Without the layers the HUD still works, undrawn.
    static std::shared_ptr<Hud> create();

    double redAmount = 0;   // full hit points of the wall ball
    double redCurrent = 0;  // hit points shown
    double manaAmount = 100;
    double manaCurrent = 0;
    double recoveryDelay = 0;    // ms between regeneration ticks (0: no mana row)
    double fullRecoverTime = 0;  // regeneration speed: a tick adds manaAmount / fullRecoverTime / 10
    std::shared_ptr<engine::DisplayObject> pause;     // the pause button, in interfaceGroup
    std::shared_ptr<ManagedTimer> manaRecoverTimer;   // the "recover" timer while it runs

    // Gold and score live in `stats`.
    virtual void addMoney(long long amount);
    // False (nothing changed) when money - amount would be below 0.
    virtual bool depleteMoney(long long amount);
    virtual void scoreUp(long long amount);
    // Costs manaAmount x fraction; false (nothing changed) when manaCurrent is below the cost.
    virtual bool depleteMana(double fraction);
    // Adds an absolute amount, no upper bound.
    virtual void recoverMana(double amount);
    // Lowers the wall ball by a damage (raises it by a negative amount), clamped to 0 and the
    // current defence row's hp. Always true.
    virtual bool depleteRed(double amount);
    // Shows a count as the lives (negative shows 0); `stats` is not changed.
    virtual void setLife(int count);
    virtual void updateMana();
    virtual void updateRed();
    // Restarts the fuse and burns it down over `durationMs`.
    virtual void levelTimer(double durationMs);
    // Starts the "recover" timer unless it runs, no element is owned or there is no mana row.
    void startRegeneration();
    // Unregisters the pause button, cancels the regeneration and takes the HUD off the display.
    virtual void remove();

    // The mask offset of a ball at current of full; full <= 0 shows an empty ball.
    static float ballMaskY(double current, double full);

    // What is shown (for tests and the level scene).
    std::shared_ptr<engine::Text> scoreText() const { return score_; }
    std::shared_ptr<engine::Text> moneyText() const { return money_; }
    std::shared_ptr<engine::Text> lifeText() const { return life_; }
    std::shared_ptr<engine::DisplayObject> wallBall() const { return wallBall_; }
    std::shared_ptr<engine::DisplayObject> manaBall() const { return manaBall_; }
    std::shared_ptr<engine::DisplayObject> fuse() const { return fuse_; }
    std::shared_ptr<engine::DisplayObject> fuseFlame() const { return flame_; }

protected:
    void build();
    bool onPauseTouch(const engine::TouchEvent& event);
    void registerPause();
    void showText(const std::shared_ptr<engine::Text>& text, const std::string& value, float rightX, bool anchor);

    std::shared_ptr<engine::Text> score_;
    std::shared_ptr<engine::Text> money_;
    std::shared_ptr<engine::Text> life_;
    std::shared_ptr<engine::DisplayObject> wallBall_;
    std::shared_ptr<engine::DisplayObject> manaBall_;
    std::shared_ptr<engine::DisplayObject> fuse_;
    std::shared_ptr<engine::DisplayObject> flame_;
    std::shared_ptr<engine::DisplayObject> bottomBricks_;
    std::shared_ptr<engine::DisplayObject> bottomFrame_;
};

} // namespace velmar
