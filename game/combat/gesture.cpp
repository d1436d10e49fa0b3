/*
 * Lets the player trace a shape with a finger and runs an action on success. Gesture::open()
 * builds the picture, the hand demonstration and the touch registration; imageTouch() then passes
 * finger movement to the tracker, whose answer draws a spot or starts a flash. Either flash ends
 * in remove(), which unregisters the touch and lifts the power spell block. Tween callbacks hold
 * weak references and test open_, so one arriving after closing does nothing.
 */
#include "game/combat/gesture.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/combat/combatServices.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/sprite.hpp"

namespace velmar {

// ---- the tracker ----

bool GestureTracker::reached(std::size_t point, engine::Vec2 p) const {
    // Points count from 1. Returning false past the end lets check() ask for the next point while
    // standing on the last.
    if (point < 1 || point > path_->points.size()) return false;
    const engine::Vec2 q = path_->points[point - 1];
    const double dx = p.x - q.x, dy = p.y - q.y;
    // Comparing squares avoids a root. The limit is strict: an offset of 24 and 32 is exactly 40
    // away and does not count.
    return dx * dx + dy * dy < tolerance * tolerance;
}

GestureTracker::Step GestureTracker::moveTo(std::size_t point) {
    current_ = point;
    // On a path of 30 points, 25 is still a spot and 26 succeeds.
    return current_ + successFromEnd > path_->points.size() ? Step::succeeded : Step::spot;
}

GestureTracker::Step GestureTracker::check(engine::Vec2 p) {
    const std::size_t n = path_->points.size();
    // The search widens step by step from the current point, so where a path crosses itself the
    // finger stays on the nearby stretch. Testing the current point first also means a resting
    // finger draws no new spots.
    if (reached(current_, p)) return Step::stay;
    if (reached(current_ + 1, p)) return moveTo(current_ + 1);
    // The test keeps the unsigned subtraction from wrapping: point 4 searches from 1, point 15
    // from 5.
    const std::size_t low = current_ > window ? current_ - window : 1;
    const std::size_t high = std::min(n, current_ + window);
    for (std::size_t i = low; i <= high; ++i)
        if (reached(i, p)) return moveTo(i);
    // Failure needs a finger out of reach of every point, not just of the neighbouring ones.
    for (std::size_t i = 1; i <= n; ++i)
        if (reached(i, p)) return moveTo(i);
    current_ = 1;
    return Step::failed;
}

// ---- the recogniser ----

namespace {
constexpr double handStepMs = 60;
constexpr double handFadeMs = 500;
constexpr float imageAlpha = 0.8f;

engine::TouchManager* touches() { return battleTouch(); }
} // namespace

std::shared_ptr<Gesture> Gesture::open(std::string_view element, std::function<void()> callWhenSucceeded) {
    const GesturePath* path = gesturePath(element);
    if (!path) {
        log.error("No gesture for element {}", element);
        return nullptr;
    }
    std::shared_ptr<Gesture> g(new Gesture(*path));
    g->callWhenSucceeded_ = std::move(callWhenSucceeded);
    // Set for as long as the recogniser is open; remove() clears it.
    if (game) game->blockPowerSpell = true;
    // Called after the shared pointer exists, because build() takes weak_from_this(), which would
    // be empty inside the constructor.
    g->build();
    return g;
}

// Stops the tweens of a recogniser released without remove(); after remove() these handles are
// already null.
Gesture::~Gesture() {
    if (handTransition_) handTransition_->cancel();
    if (imageTransition_) imageTransition_->cancel();
    if (flashTransition_) flashTransition_->cancel();
}

void Gesture::build() {
    grp_ = engine::Group::create();
    grp_->name = "gesture";
    if (game && game->interfaceGroup) game->interfaceGroup->insert(grp_);

    const float left = static_cast<float>(VELMAR.center.x) - path_->imageWidth / 2;
    const float top = static_cast<float>(VELMAR.center.y) - path_->imageHeight / 2;
    img_ = VELMAR.img(path_->image, path_->imageWidth, path_->imageHeight);
    if (img_) {
        img_->setReferencePoint(engine::ReferencePoint::TopLeft);
        img_->x = left;
        img_->y = top;
        img_->alpha = imageAlpha;
        grp_->insert(img_);
    }

    // The demonstration: the hand from point 1 along the path, 60 ms a point.
    handGroup_ = engine::Group::create();
    // The group's origin sits at the path's reference point in the picture, so path points serve
    // directly as the hand's coordinates.
    handGroup_->x = left + path_->ref.x;
    handGroup_->y = top + path_->ref.y;
    grp_->insert(handGroup_);
    handImage_ = VELMAR.img("hand.png");
    if (handImage_) {
        handImage_->setReferencePoint(engine::ReferencePoint::TopLeft);
        handImage_->x = path_->points.front().x;
        handImage_->y = path_->points.front().y;
        handGroup_->insert(handImage_);
        moveHand(0);
    }

    std::weak_ptr<Gesture> weak = weak_from_this();
    if (auto* t = touches())
        t->registerTouch(grp_, [weak](const engine::TouchEvent& e) {
            auto self = weak.lock();
            return self ? self->imageTouch(e) : true;
        });

    if (img_) {
        TransitionParams up;
        up.time = 80;
        up.alpha = 1;
        up.onComplete = [weak](engine::DisplayObject&) {
            auto self = weak.lock();
            if (!self || !self->open_ || !self->img_) return;
            TransitionParams down;
            down.time = 1000;
            down.alpha = 0.5f;
            self->imageTransition_ = tnt.newTransition(self->img_, down, "fade_out");
        };
        imageTransition_ = tnt.newTransition(img_, up, "fade_out");
    }
}

// Each finished tween starts the next, with index counting from 0, unlike the tracker. The first
// step goes to where the hand already stands, so 20 points take 1200 ms before the fade of 500.
void Gesture::moveHand(std::size_t index) {
    std::weak_ptr<Gesture> weak = weak_from_this();
    TransitionParams p;
    if (index < path_->points.size()) {
        p.time = handStepMs;
        p.x = path_->points[index].x;
        p.y = path_->points[index].y;
        p.onComplete = [weak, index](engine::DisplayObject&) {
            if (auto self = weak.lock(); self && self->open_) self->moveHand(index + 1);
        };
    } else {
        p.time = handFadeMs;
        p.alpha = 0;
        p.onComplete = [weak](engine::DisplayObject&) {
            auto self = weak.lock();
            if (!self || !self->open_) return;
            self->handTransition_.reset();
            if (self->handGroup_) self->handGroup_->removeSelf();
        };
    }
    handTransition_ = tnt.newTransition(handImage_, p);
}

// Every touch is consumed. Once a flash has begun the outcome is settled, so further touches
// change nothing.
bool Gesture::imageTouch(const engine::TouchEvent& event) {
    if (!open_ || flashing_) return true;
    switch (event.phase) {
    case engine::TouchPhase::Began:
        inMotion_ = true;
        // Positions are measured from here: a finger down at (300, 200) and now at (310, 220) is
        // checked as (10, 20), so the trace need not start on the drawn line.
        offset_ = {event.x, event.y};
        break;
    case engine::TouchPhase::Moved:
        if (inMotion_) checkPosition({event.x, event.y});
        break;
    default:
        // A lift before success counts as failure. After an outcome inMotion_ is already false, so
        // lifting the finger then starts no second flash.
        if (inMotion_) {
            inMotion_ = false;
            flash(false);
        }
        break;
    }
    return true;
}

void Gesture::checkPosition(engine::Vec2 finger) {
    const engine::Vec2 p{finger.x - offset_.x, finger.y - offset_.y};
    switch (tracker_.check(p)) {
    case GestureTracker::Step::stay:
        break;
    case GestureTracker::Step::spot:
        drawSpot(finger);
        break;
    case GestureTracker::Step::succeeded:
        drawSpot(finger);
        inMotion_ = false;
        flash(true);
        break;
    case GestureTracker::Step::failed:
        inMotion_ = false;
        flash(false);
        break;
    }
}

void Gesture::drawSpot(engine::Vec2 finger) {
    const RecordPtr record = game ? findRecord(game->otherAnimations, "fire_drawing") : nullptr;
    const auto sprites = combat::animator();
    // The spot is only decoration; without its record or an animator the tracing goes on unseen.
    if (!record || !sprites) return;
    auto spot = engine::Sprite::create(sprites, record->imageSheet, record->sequenceData);
    spot->x = finger.x;
    spot->y = finger.y;
    grp_->insert(spot);
    spot->play();
}

// Covers the screen with white or red, holds it for 80 ms, fades it over 200 and then closes the
// recogniser. Setting flashing_ first shuts out further touches meanwhile.
void Gesture::flash(bool success) {
    flashing_ = true;
    auto rect = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    rect->setReferencePoint(engine::ReferencePoint::TopLeft);
    rect->x = static_cast<float>(VELMAR.x);
    rect->y = static_cast<float>(VELMAR.y);
    if (success) rect->setFillColor(255, 255, 255);
    else rect->setFillColor(255, 0, 0);
    rect->alpha = 0.5f;
    grp_->insert(rect);

    std::weak_ptr<Gesture> weak = weak_from_this();
    TransitionParams hold;
    hold.time = 80;
    // Equal to the starting alpha, so this tween only waits.
    hold.alpha = 0.5f;
    hold.onComplete = [weak, success](engine::DisplayObject& target) {
        auto self = weak.lock();
        if (!self || !self->open_) return;
        TransitionParams out;
        out.time = 200;
        out.alpha = 0;
        out.onComplete = [weak, success](engine::DisplayObject& r) {
            auto me = weak.lock();
            if (!me || !me->open_) return;
            r.removeSelf();
            if (success && me->callWhenSucceeded_) {
                // The action runs on a copy and before remove(), so blockPowerSpell is not yet
                // cleared by this recogniser. If the action itself closes it, the later remove()
                // returns at once.
                auto ok = me->callWhenSucceeded_;
                ok();
            }
            me->remove();
        };
        self->flashTransition_ = tnt.newTransition(target.shared_from_this(), out, "fade_out");
    };
    flashTransition_ = tnt.newTransition(rect, hold, "fade_out");
}

void Gesture::remove() {
    if (!open_) return;
    open_ = false;
    inMotion_ = false;
    // Resetting currentGesture below may drop the last other reference; this one keeps the object
    // until the function ends.
    const auto keep = shared_from_this();
    if (auto* t = touches(); t && grp_) t->unregisterTouch(*grp_);
    // The demonstration's tweens go with the recogniser.
    for (auto* tr : {&handTransition_, &imageTransition_, &flashTransition_})
        if (*tr) {
            (*tr)->cancel();
            tr->reset();
        }
    if (grp_) grp_->removeSelf();
    if (game) {
        // Compared first so that a different recogniser stored there is not dropped.
        if (game->currentGesture.get() == this) game->currentGesture.reset();
        game->blockPowerSpell = false;
    }
}

} // namespace velmar
