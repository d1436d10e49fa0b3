/*
 * Runs a player's spell button through a cycle of charging, dragging and casting. While the ring
 * fills, the button takes no new press; when it is full, activate() registers the touch handler
 * and shows a turning spinner. A finger dragged from the button onto the player's side of the
 * field carries an area indicator, and lifting it there starts a timed rain of fireballs, empties
 * the mana and restarts the ring. Timer, transition and touch callbacks hold weak pointers and
 * removed_ is checked along the way, so late ones do nothing after remove().
 */
#include "game/modes/twoplayer/multiplayerButton.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/twoplayer/multiplayerHud.hpp"
#include "game/modes/twoplayer/twoPlayerRules.hpp"

#include "engine/display/image.hpp"

#include <cmath>

namespace velmar::twoplayer {
namespace {

constexpr int ringSteps = 16;
constexpr double dragStartDistance = 20;
constexpr float indicatorSize = 165;
constexpr double spinnerTurnMs = 1000;
constexpr double indicatorTurnMs = 2000;
constexpr double hitSoundDelayMs = 300;
// The ring's frames are smaller than the button: drawn this far out around it, so it shows beneath it.
constexpr float ringOverhang = 8;

// A 360-degree turn of `object` over `ms`; `again` runs at its end.
std::shared_ptr<ManagedTransition> turnOnce(const std::shared_ptr<engine::DisplayObject>& object, double ms,
                                            std::function<void()> again) {
    TransitionParams turn;
    turn.time = ms;
    turn.rotation = 360;
    // The angle is added to the present rotation, so a repeated turn goes on from where the last
    // one ended.
    turn.delta = true;
    turn.onComplete = [again = std::move(again)](engine::DisplayObject&) { again(); };
    return tnt.newTransition(object, std::move(turn));
}

} // namespace

// Works once a shared_ptr owns the button, which is why the callbacks are set up in create() and
// not in a constructor.
std::weak_ptr<MultiplayerButton> MultiplayerButton::weakSelf() {
    return std::static_pointer_cast<MultiplayerButton>(shared_from_this());
}

std::shared_ptr<MultiplayerButton> MultiplayerButton::create(Params params) {
    auto button = std::make_shared<MultiplayerButton>();
    button->name = "spellButton" + std::to_string(params.player);
    button->player = params.player == 2 ? 2 : 1;
    button->type = params.type;
    button->spellLevel = params.spellLevel;
    button->spellType = std::make_shared<DeathmatchSpell>(button->player);
    button->activeAnimationName = "spell_active_" + params.type + ".png";
    button->hud_ = params.hud;
    button->interface_ = params.interfaceGroup;
    button->x = params.x;
    button->y = params.y;
    button->rotation = params.rotation;
    const auto image = VELMAR.img(params.type + ".png");
    button->insert(image);

    button->ownGroup = engine::Group::create();
    button->ownGroup->name = "spellButtonSpinner";
    // The ring fills in ringSteps equal steps: without a HUD the delay is 20000 ms, which gives
    // 20000 / 16 = 1250 ms a step.
    const double delay = params.hud ? params.hud->manaRecoverDelay : 20000;
    button->spellProgressBar = progressBar::newMaskedCircleBar(
        {.sprite = ringSprite("Spell button", ringSteps), .time = delay / ringSteps, .color = {0, 255, 0, 255}, .scale = {}});
    button->spellProgressBar->name = "spellRing";
    // A button image 64 wide and a ring 40 wide give (64 + 2 * 8) / 40 = 2. When either width is
    // zero the scale is left alone, which also avoids dividing by zero.
    if (const float ringWidth = button->spellProgressBar->width(); ringWidth > 0 && image->width() > 0) {
        const float scale = (image->width() + 2 * ringOverhang) / ringWidth;
        button->spellProgressBar->xScale = button->spellProgressBar->yScale = scale;
    }
    button->spellProgressBar->x = params.x;
    button->spellProgressBar->y = params.y;
    button->spellProgressBar->rotation = params.rotation;
    if (params.interfaceGroup) {
        // The ring goes to the bottom of the interface group and the spinner's group on top. Both
        // are placed beside the button and not inside it, so they need its coordinates and
        // remove() has to take them away separately.
        params.interfaceGroup->insert(0, button->spellProgressBar);
        params.interfaceGroup->insert(button->ownGroup);
    }
    button->spellProgressBar->startUpdating([w = button->weakSelf()] {
        if (auto self = w.lock()) self->onRecharged();
    });
    // With full mana the button is ready at once, although the ring has just begun to fill.
    if (params.hud && params.hud->manaCurrent == params.hud->manaAmount) button->activate();
    return button;
}

double MultiplayerButton::aoe() const {
    return spellLevel && spellLevel->special ? spellLevel->special->spell.aoe.value_or(1) : 1;
}

double MultiplayerButton::damage() const {
    return spellLevel && spellLevel->special ? spellLevel->special->spell.damage.value_or(0) : 0;
}

// ---- charge ----

void MultiplayerButton::onRecharged() {
    if (removed_) return;
    if (auto hud = hud_.lock()) hud->recoverMana(hud->manaAmount);
    activate();
}

void MultiplayerButton::activate() {
    if (removed_) return;
    charged_ = true;
    if (auto* touch = battleTouch()) {
        touch->registerTouch(shared_from_this(), [w = weakSelf()](const engine::TouchEvent& event) {
            auto self = w.lock();
            return self ? self->onTouch(event) : false;
        });
    }
    // activate() can run twice without a cast between, from create() on full mana and again when
    // the ring fills; this check prevents a second spinner.
    if (!spinner_) {
        spinner_ = VELMAR.img(activeAnimationName);
        spinner_->name = "spellActive";
        spinner_->x = x;
        spinner_->y = y;
        ownGroup->insert(spinner_);
        turnSpinner();
    }
}

// Each turn's end starts the next while the spinner or the indicator stands.
void MultiplayerButton::turnSpinner() {
    // The chain of turns ends here once deactivate() or remove() has dropped the spinner.
    if (!spinner_ || removed_) return;
    spinnerTurn_ = turnOnce(spinner_, spinnerTurnMs, [w = weakSelf()] {
        if (auto self = w.lock()) self->turnSpinner();
    });
}

void MultiplayerButton::turnIndicator() {
    if (!dragObject_ || removed_) return;
    dragTurn_ = turnOnce(dragObject_, indicatorTurnMs, [w = weakSelf()] {
        if (auto self = w.lock()) self->turnIndicator();
    });
}

void MultiplayerButton::deactivate() {
    if (removed_) return;
    charged_ = false;
    // The ring starts over and its end leads back to activate(); until then the touch handler
    // stays unregistered.
    spellProgressBar->startUpdating([w = weakSelf()] {
        if (auto self = w.lock()) self->onRecharged();
    });
    if (auto* touch = battleTouch()) touch->unregisterTouch(*this);
    if (spinnerTurn_) spinnerTurn_->cancel();
    spinnerTurn_.reset();
    if (spinner_) spinner_->removeSelf();
    spinner_.reset();
}

// ---- the drag ----

bool MultiplayerButton::onTouch(const engine::TouchEvent& event) {
    // Touches during a pause are still reported as handled, but change nothing.
    if (!game || game->paused || removed_) return true;
    auto* touch = battleTouch();
    if (event.phase == engine::TouchPhase::Began) {
        // One finger owns the button at a time: a second one is swallowed here, and its later
        // events fail the id check below.
        if (pressedBy_) return true;
        pressedBy_ = event.id;
        // The focus keeps this finger's events coming here after it has left the button, which the
        // drag depends on.
        if (touch) touch->setFocus(shared_from_this(), event.id);
        return true;
    }
    if (pressedBy_ != event.id) return true;
    if (event.phase == engine::TouchPhase::Moved) {
        // Phases other than Began and Moved all end the press, but onReleased() casts on Ended
        // alone, so a cancelled touch costs no charge.
        onMoved(event);
    } else {
        onReleased(event);
    }
    return true;
}

void MultiplayerButton::onMoved(const engine::TouchEvent& event) {
    if (dragObject_) {
        dragObject_->x = event.x;
        dragObject_->y = event.y;
        // Leaving the player's side drops the indicator but not the press, so the same finger can
        // start a new drag by coming back.
        if (!onFieldSide(player, event.y)) stopDrag();
        return;
    }
    // A finger 12 across and 16 up from the button is at distance 20, which is not yet a drag; at
    // 15 and 20 the distance is 25 and the drag starts, if that point is on the player's side.
    const double distance = std::hypot(event.x - x, event.y - y);
    if (distance > dragStartDistance && onFieldSide(player, event.y)) startDrag({event.x, event.y});
}

void MultiplayerButton::onReleased(const engine::TouchEvent& event) {
    pressedBy_.reset();
    // Decided before stopDrag(), which clears dragObject_ and would make this false.
    const bool cast = dragObject_ && event.phase == engine::TouchPhase::Ended && onFieldSide(player, event.y);
    stopDrag();
    if (auto* touch = battleTouch()) touch->releaseFocus(event.id);
    if (cast) {
        const auto hud = hud_.lock();
        castSpell({event.x, event.y}, hud ? hud->manaAmount : 0);
        deactivate();
    }
}

void MultiplayerButton::startDrag(engine::Vec2 at) {
    auto layer = interface_.lock();
    auto indicator = VELMAR.img("aoe_indicator.png", indicatorSize, indicatorSize);
    indicator->name = "aoeIndicator";
    // The indicator grows with the spell's area: an aoe of 1.5 draws the 165 unit image 247.5
    // units wide.
    indicator->xScale = indicator->yScale = static_cast<float>(aoe());
    indicator->tint = {255, 110, 110, 255};
    indicator->x = at.x;
    indicator->y = at.y;
    if (layer) layer->insert(indicator);
    dragObject_ = indicator;
    turnIndicator();
}

void MultiplayerButton::stopDrag() {
    if (dragTurn_) dragTurn_->cancel();
    dragTurn_.reset();
    if (dragObject_) dragObject_->removeSelf();
    dragObject_.reset();
}

// ---- the rain ----

void MultiplayerButton::castSpell(engine::Vec2 point, double mana) {
    // The casts are spread evenly over spellTime: 2000 ms and 8 casts would give one every 250 ms,
    // the first after 250 ms. With no casts set, the interval is the whole spellTime and the count
    // below is raised to 1.
    const double interval = casts > 0 ? spellTime / casts : spellTime;
    if (auto hud = hud_.lock()) hud->depleteMana(mana); // the rain falls whatever mana is held
    rain_ = tnt.newTimer(
        interval,
        [w = weakSelf()](const TimerEvent& tick) {
            auto self = w.lock();
            if (!self || self->removed_) return;
            // The release point travels as the timer's user data, passed last below. It must stay
            // an engine::Vec2, since any_cast throws on another type.
            const auto release = std::any_cast<engine::Vec2>(tick.userData);
            const double side = props.aoeRange * self->aoe();
            self->createObjectile(fireballPoint(release, side, battleRandom()));
            // Captures nothing of the button, so a sound already pending does not depend on the
            // button still being there.
            tnt.newTimer(hitSoundDelayMs, [] {
                auto options = std::make_shared<SoundOptions>();
                options->volume = 0.3;
                VELMAR.sound("fireball-hit", options);
            });
        },
        std::max(1, casts), std::string("spell"), point);
}

void MultiplayerButton::createObjectile(engine::Vec2 point) {
    Objectile::Params p;
    p.spellAnimation = spellAnimation;
    p.x = point.x;
    p.y = point.y;
    p.damage.amount = damage();
    p.damage.type = ElementCode::fire;
    // The same spellType object goes into every fireball of this button.
    p.spell = spellType;
    auto fireball = Objectile::create(p);
    if (!fireball) return;
    fireball->rotation = player == 2 ? 180.0f : 0.0f;
    if (game && game->objectilesGroup) {
        game->objectilesGroup->insert(fireball);
    } else {
        log.error("Fireball without an objectiles layer");
        // With no layer to hold it, the fireball is taken down at once instead of being left
        // outside the display.
        fireball->remove();
    }
}

// ---- removal ----

void MultiplayerButton::remove() {
    if (removed_) return;
    // Set before the clean-up, so that a second call, or a callback set off by the steps below,
    // returns early.
    removed_ = true;
    charged_ = false;
    if (spinnerTurn_) spinnerTurn_->cancel();
    spinnerTurn_.reset();
    if (spinner_) spinner_->removeSelf();
    spinner_.reset();
    if (spellProgressBar) spellProgressBar->remove();
    // Stops the fireballs still to come; those already inserted into the objectiles layer are not
    // touched here.
    if (rain_) rain_->cancel();
    rain_.reset();
    stopDrag();
    if (auto* touch = battleTouch()) {
        touch->unregisterTouch(*this);
        // A finger still holding the button must give up its focus, or its events would stay bound
        // to a removed object.
        if (pressedBy_) touch->releaseFocus(*pressedBy_);
    }
    pressedBy_.reset();
    if (ownGroup) ownGroup->removeSelf();
    removeSelf();
}

} // namespace velmar::twoplayer
