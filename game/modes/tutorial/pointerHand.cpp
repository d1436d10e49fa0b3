#include "game/modes/tutorial/pointerHand.hpp"

#include "game/battle/gameController.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/sprite.hpp"

namespace velmar::pointerHand {
namespace {

engine::Vec2 plus(engine::Vec2 a, engine::Vec2 b) { return {a.x + b.x, a.y + b.y}; }

void arrive(const std::shared_ptr<Move>& move) {
    auto hand = move->hand;
    hand->rotation = pressTilt;
    const auto at = plus(tipAt(*hand, move->to), endOffset);
    press(move->layer, at, [move] {
        TransitionParams fade;
        fade.time = fadeMs;
        fade.alpha = 0;
        fade.onComplete = [move](engine::DisplayObject& shown) {
            shown.x = move->from.x;
            shown.y = move->from.y;
            shown.alpha = 1;
            shown.rotation = 0;
            if (move->then) move->then();
        };
        tnt.newTransition(move->hand, std::move(fade));
    });
}

void slide(const std::shared_ptr<Move>& move) {
    move->hand->rotation = 0;
    TransitionParams params;
    params.time = move->paceMs;
    params.x = move->to.x;
    params.y = move->to.y;
    params.onComplete = [move](engine::DisplayObject&) { arrive(move); };
    tnt.newTransition(move->hand, std::move(params));
}

} // namespace

std::shared_ptr<engine::DisplayObject> newHand() {
    auto hand = VELMAR.img("hand.png");
    hand->name = "tutorialHand";
    return hand;
}

engine::Vec2 tipAt(const engine::DisplayObject& hand, engine::Vec2 centre) {
    return {centre.x - hand.width() / 2, centre.y - hand.height() / 2};
}

engine::Vec2 centreFor(const engine::DisplayObject& hand, engine::Vec2 tip) {
    return {tip.x + hand.width() / 2, tip.y + hand.height() / 2};
}

void run(Move given) {
    auto move = std::make_shared<Move>(std::move(given));
    if (!move->hand) return;
    move->hand->x = move->from.x;
    move->hand->y = move->from.y;
    move->hand->alpha = 1;
    if (!move->pressAtStart) {
        slide(move);
        return;
    }
    move->hand->rotation = pressTilt;
    press(move->layer, plus(tipAt(*move->hand, move->from), startOffset), [move] { slide(move); });
}

void press(const std::shared_ptr<engine::Group>& layer, engine::Vec2 at, std::function<void()> then) {
    const auto record = findRecord(game ? game->otherAnimations : nullptr, "pointing_effect");
    const auto& animator = mediaPlatform().animator;
    if (!record || !animator || !layer) {
        log.error("Tutorial hand: no pointing_effect animation; the press is not shown");
        if (then) then();
        return;
    }
    engine::SpriteSequence reversed;
    reversed.name = "pointing_effect";
    reversed.frames = {6, 5, 4, 3, 2, 1};
    reversed.time = pressMs;
    reversed.loopCount = 1;
    auto effect = engine::Sprite::create(animator, record->imageSheet, {reversed});
    effect->name = "pointingEffect";
    effect->x = at.x;
    effect->y = at.y;
    layer->insert(effect);
    const std::weak_ptr<engine::Sprite> weak = effect;
    auto done = std::make_shared<std::function<void()>>(std::move(then));
    effect->addListener([weak, done](const engine::SpriteEvent& event) {
        if (event.phase != engine::SpritePhase::Ended) return;
        if (auto shown = weak.lock()) shown->removeSelf();
        if (*done) {
            auto next = std::move(*done);
            *done = nullptr;
            next();
        }
    });
    effect->play();
}

} // namespace velmar::pointerHand
