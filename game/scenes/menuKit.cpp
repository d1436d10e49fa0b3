/*
 * Builds the display objects and touch handlers that menu screens are assembled from. The makers
 * return objects that belong to no group yet, so the caller positions and inserts them. The touch
 * helpers look up the touch manager through menuServices() at each call and do nothing when no
 * runtime is installed, so a screen can still be built without one.
 */
#include "game/scenes/menuKit.hpp"

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/imageWithText.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/menuServices.hpp"

#include <algorithm>

namespace velmar::menuKit {

std::shared_ptr<engine::Text> text(TextSpec spec) {
    engine::TextParams params;
    params.text = std::move(spec.text);
    params.font = std::move(spec.font);
    params.fontSize = spec.size;
    params.color = spec.color;
    params.width = spec.width;
    params.align = spec.align;
    auto out = engine::Text::create(gameAssets(), std::move(params));
    out->setReferencePoint(spec.reference);
    return out;
}

std::shared_ptr<engine::Group> plate(std::string_view frame, std::string_view key, float fontSize) {
    ImageWithTextBlockParams params;
    params.image = std::string(frame);
    params.label = std::string(key);
    params.translate = true;
    params.font = titleFont;
    params.fontSize = fontSize;
    auto out = VELMAR.imageWithText.withTextBlock(params);
    // The name is the untranslated key, so it stays the same whatever language the text is shown
    // in.
    out->name = std::string(key);
    return out;
}

// The top-left reference point makes x and y the rectangle's corner, which sits at the visible
// area's own origin rather than at 0, 0. The cast to eight bits does not clamp: an alpha of 256
// would wrap to 0 and give an invisible cover.
std::shared_ptr<engine::Rectangle> cover(int alpha) {
    auto out = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    out->setReferencePoint(engine::ReferencePoint::TopLeft);
    out->x = static_cast<float>(VELMAR.x);
    out->y = static_cast<float>(VELMAR.y);
    out->setFillColor(0, 0, 0, static_cast<std::uint8_t>(alpha));
    return out;
}

engine::TouchManager* touch() {
    auto* runtime = menuServices().runtime;
    return runtime ? &runtime->touch() : nullptr;
}

void onTap(const std::shared_ptr<engine::DisplayObject>& object, std::function<void()> action) {
    auto* manager = touch();
    if (!manager || !object) return;
    manager->registerTouch(object, [action = std::move(action)](const engine::TouchEvent& e) {
        // The action runs on the Ended phase alone, and an empty one is allowed: the object then
        // takes its touches without effect.
        if (e.phase == engine::TouchPhase::Ended && action) action();
        return true;
    });
}

void swallow(const std::shared_ptr<engine::DisplayObject>& object) {
    if (auto* manager = touch(); manager && object) {
        manager->registerTouch(object, [](const engine::TouchEvent&) { return true; });
    }
}

void unregister(const std::shared_ptr<engine::DisplayObject>& object) {
    if (auto* manager = touch(); manager && object) manager->unregisterTouch(*object);
}

// The margin handed to fitCaption is 5% of the frame's width as measured in its parent, but at
// least 6. A frame 200 wide gets 10; one 100 wide would get 5 and so gets 6.
std::shared_ptr<GameButton> button(std::string_view frame, std::string_view key, float labelScale,
                                   std::function<void()> action) {
    GameButtonParams params;
    params.image = std::string(frame);
    params.label = std::string(key);
    params.translate = true;
    params.scaleTextX = labelScale;
    params.scaleTextY = labelScale;
    auto out = VELMAR.gameButton.withBmpFont(params);
    out->name = std::string(key);
    out->callback = std::move(action);
    // A long label stays inside its frame's border, with a little air.
    if (out->normal) fitCaption(*out, std::max(6.0f, 0.05f * engine::boundsInParent(*out->normal).w));
    return out;
}

void gotoScene(const std::string& name, std::string_view effect) {
    if (auto* runtime = menuServices().runtime) {
        runtime->scenes().gotoScene(name, effect);
    } else {
        log.error("No scene manager: cannot change to {}", name);
    }
}

} // namespace velmar::menuKit
