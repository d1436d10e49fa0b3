/*
 * Moves a content group inside a fixed window, with place as the one path by which position_ and
 * the group's coordinates change together. Touch events drag the content and measure its velocity;
 * on release, onTouch chooses between springing back, inertia and rest. The frame listener then
 * advances whichever motion is active. Inertia that runs past an end turns into the same timed
 * animation that scrollToPosition uses. A new touch cancels both motions and drops any pending
 * completion.
 */
#include "engine/ui/scrollView.hpp"

#include "engine/display/drawContext.hpp"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// Past an end, the content moves half as far as the finger.
float resist(float p, float low) {
    if (p > 0.0f) return p * 0.5f;
    // With low at -200, a finger position of -260 gives -230; beyond the other end, 40 gives 20.
    if (p < low) return low + (p - low) * 0.5f;
    return p;
}

float easeOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

} // namespace

std::shared_ptr<ScrollView> ScrollView::create(ScrollViewServices services, ScrollViewSettings settings) {
    auto view = std::make_shared<ScrollView>(services, std::move(settings));
    view->insert(view->background_);
    view->insert(view->content_);
    const std::weak_ptr<ScrollView> weak = view;
    // Both callbacks hold the view weakly, so neither the touch manager nor the frame hooks keep
    // it alive. They are registered here because the constructor has no shared owner to refer to
    // yet.
    services.touch.registerTouch(view, [weak](const TouchEvent& event) {
        const auto self = weak.lock();
        return self && self->onTouch(event);
    });
    view->frameListener_ = services.frames.addEnterFrame([weak](const FrameEvent&) {
        if (const auto self = weak.lock()) self->onFrame();
    });
    return view;
}

ScrollView::ScrollView(ScrollViewServices services, ScrollViewSettings settings)
    : services_(services), settings_(std::move(settings)) {
    anchorX = 0.0f;
    anchorY = 0.0f;
    background_ = Rectangle::create(settings_.width, settings_.height);
    background_->setReferencePoint(ReferencePoint::TopLeft);
    background_->fillColor = settings_.backgroundColor.value_or(Color{0, 0, 0, 0});
    background_->isVisible = settings_.backgroundColor.has_value();
    content_ = Group::create();
    if (settings_.mask) {
        mask = settings_.mask;
        // The view's origin is its top left corner, so the mask's centre lies half the size away
        // from it.
        maskX = settings_.width * 0.5f;
        maskY = settings_.height * 0.5f;
    }
    place({0.0f, 0.0f});
}

void ScrollView::onRemoved() {
    if (frameListener_ != 0) services_.frames.removeEnterFrame(frameListener_);
    frameListener_ = 0;
    // Dropping the completion also releases whatever it captured, and a scroll cut short by
    // removal never reports arrival.
    onComplete_ = {};
}

Vec2 ScrollView::minPosition() const {
    const Rect b = content_->bounds();
    const float extentW = std::max({settings_.scrollWidth, b.x + b.w, 0.0f});
    // Takes the far edge of the content, not its height, so a gap above the first item counts.
    // With a view height of 480, an edge at 1000 and paddings of 10 each, the lowest position is
    // 480 - 1020 = -540; content that fits gives 0.
    const float extentH = std::max({settings_.scrollHeight, b.y + b.h, 0.0f});
    return {std::min(0.0f, settings_.width - (extentW + settings_.leftPadding + settings_.rightPadding)),
            std::min(0.0f, settings_.height - (extentH + settings_.topPadding + settings_.bottomPadding))};
}

Vec2 ScrollView::clamped(Vec2 p) const {
    const Vec2 low = minPosition();
    // std::clamp needs its low bound no higher than its high one, which holds because minPosition
    // never exceeds 0.
    return {std::clamp(p.x, low.x, 0.0f), std::clamp(p.y, low.y, 0.0f)};
}

void ScrollView::place(Vec2 position) {
    position_ = position;
    content_->x = settings_.leftPadding + position.x;
    content_->y = settings_.topPadding + position.y;
}

