/*
 * Turns a touch on a shop background into a change of scene. decorate registers the listener;
 * touch records where a touch begins and ends and, when that same touch ends, has
 * checkSwipeDirection pick a target and ask the scene manager to go there. The three targets start
 * unset and a direction without one does nothing, so swipes have no effect until the caller fills
 * them in.
 */
#include "game/shops/swipe.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/foundation/media.hpp"
#include "game/shops/shopRules.hpp"
#include "game/shops/shopVisit.hpp"

#include "engine/scene/sceneManager.hpp"

namespace velmar {

std::shared_ptr<Swipe> Swipe::decorate(const std::shared_ptr<engine::DisplayObject>& object) {
    auto swipe = std::make_shared<Swipe>();
    swipe->object_ = object;
    // With no touch service nothing is registered, but the caller still gets the decorator to fill
    // in.
    if (auto* touch = mediaPlatform().touch) {
        // The object's registration holds the decorator; the decorator holds the object weakly.
        touch->registerTouch(object, [swipe](const engine::TouchEvent& event) { return swipe->touch(event); });
    }
    return swipe;
}

void Swipe::undecorate() {
    auto* touch = mediaPlatform().touch;
    if (const auto object = object_.lock(); object && touch) touch->unregisterTouch(*object);
}

bool Swipe::touch(const engine::TouchEvent& event) {
    if (held && held()) {
        // An event during a hold forgets the begun touch, so lifting that finger after the hold
        // does not swipe.
        began_.reset();
        return true;
    }
    switch (event.phase) {
    case engine::TouchPhase::Began:
        beginX = event.x;
        beginY = event.y;
        began_ = event.id;
        break;
    case engine::TouchPhase::Ended: {
        endX = event.x;
        endY = event.y;
        // The same touch: its id and where it began (an id may come back for a later touch).
        const bool sameTouch = began_ == event.id && event.xStart == beginX && event.yStart == beginY;
        began_.reset();
        // A coordinate of 0 counts as no begin point.
        if (sameTouch && beginX != 0 && beginY != 0) checkSwipeDirection();
        break;
    }
    case engine::TouchPhase::Cancelled:
        if (began_ == event.id) began_.reset();
        break;
    case engine::TouchPhase::Moved:
        break;
    }
    return true;
}

void Swipe::checkSwipeDirection() {
    auto* scenes = battleScenes();
    switch (shopRules::swipeDirection(beginX, beginY, endX, endY)) {
    case shopRules::Direction::Left:
        if (!right) return;
        if (game) game->inTheArmory = false;
        if (scenes) scenes->gotoScene(*right, "moveFromRight");
        return;
    case shopRules::Direction::Right:
        if (!left) return;
        if (game) game->inTheMagicShop = false;
        if (scenes) scenes->gotoScene(*left, "moveFromLeft");
        return;
    case shopRules::Direction::Up:
        if (!leave) return;
        // Placed after the check, so a swipe up without a `leave` target keeps the visit open.
        endShopVisit();
        if (scenes) scenes->gotoScene(*leave, "fade");
        return;
    case shopRules::Direction::Down:
    case shopRules::Direction::None:
        return;
    }
}

} // namespace velmar
