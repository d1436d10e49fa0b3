/*
 * Throws, lands, times out and pays out the pickups of a battle. decorate wraps a picture in a
 * drop, and start sets two things going: a life timer and a per-frame listener that calls
 * throwStep until land stops it. Landing registers the touch, and a tap then leads through onTouch
 * to collect, which pays or applies the effect chosen by `what`; with no tap the timer leads to
 * fadeOut. Both ways end in remove, which cancels what is still pending. Timers, transitions and
 * listeners hold the drop weakly, so it can vanish before they fire.
 */
#include "game/battle/money.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/sprite.hpp"

#include <algorithm>

namespace velmar {
namespace {

// A whole number in lo .. hi, both included; a bound below the other is clamped, so the range is
// never empty.
double drawBetween(double lo, double hi) {
    // Matters close to the edges: in throwStep a startX of 0.5 can ask for 1 .. 0.5 and gets 1.
    if (hi < lo) hi = lo;
    return static_cast<double>(battleRandom().integer(lo, hi));
}

void playSound(std::string_view name, std::optional<double> volume = std::nullopt) {
    if (volume) {
        auto opts = std::make_shared<SoundOptions>();
        opts->volume = volume;
        VELMAR.sound(name, opts);
    } else {
        VELMAR.sound(name);
    }
}

std::shared_ptr<Hud> firstHud() { return game ? game->hud(1) : nullptr; }

} // namespace

namespace money {

// A parabola with y growing downwards, so negative is up: arc(16) = (2 - 5) * (2 - 5) - 25 = -16.
// Past 80 it turns positive and the drop sinks below its starting height.
double arc(double d) { return (d / 8 - 5) * (d / 8 - 5) - 25; }

std::shared_ptr<Drop> decorate(std::shared_ptr<engine::DisplayObject> picture, std::string what) {
    auto drop = std::make_shared<Drop>();
    drop->name = "drop";
    // `what` has to be in place before start, which reads it to decide whether to look for a
    // sprite to play. The drop is already owned by a shared_ptr here, as start's shared_from_this
    // needs.
    drop->what = std::move(what);
    drop->start(std::move(picture));
    return drop;
}

} // namespace money

void Drop::start(std::shared_ptr<engine::DisplayObject> picture) {
    // A missing picture becomes an empty group, so the rest can use picture_ unchecked.
    picture_ = picture ? std::move(picture) : engine::Group::create();
    picture_->x = 0;
    picture_->y = 0;
    insert(picture_);
    if (what != "speed" && what != "spell") {
        // Null when the picture is not a sprite; pausing, resuming and removing check for that.
        sprite_ = std::dynamic_pointer_cast<engine::Sprite>(picture_);
        if (sprite_) sprite_->play();
    }
    value = 0;
    draw = static_cast<int>(battleRandom().integer(1, 2));
    topBorder = VELMAR.y + 40;

    const std::weak_ptr<Drop> weak = std::static_pointer_cast<Drop>(shared_from_this());
    // The life is counted from the throw, not from the landing: the flight comes out of the 2000
    // ms.
    lifeTimer = tnt.newTimer(lifeMs, [weak] {
        if (auto self = weak.lock()) self->fadeOut();
    });
    const bool thrown = enterFrame_.start([weak](const engine::FrameEvent&) {
        if (auto self = weak.lock(); self && !self->landed_ && !self->isRemoved()) self->throwStep();
    });
    if (!thrown) {
        // Without frames throwStep would not run, and a drop that has not landed cannot be
        // collected, so it lands at once.
        log.error("Drop without a runtime: it lands where it was thrown");
        startX = x;
        startY = y;
        land();
    }
}

void Drop::throwStep() {
    isThrown = true;
    const double W = VELMAR.width;
    bool toRight = true;
    double t = 0;
    // The direction rests on `draw` and startX, so it does not flip from frame to frame, while the
    // landing point t is drawn anew in each one. Near the left edge a throw to the left ends
    // between 1 and startX instead of a full reach away.
    if (startX <= VELMAR.x + reach) {
        if (draw == 1 || startX == 0) {
            t = deltaRight - drawBetween(1, 50);
        } else {
            toRight = false;
            t = drawBetween(1, startX);
        }
    } else if (startX >= W - reach) {
        if (draw == 1) {
            if (startX == W) {
                toRight = false;
                t = deltaLeft + drawBetween(1, 50);
            } else {
                // The landing point is kept inside the width: with W 320 and startX 300 it is 300
                // .. 319.
                t = W - drawBetween(1, W - startX);
            }
        } else {
            toRight = false;
            t = deltaLeft + drawBetween(1, 50);
        }
    } else if (draw == 1) {
        // Away from the edges, startX 160 gives deltaRight 240 and a landing point of 190 .. 239;
        // a throw to the left gets 81 .. 130.
        t = deltaRight - drawBetween(1, 50);
    } else {
        toRight = false;
        t = deltaLeft + drawBetween(1, 50);
    }

    double px = x;
    double py = y;
    if (toRight) {
        // The arc's change between the old and new x is added, not its height, so the jitter of
        // earlier frames stays in y. Going from 16 to 32 past startX adds arc(32) - arc(16) = -24
        // + 16 = -8 before the jitter. One step moves x by 0 .. 19.
        const double h = money::arc(px - startX);
        px += 20 - drawBetween(1, 20);
        py += money::arc(px - startX) - h + 15 - drawBetween(1, 30);
    } else {
        // Mirrored: the distance is startX - px, so that it grows as the drop goes left.
        const double h = money::arc(startX - px);
        px -= 20 - drawBetween(1, 20);
        py += money::arc(startX - px) - h;
    }
    // At or above the border the drop is pushed down by 16 .. 45; below it y shakes by -15 .. 14.
    if (py <= topBorder) {
        py += drawBetween(1, 30) + 15;
    } else {
        py += 15 - drawBetween(1, 30);
    }
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    // Height plays no part in landing. The test follows the step, so the drop may come to rest a
    // little past t.
    if (toRight ? px >= t : px <= t) land();
}

void Drop::land() {
    isThrown = false;
    landed_ = true;
    if (what == "money") {
        playSound("gold_drop", 0.2);
    } else if (what == "hammer") {
        playSound("hammer_fall");
    }
    // 51 children is the first count to show the effect. It is placed at the drop's position,
    // which throwStep has written before calling land.
    if (game && game->enemiesGroup && game->enemiesGroup->numChildren() > static_cast<std::size_t>(crowdedField)) {
        showPointingEffect();
    }
    enterFrame_.stop();
    // Touch is registered on landing, so a drop in flight cannot be tapped.
    if (auto* touch = battleTouch()) {
        const std::weak_ptr<Drop> weak = std::static_pointer_cast<Drop>(shared_from_this());
        touch->registerTouch(shared_from_this(), [weak](const engine::TouchEvent& event) {
            auto self = weak.lock();
            return self ? self->onTouch(event) : false;
        });
    }
}

void Drop::showPointingEffect() {
    const auto record = findRecord(game ? game->otherAnimations : nullptr, "pointing_effect");
    const auto& animator = mediaPlatform().animator;
    auto* runtime = battleRuntime();
    const auto stage = runtime ? runtime->stage() : mediaPlatform().stage;
    if (!record || !animator || !stage) {
        log.error("Drop: no pointing_effect animation to show");
        return;
    }
    auto sprite = engine::Sprite::create(animator, record->imageSheet, record->sequenceData);
    sprite->name = "pointingEffect";
    // The sprite goes on the stage, not into the drop, so the drop's origin is converted to
    // content coordinates. It does not leave with the drop either; remove() takes it off through
    // pointingEffect.
    const auto at = localToContent({0, 0});
    sprite->x = at.x;
    sprite->y = at.y;
    stage->insert(sprite);
    sprite->play();
    pointingEffect = sprite;
}

bool Drop::onTouch(const engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Began) {
        // The focus and the stored id tie the tap to one finger: the end of another finger does
        // not collect the drop.
        if (auto* touch = battleTouch()) touch->setFocus(shared_from_this(), event.id);
        touchId = event.id;
        return true;
    }
    if (event.phase == engine::TouchPhase::Ended && touchId == event.id && game && !game->paused && !isThrown &&
        landed_ && !collected) {
        collect();
    }
    return true;
}

