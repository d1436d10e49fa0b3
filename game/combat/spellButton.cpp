/*
 * Runs one element's spell button from touch to cast. touch() sorts the events: a press may arm a
 * hold timer, movement can turn it into a drag, and the release casts, shows the missing-mana
 * notice or toggles the selection ring. A completed hold opens the Power Spell gesture while the
 * indicator pulses, and otherwise flashes red. Handlers and timers reach the button through weak
 * pointers, so create() puts it in a shared_ptr before build() and activate() run.
 */
#include "game/combat/spellButton.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/combat/gesture.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/onScreen.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

#include <array>
#include <cmath>

namespace velmar {

namespace {

// At this level the Power Spell is offered even if the spell row doesn't mark it active.
constexpr int lastLevel = 101;
// Size at which the area picture is requested; startDrag scales it from this to the spell's
// radius.
constexpr float indicatorSize = 165;

struct Tints {
    engine::Color area;
    engine::Color indicator;
};

// Also serves as the test for a known element: create() refuses a type without tints, which is why
// later code can dereference the result unchecked.
std::optional<Tints> tintsOf(std::string_view element) {
    if (element == "fire") return Tints{{255, 110, 110, 255}, {207, 13, 1, 255}};
    if (element == "ice") return Tints{{160, 230, 255, 255}, {160, 230, 255, 255}};
    if (element == "lightning") return Tints{{15, 15, 255, 255}, {15, 15, 255, 255}};
    if (element == "poison") return Tints{{15, 255, 15, 255}, {52, 192, 1, 255}};
    return std::nullopt;
}

engine::TouchManager* touches() { return battleTouch(); }

// The game's slots hold the base type, so toggleSelection casts them. Without a game the four
// entries are null.
std::array<std::shared_ptr<PowerSpellButton>, 4> gameButtons() {
    if (!game) return {};
    return {game->fireSpellButton, game->iceSpellButton, game->lightningSpellButton, game->poisonSpellButton};
}

// The on-screen notice that mana is lacking, with its wait and its fade.
class NoManaNotice final : public engine::Group {
public:
    // Cancels the wait and the fade, so neither outlives a notice destroyed early, for instance
    // with its group.
    ~NoManaNotice() override {
        if (timer) timer->cancel();
        if (transition) transition->cancel();
    }
    std::shared_ptr<ManagedTimer> timer;
    std::shared_ptr<ManagedTransition> transition;
};

} // namespace

// ---- Spin ----

std::shared_ptr<Spin> Spin::start(const std::shared_ptr<engine::DisplayObject>& object, double periodMs) {
    auto s = std::make_shared<Spin>();
    // Must be set before step(), whose completion callback captures it to start the next turn.
    s->self_ = s;
    s->object_ = object;
    s->periodMs_ = periodMs;
    s->step();
    return s;
}

// Makes one full turn; `delta` makes the 360 degrees relative to the present angle. Completion
// calls step() again, so the spin goes on until it is cancelled or the object is gone or removed.
void Spin::step() {
    auto object = object_.lock();
    if (cancelled_ || !object || object->isRemoved()) return;
    TransitionParams p;
    p.time = periodMs_;
    p.rotation = 360;
    p.delta = true;
    p.onComplete = [weak = self_](engine::DisplayObject&) {
        if (auto s = weak.lock()) s->step();
    };
    current_ = tnt.newTransition(object, p);
}

void Spin::cancel() {
    // Set before the transition is cancelled, so that a completion arriving anyway can't start
    // another turn.
    cancelled_ = true;
    if (current_) current_->cancel();
    current_.reset();
}

// ---- building ----

std::shared_ptr<SpellButton> SpellButton::create(const SpellButtonParams& params) {
    if (!tintsOf(params.type)) {
        log.error("No spell button for element {}", params.type);
        return nullptr;
    }
    std::shared_ptr<SpellButton> b(new SpellButton());
    b->build(params);
    b->activate();
    return b;
}

// Needed for a button destroyed without remove(): it stops the timers, transitions and spins still
// running.
SpellButton::~SpellButton() {
    for (auto* t : {&gestureTimer, &powerSpellAnimationTimer})
        if (*t) (*t)->cancel();
    if (powerSpellAnimationTransition) powerSpellAnimationTransition->cancel();
    if (ringSpin_) ringSpin_->cancel();
    if (dragSpin_) dragSpin_->cancel();
}

void SpellButton::build(const SpellButtonParams& params) {
    type = params.type;
    player = params.player;
    spellLevel = params.spellLevel;
    name = type + "SpellButton";
    x = static_cast<float>(params.x);
    y = static_cast<float>(params.y);
    spellType = makeSpell(type);
    activeAnimationName = "spell_active_" + type + ".png";
    const std::string file = type + ".png";

    image = VELMAR.img(file);
    if (image) insert(image);

    // Holds the indicator, ring, notice and flash in the interface group, outside the button's own
    // group. Their coordinates are therefore copied from the button rather than relative to it.
    ownGroup = engine::Group::create();
    ownGroup->name = type + "SpellButtonOwn";
    powerSpellActiveIndicator = VELMAR.img("powerspell_indicator.png");
    if (powerSpellActiveIndicator) {
        powerSpellActiveIndicator->x = x;
        powerSpellActiveIndicator->y = y;
        powerSpellActiveIndicator->tint = tintsOf(type)->indicator;
        // Hidden until pulse() shows it.
        powerSpellActiveIndicator->alpha = 0;
        ownGroup->insert(powerSpellActiveIndicator);
    }
    lowerArea = VELMAR.img(file);
    // A nearly invisible copy of the picture, shifted down by half its height to widen the touch
    // area: with a height of 80 it sits 40 lower.
    if (lowerArea) {
        lowerArea->x = x;
        lowerArea->y = y + lowerArea->height() / 2;
        lowerArea->alpha = 0.01f;
    }
    if (game && game->interfaceGroup) {
        game->interfaceGroup->insert(ownGroup);
        if (lowerArea) game->interfaceGroup->insert(lowerArea);
    }
}

std::weak_ptr<SpellButton> SpellButton::weakButton() {
    return std::static_pointer_cast<SpellButton>(shared_from_this());
}

// ---- rules ----

const SpellEntry* SpellButton::spellEntry() const {
    // Null when the button has no level row or the row has no special part; cost() and castable()
    // build on this.
    return spellLevel && spellLevel->special ? &spellLevel->special->spell : nullptr;
}

// The player's mana value times the spell's own factor: 10 and 2.5 give 25. No value means that no
// cost is known, and moved() then starts no drag.
std::optional<double> SpellButton::cost() const {
    const SpellEntry* s = spellEntry();
    if (!s || !s->mana) return std::nullopt;
    return stats.magic.mana.value * *s->mana;
}

bool SpellButton::castable() const {
    const auto c = cost();
    const auto hud = game ? game->hud(player) : nullptr;
    // The order matters: a cost exists just when spellEntry() is non-null, so testing it first
    // protects the dereference.
    return c && hud && spellEntry()->aoe && *c <= hud->manaCurrent;
}

bool SpellButton::powerSpellOffered() const {
    const bool active = spellLevel && spellLevel->special && spellLevel->special->powerSpell.active.value_or(false);
    return active || stats.level == lastLevel;
}

// ---- touches ----

void SpellButton::activate() {
    auto* t = touches();
    if (!t) return;
    std::weak_ptr<SpellButton> weak = weakButton();
    t->registerTouch(shared_from_this(), [weak](const engine::TouchEvent& e) {
        auto self = weak.lock();
        return self ? self->touch(e) : true;
    });
    if (lowerArea)
        t->registerTouch(lowerArea, [weak](const engine::TouchEvent& e) {
            auto self = weak.lock();
            if (!self) return true;
            if (e.phase == engine::TouchPhase::Began) {
                // A press on the lower strip hands the finger to the button itself; this handler
                // doesn't call began(), so it arms no hold timer.
                if (auto* tm = touches()) tm->setFocus(self, e.id);
                return true;
            }
            return self->touch(e);
        });
}

void SpellButton::deactivate() {
    auto* t = touches();
    if (!t) return;
    t->unregisterTouch(*this);
    if (lowerArea) t->unregisterTouch(*lowerArea);
}

bool SpellButton::touch(const engine::TouchEvent& event) {
    if (removed_) return true;
    // Keeps the button alive until the handler returns, even if a cast or gesture drops the last
    // outside reference.
    const auto keep = shared_from_this();
    // Pausing gives up the drag and forgets the finger, so later events of that press are ignored
    // until a new one begins.
    if (game && game->paused) {
        endDrag();
        touchId.reset();
        return true;
    }
    if (event.phase == engine::TouchPhase::Began) {
        began(event);
        return true;
    }
    // Ignores other fingers, and also events with no press recorded, because an empty touchId
    // equals no id.
    if (touchId != event.id) return true;
    if (event.phase == engine::TouchPhase::Moved) moved(event);
    else released(event);
    return true;
}

void SpellButton::began(const engine::TouchEvent& event) {
    if (auto* t = touches()) t->setFocus(shared_from_this(), event.id);
    touchId = event.id;
    // released() reads these three flags to tell a plain tap from a hold, gesture or drag, so a
    // new press must clear what the last one left.
    holdDone_ = false;
    dragStarted_ = false;
    gestureStarted = false;
    if (gestureTimer) gestureTimer->cancel();
    gestureTimer.reset();
    if (!powerSpellOffered()) return;
    std::weak_ptr<SpellButton> weak = weakButton();
    gestureTimer = tnt.newTimer(holdMs, [weak] {
        if (auto self = weak.lock()) self->holdCompleted();
    });
}

void SpellButton::moved(const engine::TouchEvent& event) {
    // Checked again on every move. If mana runs short during a drag, the area picture stops
    // following the finger, but the drag isn't ended here.
    if (!cost() || !castable()) return;
    // y grows downwards, so a smaller value means the finger is above the archers' line, on the
    // battlefield.
    const bool above = event.y < VELMAR.archersLineBottom;
    if (!isDragged) {
        const double distance = std::hypot(event.x - x, event.y - y);
        // Both conditions are needed: a long slide along the buttons below the line starts
        // nothing. An offset of 30 and 40 counts as a distance of 50.
        if (distance > dragStart && above) startDrag(event.x, event.y);
        return;
    }
    // Sliding back below the line cancels the cast. A finger exactly on the line neither starts a
    // drag nor ends one.
    if (event.y > VELMAR.archersLineBottom) {
        endDrag();
        return;
    }
    if (dragObject) {
        dragObject->x = event.x;
        dragObject->y = event.y;
    }
}

void SpellButton::released(const engine::TouchEvent& event) {
    if (gestureTimer) gestureTimer->cancel();
    gestureTimer.reset();
    const bool above = event.y < VELMAR.archersLineBottom;
    if (isDragged) {
        // A touch that finishes in another phase than Ended, or not above the line, drops the drag
        // without casting.
        if (event.phase == engine::TouchPhase::Ended && above) {
            statistics.statStore("magicUsed", 1);
            castSpell(event.x, event.y);
        }
        endDrag();
    } else if (cost() && game && !game->noManaInfo && above) {
        // Reached when the finger leaves above the line with no drag running, as after moves that
        // castable() refused. A notice still on screen prevents a second one.
        showNotice(event.x, event.y);
    } else if (event.phase == engine::TouchPhase::Ended && !gestureStarted && !holdDone_ && !dragStarted_) {
        // Counts as a tap if this press brought no gesture, completed hold or drag, even one
        // already ended.
        toggleSelection();
    }
    gestureStarted = false;
    holdDone_ = false;
    dragStarted_ = false;
    releaseFocus();
}

void SpellButton::bareEnded() {
    // Toggles the selection without looking at touchId or the press flags; a removed button or a
    // paused game ignores it.
    if (removed_ || (game && game->paused)) return;
    toggleSelection();
}

void SpellButton::releaseFocus() {
    // The id is needed to release the focus, so it is cleared afterwards.
    if (touchId)
        if (auto* t = touches()) t->releaseFocus(*touchId);
    touchId.reset();
}

// Abandons the press without casting or toggling; unlike released() it leaves the touch focus
// alone.
void SpellButton::endTouch() {
    if (gestureTimer) gestureTimer->cancel();
    gestureTimer.reset();
    endDrag();
    touchId.reset();
}

// ---- dragging ----

void SpellButton::startDrag(double fx, double fy) {
    // Once the finger drags, the press must no longer turn into a Power Spell hold.
    if (gestureTimer) gestureTimer->cancel();
    gestureTimer.reset();
    isDragged = true;
    // Stays true after endDrag(), so a drag taken back below the line isn't mistaken for a tap at
    // release.
    dragStarted_ = true;
    dragObject = VELMAR.img("aoe_indicator.png", indicatorSize, indicatorSize);
    if (!dragObject) return;
    const double radius = spellEntry()->radius.value_or(0);
    // Scales the picture to the spell's diameter: radius 66 with widthMultiplier 1 gives 2 * 66 /
    // 165 = 0.8, so 165 units shrink to 132.
    dragObject->xScale = dragObject->yScale =
        static_cast<float>(2 * radius / indicatorSize * VELMAR.widthMultiplier);
    dragObject->x = static_cast<float>(fx);
    dragObject->y = static_cast<float>(fy);
    dragObject->tint = tintsOf(type)->area;
    dragObject->alpha = 0.7f;
    if (game && game->interfaceTopGroup) game->interfaceTopGroup->insert(dragObject);
    dragSpin_ = Spin::start(dragObject, 2000);
}

// Can be called with no drag running, which lets pause, release and teardown share it.
void SpellButton::endDrag() {
    isDragged = false;
    if (dragSpin_) dragSpin_->cancel();
    dragSpin_.reset();
    if (dragObject) dragObject->removeSelf();
    dragObject.reset();
}

// ---- casting ----

void SpellButton::castSpell(double cx, double cy) {
    const SpellEntry* s = spellEntry();
    const auto hud = game ? game->hud(player) : nullptr;
    // Paid first: mana spent by element arrows during the drag leaves nothing to cast with.
    if (s && s->mana && (!hud || !hud->depleteMana(*s->mana))) {
        if (game && !game->noManaInfo) showNotice(cx, cy);
        // Leaves before the cast and its statistic, so an unpaid spell isn't counted. A spell
        // entry without a mana value skips the payment and is cast.
        return;
    }
    if (spellType) spellType->createSpecial({cx, cy, player});
    statistics.statIncrement("magicSpellCast_" + type);
}

// ---- the hold and the gesture ----

void SpellButton::holdCompleted() {
    gestureTimer.reset();
    // Marks the press as used, so letting go doesn't also toggle the selection.
    holdDone_ = true;
    // The pulse doubles as the ready flag: a hold opens the gesture just while
    // powerSpellAnimating_ is true and the game doesn't block Power Spells.
    if (game && !game->blockPowerSpell && powerSpellAnimating_) {
        startGesture();
        gestureStarted = true;
    } else {
        gestureStarted = false;
        redFlash();
    }
    statistics.statStore("magicUsed", 1);
}

// Covers the screen in red, rising from alpha 0.2 to 0.5 in 80 ms and fading in 200 ms, then
// removes itself: 280 ms in total.
void SpellButton::redFlash() {
    auto rect = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    rect->setReferencePoint(engine::ReferencePoint::TopLeft);
    rect->x = static_cast<float>(VELMAR.x);
    rect->y = static_cast<float>(VELMAR.y);
    rect->setFillColor(255, 0, 0);
    rect->alpha = 0.2f;
    rect->name = "redFlash";
    ownGroup->insert(rect);
    TransitionParams up;
    up.time = 80;
    up.alpha = 0.5f;
    up.onComplete = [](engine::DisplayObject& r) {
        TransitionParams down;
        down.time = 200;
        down.alpha = 0;
        down.onComplete = [](engine::DisplayObject& o) { o.removeSelf(); };
        tnt.newTransition(r.shared_from_this(), down, "fade_out");
    };
    tnt.newTransition(rect, up, "fade_out");
}

void SpellButton::startGesture() {
    gestureTimer.reset();
    if (!game) return;
    std::weak_ptr<SpellButton> weak = weakButton();
    // The callback runs outside this call, so it finds the button and the game again. A launch
    // that returns false isn't counted in the statistics, but the button and the Power Spell timer
    // are reset all the same.
    game->currentGesture = Gesture::open(type, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->spellType && self->spellType->launchSuperSpell())
            statistics.statIncrement("magicSuperSpellCast_" + self->type);
        if (!game) return;
        game->resetSpellButton(*self);
        game->powerSpellNotUsed = false;
        game->resetPowerSpellTimer();
    });
}

