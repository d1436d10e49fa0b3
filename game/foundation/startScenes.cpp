/*
 * Builds two plain scenes from a black background and centred labels, registering each only while
 * its name is free. Scenes registered earlier under these names are kept, so the call belongs
 * after theirs. Positions and menu texts are read from VELMAR when a scene is built, so geometry
 * and texts must be ready by then.
 */
#include "game/foundation/startScenes.hpp"

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

namespace velmar {

namespace {

std::shared_ptr<engine::Text> label(const std::string& text, float size, float y) {
    engine::TextParams p;
    p.text = text;
    p.font = "EngrvrsOldEngEU-Normal";
    p.fontSize = size;
    p.color = {243, 246, 70, 255};
    auto t = engine::Text::create(gameAssets(), p);
    t->x = static_cast<float>(VELMAR.center.x);
    t->y = y;
    return t;
}

// With the top-left reference point, x and y are the rectangle's corner, so it covers VELMAR's
// area even when its origin is not 0, 0.
std::shared_ptr<engine::Rectangle> background() {
    auto bg = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    bg->setReferencePoint(engine::ReferencePoint::TopLeft);
    bg->x = static_cast<float>(VELMAR.x);
    bg->y = static_cast<float>(VELMAR.y);
    bg->setFillColor(0, 0, 0);
    return bg;
}

} // namespace

void registerStartScenes(engine::SceneManager& scenes, engine::TouchManager& touch) {
    if (!scenes.hasScene("promoScene")) {
        // Both managers are captured by reference and must outlive the registered scene.
        scenes.registerScene("promoScene", engine::makeScene([&scenes, &touch](const std::any&) {
            auto group = engine::Group::create();
            group->name = "promoScene";
            auto bg = background();
            group->insert(bg);
            group->insert(label("Velmar", 40, 200));
            // Acts on Ended alone, so a press that is still held does not change the scene.
            touch.registerTouch(bg, [&scenes](const engine::TouchEvent& e) {
                if (e.phase == engine::TouchPhase::Ended) scenes.gotoScene("mainMenuScene", "fade");
                return true;
            });
            return group;
        }));
    }
    if (!scenes.hasScene("mainMenuScene")) {
        scenes.registerScene("mainMenuScene", engine::makeScene([](const std::any&) {
            auto group = engine::Group::create();
            group->name = "mainMenuScene";
            group->insert(background());
            group->insert(label("Velmar", 40, 120));
            group->insert(label(VELMAR.l("startGame"), 20, 240));
            group->insert(label(VELMAR.l("startMultiGame"), 20, 280));
            group->insert(label(VELMAR.l("optionsMenu"), 20, 320));
            return group;
        }));
    }
}

} // namespace velmar