void ScrollView::notify(ScrollPhase phase, float x, float y) {
    // The copy keeps the listener alive if it calls setListener from inside its own call.
    if (const auto listener = settings_.listener) listener({phase, x, y, position_.x, position_.y});
}

void ScrollView::takeFocus(const TouchEvent& event) {
    // Recasting the event as a beginning makes the current finger and content positions the new
    // drag origin, so the content does not jump by the distance already travelled.
    TouchEvent began = event;
    began.phase = TouchPhase::Began;
    onTouch(began);
}

bool ScrollView::onTouch(const TouchEvent& event) {
    const Vec2 at{event.x, event.y};
    switch (event.phase) {
    case TouchPhase::Began: {
        // A second finger is claimed but ignored; the same id may begin again and simply restarts
        // the drag.
        if (dragging_ && event.id != touchId_) return true;
        inertia_ = false;
        animating_ = false;
        onComplete_ = {};
        velocity_ = {};
        dragging_ = true;
        touchId_ = event.id;
        touchStart_ = at;
        positionAtTouch_ = position_;
        lastTouch_ = at;
        lastTouchMs_ = event.timeMs;
        services_.touch.setFocus(shared_from_this(), event.id);
        notify(ScrollPhase::Began, at.x, at.y);
        return true;
    }
    case TouchPhase::Moved: {
        if (!dragging_ || event.id != touchId_) return false;
        const Vec2 low = minPosition();
        Vec2 next = position_;
        // An axis whose content fits in the view does not move.
        if (!settings_.horizontalScrollDisabled && low.x < 0.0f) {
            // Measured from where the drag began, not from the last event, so resistance applies
            // once to the whole distance instead of compounding with each move.
            next.x = resist(positionAtTouch_.x + at.x - touchStart_.x, low.x);
        }
        if (!settings_.verticalScrollDisabled && low.y < 0.0f) {
            next.y = resist(positionAtTouch_.y + at.y - touchStart_.y, low.y);
        }
        const double dt = event.timeMs - lastTouchMs_;
        // Events sharing a timestamp still move the content but leave the velocity alone, avoiding
        // a division by zero. A move of 12 units in 16 ms gives 0.75 units per ms.
        if (dt > 0.0) {
            velocity_ = {static_cast<float>((next.x - position_.x) / dt), static_cast<float>((next.y - position_.y) / dt)};
            lastTouchMs_ = event.timeMs;
        }
        lastTouch_ = at;
        place(next);
        notify(ScrollPhase::Moved, at.x, at.y);
        return true;
    }
    case TouchPhase::Ended:
    case TouchPhase::Cancelled: {
        if (!dragging_ || event.id != touchId_) return false;
        dragging_ = false;
        services_.touch.releaseFocus(event.id);
        // A finger that rested before lifting throws nothing.
        if (event.timeMs - lastTouchMs_ > 100.0) velocity_ = {};
        const Vec2 inside = clamped(position_);
        // Being past an end takes priority over a flick: the velocity is discarded and the content
        // heads back to the nearest valid position.
        if (inside.x != position_.x || inside.y != position_.y) {
            velocity_ = {};
            startAnimation(inside, settings_.springBackMs, {});
        } else {
            inertia_ = std::hypot(velocity_.x, velocity_.y) >= settings_.stopSpeed;
            if (!inertia_) velocity_ = {};
        }
        // Sent last, for a cancel too, so the listener sees the motion already decided and can
        // replace it with a scroll of its own.
        notify(ScrollPhase::Ended, at.x, at.y);
        return true;
    }
    }
    return false;
}

void ScrollView::startAnimation(Vec2 to, double timeMs, std::function<void()> onComplete) {
    inertia_ = false;
    from_ = position_;
    to_ = to;
    animationStart_ = services_.clock.nowMs();
    animationMs_ = timeMs;
    animating_ = true;
    onComplete_ = std::move(onComplete);
}