// ---- the notice ----

void SpellButton::showNotice(double nx, double ny) {
    auto notice = std::make_shared<NoManaNotice>();
    notice->name = "noManaInfo";
    if (auto img = VELMAR.img("mana_shop.png")) {
        img->xScale = img->yScale = 0.6f;
        img->x = static_cast<float>(nx);
        img->y = static_cast<float>(ny);
        notice->insert(img);
        engine::TextParams params;
        params.text = VELMAR.l("noMana");
        params.font = "EngrvrsOldEngEU-Normal";
        params.fontSize = 20;
        auto text = engine::Text::create(mediaAssets(), params);
        text->anchorX = 0;
        text->anchorY = 0.5f;
        // The text starts 5 units right of the scaled picture's edge: a width of 100 puts it at nx
        // + 100 * 0.6 / 2 + 5 = nx + 35.
        text->x = static_cast<float>(nx + img->width() * 0.6 / 2 + 5);
        text->y = static_cast<float>(ny);
        notice->insert(text);
    }
    ownGroup->insert(notice);
    keepOnScreen(*notice, 4); // picture and text together, whole near an edge
    // Occupies the slot that callers test before showing a notice. They must also have checked
    // `game`, which is used here directly.
    game->noManaInfo = notice;
    std::weak_ptr<NoManaNotice> weak = notice;
    // The notice stays for 2000 ms and then fades for 600, so the slot is free again after about
    // 2.6 seconds.
    notice->timer = tnt.newTimer(2000, [weak] {
        auto n = weak.lock();
        if (!n || n->isRemoved()) return;
        TransitionParams fade;
        fade.time = 600;
        fade.alpha = 0;
        fade.onComplete = [weak](engine::DisplayObject&) {
            auto me = weak.lock();
            if (!me) return;
            // Clears the slot just when it still holds this notice, so a newer one is left alone.
            // `me` keeps the notice alive until removeSelf() has run.
            if (game && game->noManaInfo == me) game->noManaInfo.reset();
            me->removeSelf();
        };
        n->transition = tnt.newTransition(n, fade, "fade_out");
    });
}

