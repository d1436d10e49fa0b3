/*
 * Gives battle scenes their grass, touch routing, frame listener and actor cleanup, leaving the
 * reactions to the subclass. placeGrass has to run before registerTouches, which registers nothing
 * without the grass. The callbacks hold the scene weakly, so one that outlives it does nothing,
 * and a touch callback then returns false.
 */
#include "game/battle/battleField.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/app/runtime.hpp"
#include "engine/display/image.hpp"

namespace velmar {

namespace {

constexpr float grassWidth = 360;
constexpr float grassHeight = 570;

} // namespace

void BattleField::placeGrass() {
    grassBackground = VELMAR.img("background_grass.jpg", grassWidth, grassHeight);
    grassBackground->name = "grassBackground";
    grassBackground->x = 160;
    grassBackground->y = 240;
    insert(grassBackground);
}

void BattleField::registerTouches() {
    auto* touch = battleTouch();
    if (!touch || !grassBackground) return;
    // shared_from_this needs a scene already owned by a shared pointer, so this cannot be called
    // from a constructor.
    const std::weak_ptr<BattleField> weak = std::static_pointer_cast<BattleField>(shared_from_this());
    touch->registerTouch(grassBackground, [weak](const engine::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->routeTouch(event) : false;
    });
    touch->registerTouch(shared_from_this(), [weak](const engine::TouchEvent& event) {
        auto self = weak.lock();
        return self ? self->touch(event) : false;
    });
}

void BattleField::unregisterTouches() {
    auto* touch = battleTouch();
    if (!touch) return;
    if (grassBackground) touch->unregisterTouch(*grassBackground);
    touch->unregisterTouch(*this);
}

void BattleField::addEnterFrame() {
    // A second call while the listener is on changes nothing, so enterFrame is not run twice a
    // frame.
    if (frameListener_.on()) return;
    const std::weak_ptr<BattleField> weak = std::static_pointer_cast<BattleField>(shared_from_this());
    frameListener_.start([weak](const engine::FrameEvent&) {
        if (auto self = weak.lock()) self->enterFrame();
    });
}

void BattleField::removeEnterFrame() { frameListener_.stop(); }

void BattleField::removeActors() {
    if (!game) return;
    for (auto* layer : {&game->objectilesGroup, &game->collectablesGroup, &game->obstaclesGroup, &game->archersGroup,
                        &game->arrowsGroup, &game->enemiesGroup, &game->specialsGroup}) {
        auto members = actorsOf(*layer);
        for (auto it = members.rbegin(); it != members.rend(); ++it) {
            // The state is checked again here because removing one actor may already have removed
            // another that is still in the snapshot.
            if (!(*it)->isRemoved()) (*it)->removeActor();
        }
    }
}

} // namespace velmar