void ScrollView::scrollToPosition(std::optional<float> x, std::optional<float> y, double timeMs,
                                  std::function<void()> onComplete) {
    // An axis without a value keeps its current position, though the clamp still pulls it into
    // range.
    const Vec2 target = clamped({x.value_or(position_.x), y.value_or(position_.y)});
    velocity_ = {};
    // Written as a negation so that a NaN duration also takes the immediate path.
    if (!(timeMs > 0.0)) {
        inertia_ = false;
        animating_ = false;
        onComplete_ = {};
        place(target);
        if (onComplete) onComplete();
        return;
    }
    startAnimation(target, timeMs, std::move(onComplete));
}

void ScrollView::onFrame() {
    if (isRemoved()) return;
    if (inertia_) {
        const float dt = static_cast<float>(services_.frameMs);
        // Moves by the nominal frame length, then applies friction. At 0.3 units per ms and 30 fps
        // the first step is 10 units; with friction 0.9 the next is 9, so the whole glide stays
        // under 100.
        Vec2 next{position_.x + velocity_.x * dt, position_.y + velocity_.y * dt};
        if (settings_.horizontalScrollDisabled) next.x = position_.x;
        if (settings_.verticalScrollDisabled) next.y = position_.y;
        velocity_.x *= settings_.friction;
        velocity_.y *= settings_.friction;
        place(next);
        const Vec2 inside = clamped(next);
        if (inside.x != next.x || inside.y != next.y) {
            velocity_ = {};
            startAnimation(inside, settings_.springBackMs, {});
        } else if (std::hypot(velocity_.x, velocity_.y) < settings_.stopSpeed) {
            inertia_ = false;
            velocity_ = {};
        }
    }
    if (animating_) {
        const double elapsed = services_.clock.nowMs() - animationStart_;
        const float t = animationMs_ > 0.0 ? static_cast<float>(std::min(1.0, elapsed / animationMs_)) : 1.0f;
        const float e = easeOutQuad(t);
        place({from_.x + (to_.x - from_.x) * e, from_.y + (to_.y - from_.y) * e});
        if (t >= 1.0f) {
            // Lands exactly on the target, which the interpolation above may miss by a rounding
            // error.
            place(to_);
            animating_ = false;
            // The completion is moved out and animating_ cleared before the call, so it can start
            // another scroll with its own completion without having that one wiped afterwards.
            if (auto done = std::move(onComplete_)) {
                onComplete_ = {};
                done();
            }
        }
    }
}

bool ScrollView::clipsOut(Vec2 content) const {
    if (mask) return false;
    return !Rect{0.0f, 0.0f, settings_.width, settings_.height}.contains(contentToLocal(content));
}

void ScrollView::draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const {
    SDL_Renderer* renderer = context.renderer();
    if (mask || !renderer) {
        Group::draw(context, toContent, inheritedAlpha);
        return;
    }
    // Clip to the view's box as it lies on the output (its bounding box when turned).
    const Affine m = context.contentToOutput() * toContent;
    const Vec2 corners[4] = {m.apply({0, 0}), m.apply({settings_.width, 0}), m.apply({settings_.width, settings_.height}),
                             m.apply({0, settings_.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x); x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y); y1 = std::max(y1, c.y);
    }
    // Rounds outward so partly covered pixels stay visible: edges at 10.4 and 50.2 give x 10 and
    // width 41.
    SDL_Rect clip{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), 0, 0};
    clip.w = static_cast<int>(std::ceil(x1)) - clip.x;
    clip.h = static_cast<int>(std::ceil(y1)) - clip.y;
    const bool hadClip = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_Rect previous{};
    SDL_RenderGetClipRect(renderer, &previous);
    SDL_Rect effective = clip;
    // Intersecting with the clip already in force keeps a nested view inside its outer one. With
    // no overlap nothing is drawn, and the renderer's clip has not been touched yet.
    if (hadClip && !SDL_IntersectRect(&clip, &previous, &effective)) return;
    if (effective.w <= 0 || effective.h <= 0) return;
    SDL_RenderSetClipRect(renderer, &effective);
    Group::draw(context, toContent, inheritedAlpha);
    // Puts back the enclosing clip for whatever is drawn next; null turns clipping off.
    SDL_RenderSetClipRect(renderer, hadClip ? &previous : nullptr);
}

} // namespace engine::ui
