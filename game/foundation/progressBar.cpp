/*
 * Builds three kinds of bar and animates them through tnt, each bar keeping the handle of its
 * tween or timer so that its remove function can cancel it first. The bars pass themselves on with
 * shared_from_this, so they must be owned by a shared_ptr, as the factory functions here make
 * them. Callbacks handed to tnt hold weak pointers: a pending tween or timer does not keep its bar
 * alive through them, and does nothing once the bar is gone.
 */
#include "game/foundation/progressBar.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/display/mask.hpp"
#include "engine/display/shapes.hpp"

#include <algorithm>

namespace velmar::progressBar {

namespace {

constexpr float healthBarHeight = 6;
constexpr float healthFillHeight = 4;
constexpr double healthFadeMs = 1000;
// Keeps the fill's horizontal scale above zero at 0 hit points.
constexpr double minimumFraction = 0.005;

// Moves a group's origin to the middle of its children, which keep their place.
void centreOrigin(engine::Group& group) {
    if (group.numChildren() == 0) return;
    const auto box = group.bounds();
    const float cx = box.x + box.w / 2;
    const float cy = box.y + box.h / 2;
    // Children and group move by opposite amounts: with a box from 0 to 30 the centre is 15, a
    // child at 1 goes to -14 and the group from 0 to 15, which still adds up to 1.
    for (const auto& child : group.children()) {
        child->x -= cx;
        child->y -= cy;
    }
    group.x += cx;
    group.y += cy;
}

// The background is solid whatever alpha the given colour has; fading is left to the whole bar's
// alpha.
engine::Color opaque(engine::Color c) {
    c.a = 255;
    return c;
}

} // namespace

// ---- hit-point bar ----

void HealthBar::update(double hpPercent) {
    // The old fade is cancelled before alpha returns to 1, or it would go on lowering alpha beside
    // the new one.
    if (hbTimer) hbTimer->cancel();
    hbTimer.reset();
    alpha = 1;
    // With a fill 30 wide, 0.5 gives a width of 15 in orange; 0 is raised to 0.005 and shows red.
    const double fraction = std::max(hpPercent, minimumFraction);
    fill->xScale = static_cast<float>(fraction);
    background->fillColor = opaque(colorBg);
    if (fraction >= 0.75) fill->setFillColor(0, 255, 0);
    else if (fraction >= 0.25) fill->setFillColor(255, 128, 0);
    else fill->setFillColor(255, 0, 0);
    TransitionParams fade;
    fade.time = healthFadeMs;
    fade.alpha = 0;
    hbTimer = tnt.newTransition(shared_from_this(), fade);
}

void HealthBar::removeHealthBar() {
    if (hbTimer) hbTimer->cancel();
    hbTimer.reset();
    removeSelf();
}

std::shared_ptr<HealthBar> newHealthBar(const HealthBarParams& params) {
    auto bar = std::make_shared<HealthBar>();
    bar->name = "healthBar";
    bar->colorBg = params.colorBg;
    bar->background = engine::Rectangle::create(params.w, healthBarHeight);
    bar->background->setReferencePoint(engine::ReferencePoint::TopLeft);
    bar->insert(bar->background);
    bar->fill = engine::Rectangle::create(params.w, healthFillHeight);
    if (params.player == 2) {
        bar->fill->setReferencePoint(engine::ReferencePoint::CenterRight);
        bar->fill->rotation = 180;
    } else {
        bar->fill->setReferencePoint(engine::ReferencePoint::CenterLeft);
    }
    bar->fill->x = 1;
    // The fill hangs on its vertical middle: at y 3 and 4 high it covers 1 to 5, leaving one unit
    // of the 6 high background above and below.
    bar->fill->y = 3;
    bar->insert(bar->fill);
    bar->update(params.hpPercent);
    centreOrigin(*bar);
    return bar;
}

// ---- vertical masked bar ----

void MaskedVBar::runTransition(bool restart) {
    if (!toMask) return;
    const float half = toMask->height() / 2;
    if (restart) {
        toMask->maskY = -half;
        alpha = 1;
    }
    TransitionParams run;
    run.time = time;
    // For a fill 40 high, half is 20, so a restarted run takes maskY from -20 to 20.
    run.maskY = half;
    const std::weak_ptr<MaskedVBar> weak = std::static_pointer_cast<MaskedVBar>(shared_from_this());
    run.onComplete = [weak](engine::DisplayObject&) {
        const auto bar = weak.lock();
        if (bar && bar->callback) bar->callback();
    };
    progressBarTransition = tnt.newTransition(toMask, run);
}

void MaskedVBar::remove() {
    // The tween works on toMask, so it is stopped before the mask is taken off and the fill
    // removed.
    if (progressBarTransition) progressBarTransition->cancel();
    progressBarTransition.reset();
    if (toMask) {
        toMask->mask = nullptr;
        toMask->removeSelf();
    }
    removeSelf();
}

std::shared_ptr<MaskedVBar> newMaskedVBar(MaskedVBarParams params) {
    auto bar = std::make_shared<MaskedVBar>();
    bar->name = "maskedVBar";
    bar->time = params.time;
    bar->callback = std::move(params.callback);
    bar->toMask = std::move(params.toMask);
    // The caller gets a bar rather than null, but an empty one: it has no background,
    // runTransition returns at once and the callback is not called.
    if (!bar->toMask) {
        log.error("Masked bar without a fill");
        return bar;
    }
    const float w = bar->toMask->width();
    const float h = bar->toMask->height();
    bar->background = engine::Rectangle::create(w + 2, h + 2);
    bar->background->fillColor = opaque(params.colorBg);
    bar->background->x = params.loc.x;
    bar->background->y = params.loc.y;
    bar->insert(bar->background);
    bar->toMask->setReferencePoint(engine::ReferencePoint::TopCenter);
    bar->toMask->x = params.loc.x;
    // The background is h + 2 high and centred at loc, so this is its top edge: for h 40 and loc.y
    // 100 the fill starts at 79.
    bar->toMask->y = params.loc.y - (h + 2) / 2;
    bar->toMask->mask = params.mask;
    bar->toMask->maskX = 0;
    bar->toMask->maskY = -h / 2;
    bar->insert(bar->toMask);
    // The mask was just put at its start, so no restart is needed.
    bar->runTransition(false);
    return bar;
}

// ---- circular countdown ----

void MaskedCircleBar::startUpdating(std::function<void()> callback) {
    // Starting again drops the countdown under way; its callback is replaced without being called.
    if (timer) timer->cancel();
    callback_ = std::move(callback);
    counter = 1;
    alpha = 1;
    setFrame(static_cast<std::size_t>(counter));
    ++counter;
    const std::weak_ptr<MaskedCircleBar> weak = std::static_pointer_cast<MaskedCircleBar>(shared_from_this());
    timer = tnt.newTimer(time, [weak] {
        if (const auto bar = weak.lock()) bar->tick();
    }, 0);
}

// With 5 frames and 200 ms, the start shows frame 1 and leaves counter at 2. The ticks at 200, 400
// and 600 ms show frames 2 to 4; the one at 800 ms sets frame 5, raises counter to 6 and hides the
// bar at once.
void MaskedCircleBar::tick() {
    // The limit matters for a single frame, where counter is already 2 at the first tick.
    setFrame(static_cast<std::size_t>(std::min(counter, frames)));
    ++counter;
    if (counter > frames) {
        alpha = 0;
        if (timer) timer->cancel();
        timer.reset();
        // The callback is moved out and the timer cleared before the call, so the callback may
        // call startUpdating again without its new timer or callback being lost.
        if (const auto done = std::move(callback_)) done();
    }
}

// The next tick then sets the last frame and steps counter past it, which takes the normal ending,
// callback included.
void MaskedCircleBar::speedUp() { counter = frames; }

bool MaskedCircleBar::isCounting() const { return counter < frames; }

void MaskedCircleBar::remove() {
    if (timer) timer->cancel();
    timer.reset();
    removeSelf();
}

std::shared_ptr<MaskedCircleBar> newMaskedCircleBar(const MaskedCircleBarParams& params) {
    // The platform's animator is shared when there is one; otherwise the bar gets its own.
    auto bar = std::make_shared<MaskedCircleBar>(mediaPlatform().animator ? mediaPlatform().animator
                                                                          : std::make_shared<engine::SpriteAnimator>(),
                                                 params.sprite.imageSheet, params.sprite.sequenceData);
    bar->name = "circleBar";
    bar->frames = params.sprite.frames;
    bar->time = params.time;
    if (params.scale) {
        bar->xScale = *params.scale;
        bar->yScale = *params.scale;
    }
    bar->tint = params.color;
    bar->x = -1;
    bar->alpha = 0;
    return bar;
}

} // namespace velmar::progressBar