void Drop::collect() {
    touchId.reset();
    // The drop may be tapped halfway through its fade. Its alpha is put back and the fade
    // cancelled, or the fade's end would remove the drop before the gold is paid.
    alpha = 1;
    if (lifeTimer) lifeTimer->cancel();
    lifeTimer.reset();
    if (transition) transition->cancel();
    transition.reset();
    // Blocks a second collection while the gold is still flying.
    collected = true;
    if (auto* touch = battleTouch()) touch->unregisterTouch(*this);

    if (what == "money") {
        playSound("gold_pickup", 0.2);
        TransitionParams flight;
        flight.time = flightMs;
        flight.easing = engine::Easing::InOutExpo;
        flight.x = 195;
        flight.y = static_cast<float>(VELMAR.y + 19);
        flight.xScale = 0.8f;
        flight.yScale = 0.8f;
        flight.alpha = 0.5f;
        const std::weak_ptr<Drop> weak = std::static_pointer_cast<Drop>(shared_from_this());
        flight.onComplete = [weak](engine::DisplayObject&) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared first so that remove() does not cancel the transition whose callback is
            // running.
            self->transition.reset();
            if (auto hud = firstHud()) {
                // Paid at the end of the flight, not at the tap. The cast drops any fraction, so
                // 12.9 pays 12.
                hud->addMoney(static_cast<long long>(self->value));
                hud->scoreUp(self->points);
            }
            self->remove();
        };
        transition = tnt.newTransition(shared_from_this(), flight);
    } else if (what == "hammer") {
        playSound("wall_repair");
        if (VELMAR.gameType == "multi") {
            repairTwoPlayerWall();
        } else {
            repairSinglePlayerWall();
        }
        remove();
    } else if (what == "speed") {
        playSound("speed_up");
        speedUpArcher();
        remove();
    } else if (what == "spell") {
        playSound("fireball_flyover");
        finishSpellRecharge();
        remove();
    }
}

