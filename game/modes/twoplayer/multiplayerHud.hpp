#pragma once
// The HUD of one player of the two-player match (`hud(player)` of `game`): the kills waiting to be
// sent to the opponent, sent automatically 5 s apart or at once by the spawn button (at most five
// manual sends within 5 s, then a 1875 ms block shown by a red ring), the player's score in
// `deathmatchStats`, the mana bookkeeping of the player's spell button (no cap, never shown) and the
// pause button. Player 2's buttons are turned towards player 2.

#include "game/battle/hud.hpp"
#include "game/foundation/progressBar.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/input/touch.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class Sprite;
}

namespace velmar::twoplayer {

// The ring of a circular progress bar ("pbar_circle" of the controller's animations); without it an
// ERROR naming `user` and an empty ring of `steps` frames.
progressBar::CircleBarSprite ringSprite(std::string_view user, int steps);

class MultiplayerHud : public Hud {
public:
    // The spawn button's frames.
    static constexpr std::size_t frameReady = 1;
    static constexpr std::size_t frameIdle = 2;
    static constexpr std::size_t frameBlocked = 3;

    // `sendEnemy(opponent)` makes one enemy walking towards the opponent (the battlefield's
    // createEnemy). Built from the player's `deathmatchStats` entry and `otherAnimations` of `game`.
    static std::shared_ptr<MultiplayerHud> create(int player, std::function<void(int)> sendEnemy);

    // One kill more: score 1, the automatic send armed when none is, the ready look.
    void addKill();
    // Sends one waiting kill to the opponent and arms the next automatic send while kills remain.
    void spawnEnemy();

    void addMoney(long long) override {}
    bool depleteMoney(long long) override { return false; }
    void scoreUp(long long amount) override;
    // Absolute amounts here: true (and lowered) when manaCurrent holds at least `amount`.
    bool depleteMana(double amount) override;
    void recoverMana(double amount) override { manaCurrent += amount; }
    void updateMana() override {}
    void updateRed() override {}
    bool depleteRed(double) override { return true; }
    void setLife(int) override {}
    void levelTimer(double) override {}
    // Cancels its timers, removes the ring and unregisters both buttons, then leaves the display.
    void remove() override;

    int player = 1;
    int kills = 0;
    int spawnCount = 0;
    std::shared_ptr<ManagedTimer> spawnTimer;
    double manaRecoverDelay = 20000;

    std::shared_ptr<engine::Sprite> spawnButton() const { return spawnButton_; }
    std::shared_ptr<engine::DisplayObject> pauseButton() const { return pauseButton_; }
    std::shared_ptr<progressBar::MaskedCircleBar> spawnProgressBar() const { return ring_; }
    std::size_t spawnFrame() const { return frame_; }
    bool isBlocked() const { return blocked_; }
    bool isPressed() const { return pressedBy_.has_value(); }
    // The manual sends' countdowns still pending.
    std::size_t pendingDepletes() const;

private:
    void build();
    void showFrame(std::size_t frame);
    bool onSpawnTouch(const engine::TouchEvent& event);
    bool onPauseTouch(const engine::TouchEvent& event);
    void registerSpawn();
    void registerPauseButton();
    void armSpawnTimer();
    void manualSend();
    void startBlock();
    void endBlock();
    void cancelDepletes();
    std::weak_ptr<MultiplayerHud> weakSelf();

    std::function<void(int)> sendEnemy_;
    std::shared_ptr<engine::Sprite> spawnButton_;
    std::shared_ptr<engine::DisplayObject> pauseButton_;
    std::shared_ptr<progressBar::MaskedCircleBar> ring_;
    std::vector<std::shared_ptr<ManagedTimer>> depletes_;
    std::optional<engine::TouchId> pressedBy_;
    std::size_t frame_ = frameIdle;
    bool blocked_ = false;
    bool removed_ = false;
};

} // namespace velmar::twoplayer