// ---- selection ----

void SpellButton::toggleSelection() {
    if (selected_) {
        deselect();
        return;
    }
    // One button at a time is meant to carry the ring: the selected one among the game's slots is
    // cleared before this one is selected.
    std::shared_ptr<SpellButton> last;
    for (const auto& slot : gameButtons())
        if (auto b = std::dynamic_pointer_cast<SpellButton>(slot); b && b->selected_) last = b;
    if (last) last->deselect();
    select();
}

// Also works on a button that isn't selected, so remove() can call it without a test.
void SpellButton::deselect() {
    if (ringSpin_) ringSpin_->cancel();
    ringSpin_.reset();
    if (activeAnimation) activeAnimation->removeSelf();
    activeAnimation.reset();
    selected_ = false;
}

void SpellButton::select() {
    activeAnimation = VELMAR.img(activeAnimationName);
    if (activeAnimation) {
        activeAnimation->x = x;
        activeAnimation->y = y;
        ownGroup->insert(activeAnimation);
        ringSpin_ = Spin::start(activeAnimation, 1000);
    }
    // Set even if the ring picture is missing, so the next tap still deselects.
    selected_ = true;
}

// ---- the pulse ----

void SpellButton::powerSpellAnimation() {
    // Restarting a running pulse stops it first, so two timers never drive the same indicator.
    if (powerSpellAnimating_) stopPowerSpellAnimation();
    powerSpellAnimating_ = true;
    std::weak_ptr<SpellButton> weak = weakButton();
    powerSpellAnimationTimer = tnt.newTimer(500, [weak] {
        if (auto self = weak.lock(); self && self->powerSpellAnimating_) self->pulse(2);
    });
}