void Drop::repairSinglePlayerWall() {
    const auto row = currentSkill("defence");
    if (!row || !row->hp) return;
    const double full = *row->hp;
    // A fallen wall is not rebuilt, and a full one gives no score. With full 200 and value 0.25, a
    // wall at 170 goes to min(200, 220) = 200.
    if (!(stats.wallHp > 0 && stats.wallHp < full)) return;
    const double repair = full * value;
    stats.wallHp = std::min(full, stats.wallHp + repair);
    if (game && game->levelInstance && game->levelInstance->wall) {
        game->levelInstance->wall->setHp(stats.wallHp);
        game->levelInstance->wall->setProperFrame(false);
    }
    if (auto hud = firstHud()) {
        hud->scoreUp(points);
        hud->depleteRed(-repair);
    }
}

void Drop::repairTwoPlayerWall() {
    const auto row = currentMultiplayerSkill("defence", player);
    if (!row || !row->hp || (player != 1 && player != 2)) return;
    const double full = *row->hp;
    // A reference, so the repair is written into that player's stats before the wall on the field
    // is updated from it.
    auto& wallHp = deathmatchStats[player].wallHp;
    if (!(wallHp > 0 && wallHp < full)) return;
    wallHp = std::min(full, wallHp + full * value);
    if (game && game->levelInstance) {
        const auto& wall = player == 1 ? game->levelInstance->wall : game->levelInstance->wall2;
        if (wall) {
            wall->setHp(wallHp);
            wall->setProperFrame(false);
        }
    }
}

namespace {

// The two-player archer's reload at the player's speed level.
void applyTwoPlayerReload(int player) {
    const auto row = currentMultiplayerSkill("speed", player);
    if (!row || !row->value || !game) return;
    game->setArcherReload(player, *row->value * props.waitBeforeNextShot * 8);
}

} // namespace

void Drop::speedUpArcher() {
    if (player != 1 && player != 2) return;
    // Copied because the timer outlives the drop, which is removed straight after the pickup.
    const int who = player;
    // A boost still running ends here: its timer would otherwise cut the new one short.
    if (game) {
        if (auto running = game->speedUpTimer.find(who); running != game->speedUpTimer.end()) {
            if (running->second) running->second->cancel();
            game->speedUpTimer.erase(running);
        }
    }
    // The level is set before the reload is applied, since the reload is looked up at the current
    // level; the timer does the same with level 1.
    deathmatchStats[who].archer.speed.level = 2;
    applyTwoPlayerReload(who);
    auto timer = tnt.newTimer(props.speedUpTimer, [who] {
        deathmatchStats[who].archer.speed.level = 1;
        applyTwoPlayerReload(who);
        if (game) game->speedUpTimer.erase(who);
    });
    if (game) game->speedUpTimer[who] = timer;
}

void Drop::finishSpellRecharge() {
    if (game) game->finishSpellRecharge(player);
}

void Drop::fadeOut() {
    // Touch stays registered from here on, so the drop can still be collected during the fade.
    lifeTimer.reset();
    TransitionParams fade;
    fade.time = fadeMs;
    fade.alpha = 0;
    const std::weak_ptr<Drop> weak = std::static_pointer_cast<Drop>(shared_from_this());
    fade.onComplete = [weak](engine::DisplayObject&) {
        if (auto self = weak.lock()) {
            self->transition.reset();
            self->remove();
        }
    };
    transition = tnt.newTransition(shared_from_this(), fade, std::string("fade_out"));
}

void Drop::pauseCollectable() {
    // Just the animation stops; the throw and the life timer are not touched here.
    if (sprite_) sprite_->pause();
}

void Drop::resumeCollectable() {
    if (sprite_) sprite_->play();
}

void Drop::remove() {
    // Whatever could call back later is stopped before the drop leaves its group.
    if (transition) transition->cancel();
    transition.reset();
    if (lifeTimer) lifeTimer->cancel();
    lifeTimer.reset();
    if (pointingEffect) pointingEffect->removeSelf();
    pointingEffect.reset();
    enterFrame_.stop();
    if (auto* touch = battleTouch()) touch->unregisterTouch(*this);
    // Only this pickup's own mark: a speed pickup of the player may still lie on the field.
    if (game && what == "speed") game->speedUp.erase(player);
    if (game && what == "spell") game->spellSpeedUp.erase(player);
    if (sprite_) sprite_->pause();
    removeSelf();
}

} // namespace velmar
