/*
 * Turns one player's kills into enemies for the opponent and runs that player's buttons. A kill
 * from addKill waits until either the timer or the spawn button calls spawnEnemy, which spends it
 * and passes the opponent's number to the callback given to create. Sends by hand are also counted
 * in spawnCount; at the maximum the button loses its touch listener until the ring has run and
 * endBlock gives it back. Timer and touch callbacks hold the HUD weakly, and removed_ turns late
 * ones away, so remove may come even in the middle of a send.
 */
#include "game/modes/twoplayer/multiplayerHud.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/twoplayer/twoPlayerRules.hpp"

#include "engine/display/image.hpp"
#include "engine/display/sprite.hpp"

#include <algorithm>

namespace velmar::twoplayer {
namespace {

constexpr float spawnScale = 0.4f;
constexpr int ringSteps = 16;

} // namespace

progressBar::CircleBarSprite ringSprite(std::string_view user, int steps) {
    progressBar::CircleBarSprite sprite;
    if (auto record = findRecord(game ? game->otherAnimations : nullptr, "pbar_circle")) {
        sprite.imageSheet = record->imageSheet;
        sprite.sequenceData = record->sequenceData;
        sprite.frames = record->frames;
    } else {
        log.error("{}: no pbar_circle animation; its ring is drawn empty", user);
        sprite.frames = steps;
    }
    return sprite;
}

// Works only once a shared_ptr owns the HUD, which is why create calls build after make_shared and
// not from a constructor.
std::weak_ptr<MultiplayerHud> MultiplayerHud::weakSelf() {
    return std::static_pointer_cast<MultiplayerHud>(shared_from_this());
}

std::shared_ptr<MultiplayerHud> MultiplayerHud::create(int player, std::function<void(int)> sendEnemy) {
    auto hud = std::make_shared<MultiplayerHud>();
    hud->name = "multiplayerHud" + std::to_string(player);
    // Any number but 2 becomes 1, so the lookups in deathmatchStats and opponentOf get a valid
    // player.
    hud->player = player == 2 ? 2 : 1;
    hud->sendEnemy_ = std::move(sendEnemy);
    const auto& entry = deathmatchStats[hud->player];
    hud->manaAmount = entry.magic.mana.value;
    hud->manaCurrent = entry.magic.mana.startValue;
    hud->build();
    return hud;
}

void MultiplayerHud::build() {
    const auto& entry = deathmatchStats[player];
    // The time is given per step: the whole block, spawnDelay, is split over the 16 steps of the
    // ring.
    ring_ = progressBar::newMaskedCircleBar(
        {.sprite = ringSprite("Two-player HUD", ringSteps), .time = entry.spawnDelay / ringSteps, .color = {255, 0, 0, 255}, .scale = {}});
    ring_->name = "spawnRing";

    auto pause = VELMAR.img("hud_pause_button.png");
    pause->name = "pauseButton";
    pause->setReferencePoint(engine::ReferencePoint::BottomRight);
    pauseButton_ = pause;

    const auto record = findRecord(game ? game->otherAnimations : nullptr, "spawn_button");
    const auto& animator = mediaPlatform().animator;
    if (record && animator) {
        spawnButton_ = engine::Sprite::create(animator, record->imageSheet, record->sequenceData);
    } else {
        log.error("Two-player HUD: no spawn_button animation");
        // An empty sprite stands in for the missing one, so the code below can place, insert and
        // hit-test spawnButton_ without asking whether it exists.
        spawnButton_ = engine::Sprite::create(animator ? animator : std::make_shared<engine::SpriteAnimator>(),
                                              nullptr, {});
    }
    spawnButton_->name = "spawnButton";
    spawnButton_->xScale = spawnButton_->yScale = spawnScale;
    showFrame(frameIdle);

    if (player == 1) {
        spawnButton_->x = ring_->x = static_cast<float>(VELMAR.x + 50);
        spawnButton_->y = ring_->y = static_cast<float>(VELMAR.archersLineBottom + 20);
        pause->x = static_cast<float>(VELMAR.x + VELMAR.width);
        pause->y = static_cast<float>(VELMAR.y + VELMAR.height);
    } else {
        // Mirrors player 1's layout: 50 in from the right edge is, for someone looking from the
        // top of the screen, the same place on the left.
        spawnButton_->x = ring_->x = static_cast<float>(VELMAR.x + VELMAR.width - 50);
        spawnButton_->y = ring_->y = static_cast<float>(VELMAR.archersLineTop - 20);
        spawnButton_->rotation = ring_->rotation = 180;
        // The button turns about its bottom-right reference point. Set on the top-left corner and
        // rotated by 180 degrees, the image reaches right and down into the screen.
        pause->x = static_cast<float>(VELMAR.x);
        pause->y = static_cast<float>(VELMAR.y);
        pause->rotation = 180;
    }
    insert(spawnButton_);
    insert(ring_);
    insert(pause);
    registerPauseButton();
    registerSpawn();
}

// ---- kills and sends ----

void MultiplayerHud::scoreUp(long long amount) { deathmatchStats[player].score += amount; }

// A refusal takes nothing: with 30 held, asking for 40 returns false and leaves 30, while asking
// for 30 returns true and leaves 0.
bool MultiplayerHud::depleteMana(double amount) {
    if (manaCurrent < amount) return false;
    manaCurrent -= amount;
    return true;
}

// The frame is kept in frame_ as well as shown, because it serves as state: onSpawnTouch accepts a
// press only while it is frameReady.
void MultiplayerHud::showFrame(std::size_t frame) {
    frame_ = frame;
    if (spawnButton_) spawnButton_->setFrame(frame);
}

void MultiplayerHud::armSpawnTimer() {
    spawnTimer = tnt.newTimer(deathmatchStats[player].spawnTimer, [w = weakSelf()] {
        auto self = w.lock();
        if (!self || self->removed_) return;
        // Dropped first, so that spawnEnemy does not cancel the timer that is just firing.
        self->spawnTimer.reset();
        self->spawnEnemy();
    });
}

void MultiplayerHud::addKill() {
    if (removed_) return;
    scoreUp(1);
    // A running timer is left alone; restarting it here would let a quick series of kills push the
    // automatic send back again and again.
    if (!spawnTimer) armSpawnTimer();
    // Only the idle look changes, so a kill made during a block leaves the blocked frame in place.
    if (spawnFrame() == frameIdle) showFrame(frameReady);
    ++kills;
}

void MultiplayerHud::spawnEnemy() {
    if (removed_) return;
    // A send by hand also restarts the wait. With a 5 s timer armed at 0 s and three kills,
    // pressing at 2 s leaves two kills and moves the next automatic send from 5 s to 7 s.
    if (spawnTimer) spawnTimer->cancel();
    spawnTimer.reset();
    if (kills <= 0) {
        showFrame(frameIdle);
        return;
    }
    --kills;
    if (sendEnemy_) sendEnemy_(opponentOf(player));
    // The callback may have led to this HUD's removal; arming a timer now would leave one running
    // after the clean-up.
    if (removed_) return;
    if (kills > 0) {
        armSpawnTimer();
    } else {
        showFrame(frameIdle);
    }
}

// ---- the spawn button ----

void MultiplayerHud::registerSpawn() {
    auto* touch = battleTouch();
    if (!touch || !spawnButton_) return;
    touch->registerTouch(spawnButton_, [w = weakSelf()](const engine::TouchEvent& event) {
        auto self = w.lock();
        return self ? self->onSpawnTouch(event) : false;
    });
}

bool MultiplayerHud::onSpawnTouch(const engine::TouchEvent& event) {
    auto* touch = battleTouch();
    if (event.phase == engine::TouchPhase::Began) {
        if (!pressedBy_ && !blocked_ && spawnFrame() == frameReady) {
            // The touch id ties the press to one finger, and the focus keeps that finger's later
            // events coming here even off the button.
            pressedBy_ = event.id;
            showFrame(frameIdle);
            if (touch) touch->setFocus(spawnButton_, event.id);
        }
        return true;
    }
    // Ignores other fingers, and also a touch that was refused when it began, since pressedBy_ is
    // then empty.
    if (pressedBy_ != event.id) return true;
    switch (event.phase) {
    case engine::TouchPhase::Moved:
        if (!spawnButton_->hitTest({event.x, event.y})) {
            // Slid off: no send; the ready look only while kills wait.
            pressedBy_.reset();
            showFrame(kills > 0 ? frameReady : frameIdle);
            if (touch) touch->releaseFocus(event.id);
        }
        break;
    case engine::TouchPhase::Ended:
        pressedBy_.reset();
        if (touch) touch->releaseFocus(event.id);
        manualSend();
        break;
    case engine::TouchPhase::Cancelled:
        pressedBy_.reset();
        if (touch) touch->releaseFocus(event.id);
        if (spawnFrame() == frameIdle && kills > 0) showFrame(frameReady);
        break;
    default:
        break;
    }
    return true;
}

// Every send by hand starts its own countdown, so spawnCount is the number of such sends within
// the last maxSpawnsTime. With a limit of five in 5 s, sends at 0, 1, 2, 3 and 4 s start the
// block; with the last at 5.5 s the first has expired and the count only reaches 4.
void MultiplayerHud::manualSend() {
    const int maxSpawns = deathmatchStats[player].maxSpawns;
    if (kills <= 0 || spawnCount >= maxSpawns) {
        // The automatic send took the last kill during the press.
        showFrame(frameIdle);
        return;
    }
    spawnEnemy();
    if (removed_) return;
    ++spawnCount;
    auto countdown = tnt.newTimer(
        deathmatchStats[player].maxSpawnsTime,
        [w = weakSelf()](const TimerEvent&) {
            auto self = w.lock();
            if (!self) return;
            self->spawnCount = std::max(0, self->spawnCount - 1);
            // Forgets finished countdowns, so the list does not grow with every send.
            std::erase_if(self->depletes_, [](const auto& t) { return !t->isRegistered(); });
        },
        1, std::string("deplete_spawn"));
    depletes_.push_back(countdown);
    if (spawnCount >= maxSpawns) {
        startBlock();
    } else {
        showFrame(kills > 0 ? frameReady : frameIdle);
    }
}

// Only the button is blocked: the automatic timer is not touched and goes on sending waiting
// kills.
void MultiplayerHud::startBlock() {
    blocked_ = true;
    showFrame(frameBlocked);
    if (auto* touch = battleTouch()) touch->unregisterTouch(*spawnButton_);
    ring_->startUpdating([w = weakSelf()] {
        if (auto self = w.lock()) self->endBlock();
    });
}

void MultiplayerHud::endBlock() {
    if (removed_) return;
    showFrame(kills > 0 ? frameReady : frameIdle);
    registerSpawn();
    blocked_ = false;
    // Countdowns from before the block must go along with the count. Left running, they would
    // lower the count of the new sends and allow more than the limit.
    cancelDepletes();
    spawnCount = 0;
}

void MultiplayerHud::cancelDepletes() {
    for (const auto& timer : depletes_) timer->cancel();
    depletes_.clear();
}

// Counts by registration and not by list size, because a finished countdown can stay in the list
// until the next clean-out.
std::size_t MultiplayerHud::pendingDepletes() const {
    return static_cast<std::size_t>(
        std::count_if(depletes_.begin(), depletes_.end(), [](const auto& t) { return t->isRegistered(); }));
}

// ---- the pause button ----

void MultiplayerHud::registerPauseButton() {
    auto* touch = battleTouch();
    if (!touch || !pauseButton_ || removed_) return;
    touch->registerTouch(pauseButton_, [w = weakSelf()](const engine::TouchEvent& event) {
        auto self = w.lock();
        return self ? self->onPauseTouch(event) : false;
    });
}

bool MultiplayerHud::onPauseTouch(const engine::TouchEvent& event) {
    if (event.phase != engine::TouchPhase::Ended || !game) return true;
    const auto w = weakSelf();
    // The callback gives the button its listener back; registerPauseButton checks removed_, so a
    // HUD that is gone by then gets none.
    const bool opened = game->pauseScreen(
        [w] {
            if (auto self = w.lock()) self->registerPauseButton();
        },
        player);
    // A refused request (the match is paused already) leaves the button as it was.
    if (opened) {
        if (auto* touch = battleTouch()) touch->unregisterTouch(*pauseButton_);
    }
    return true;
}

// ---- removal ----

void MultiplayerHud::remove() {
    if (removed_) return;
    // Set before anything is cancelled, so that a callback set off by the steps below finds the
    // HUD closed and returns.
    removed_ = true;
    if (spawnTimer) spawnTimer->cancel();
    spawnTimer.reset();
    if (ring_) ring_->remove();
    cancelDepletes();
    if (auto* touch = battleTouch()) {
        if (spawnButton_) touch->unregisterTouch(*spawnButton_);
        if (pauseButton_) touch->unregisterTouch(*pauseButton_);
        if (pressedBy_) touch->releaseFocus(*pressedBy_);
    }
    pressedBy_.reset();
    removeSelf();
}

} // namespace velmar::twoplayer