// `left` counts down 2, 1, 0: two pulses of 400 ms follow the 500 ms wait, and 0 starts the next
// cycle, which makes about 1300 ms per round.
void SpellButton::pulse(int left) {
    if (!powerSpellAnimating_ || !powerSpellActiveIndicator) return;
    if (left == 0) {
        // Cleared first so that powerSpellAnimation() skips its stop step, which would cancel the
        // transition whose completion is running now.
        powerSpellAnimating_ = false; // the cycle starts again
        powerSpellAnimation();
        return;
    }
    // The previous pulse ended at scale 1.5 and alpha 0, so both are put back before the next one.
    powerSpellActiveIndicator->xScale = powerSpellActiveIndicator->yScale = 1;
    powerSpellActiveIndicator->alpha = 1;
    std::weak_ptr<SpellButton> weak = weakButton();
    TransitionParams p;
    p.time = 400;
    p.alpha = 0;
    p.xScale = p.yScale = 1.5f;
    p.onComplete = [weak, left](engine::DisplayObject&) {
        if (auto self = weak.lock(); self && self->powerSpellAnimating_) self->pulse(left - 1);
    };
    powerSpellAnimationTransition = tnt.newTransition(powerSpellActiveIndicator, p);
}

// Hides the indicator as well as stopping it. Clearing the flag also means that a hold completed
// from now on gets the red flash instead of the gesture.
void SpellButton::stopPowerSpellAnimation() {
    if (powerSpellAnimationTimer) powerSpellAnimationTimer->cancel();
    powerSpellAnimationTimer.reset();
    if (powerSpellAnimationTransition) powerSpellAnimationTransition->cancel();
    powerSpellAnimationTransition.reset();
    if (powerSpellActiveIndicator) {
        powerSpellActiveIndicator->xScale = powerSpellActiveIndicator->yScale = 1;
        powerSpellActiveIndicator->alpha = 0;
    }
    powerSpellAnimating_ = false;
}

// ---- teardown ----

void SpellButton::remove() {
    if (removed_) return;
    // Removing the button from its group may release the last owner, so this reference keeps it
    // alive to the end of the method.
    const auto keep = shared_from_this();
    if (gestureTimer) gestureTimer->cancel();
    gestureTimer.reset();
    stopPowerSpellAnimation();
    deselect();
    deactivate();
    endDrag();
    // From here on touch() and bareEnded() do nothing, and a second remove() returns at once.
    removed_ = true;
    if (image) image->removeSelf();
    removeSelf();
}

} // namespace velmar
