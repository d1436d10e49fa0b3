/*
 * Draws the enemies of the coming level as a column of cards, or a closing picture with a text,
 * and keeps the result ready behind a hidden holder. The model is computed from the level index,
 * showMonstery turns it into display objects, and attach builds them once per shop scene. After
 * that only the holder changes: show and hide fade it and register or release its touch handler,
 * with shown_ telling which state holds. remove ends the fade and the touches before it takes the
 * holder out of the scene.
 */
#include "game/shops/shopMonstery.hpp"

#include "game/shops/skillInfoPanel.hpp"

#include "game/content/levelsLoader.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

namespace velmar {
namespace {

constexpr int lastLevel = 101;
constexpr float cardWidth = 304;
constexpr float cardHeight = 112;
constexpr float firstCardTop = 50;
// A step of 118 leaves 6 points between cards 112 high: three cards start at 50, 168 and 286, and
// the last ends at 398.
constexpr float cardStep = 118;
constexpr double fadeMs = 100;

// A bar of stars filled over `fill` (0 to 1) of its width, its centre at (x, y).
void starBar(engine::Group& parent, double fill, float x, float y) {
    using namespace infoDraw;
    constexpr float scale = 0.6f;
    picture(parent, "resistance_stars_down.png", scale, x, y, false, engine::ReferencePoint::Center);
    auto full = picture(parent, "resistance_stars_up.png", scale, x, y, false, engine::ReferencePoint::Center);
    full->name = "starsFull";
    if (const auto& assets = mediaAssets()) {
        full->mask = engine::Mask::create(*assets, "resistance_stars_mask.jpg");
        const float w = full->width();
        // Slides the mask left by the unfilled share of the width. A bar 100 wide with fill 0.25
        // gets maskX -75, and a full one gets 0. The empty stars drawn underneath stay visible
        // where the full ones are masked.
        full->maskX = -(w - w * static_cast<float>(fill));
    }
}

void rule(engine::Group& parent, float x1, float x2, float y) {
    auto l = engine::Line::create({x1, y}, {x2, y});
    l->strokeColor = infoDraw::yellow;
    l->strokeWidth = 1;
    parent.insert(l);
}

void card(engine::Group& overlay, const EnemyCard& c, float left, float top) {
    using namespace infoDraw;
    auto group = engine::Group::create();
    group->name = "enemyCard";
    group->x = left;
    group->y = top;
    overlay.insert(group);
    auto& g = *group;
    auto back = engine::RoundedRectangle::create(cardWidth, cardHeight, 10);
    back->setReferencePoint(engine::ReferencePoint::TopLeft);
    back->setFillColor(0, 0, 0, 255);
    g.insert(back);

    auto avatar = picture(g, "avatar_" + c.image + ".jpg", 1, 35, 32, false, engine::ReferencePoint::Center);
    // Only pictures taller than 50 are shrunk, both axes by the same factor to keep the
    // proportions: a height of 80 gives a scale of 0.625. Smaller ones keep their size.
    if (avatar->height() > 50) avatar->xScale = avatar->yScale = 50 / avatar->height();
    text(g, VELMAR.l("amount"), 9, yellow, 70, 8);
    text(g, std::to_string(c.amount), 16, white, 70, 20)->name = "amount";
    picture(g, "icon_life.png", 0.6f, 122, 30, true, engine::ReferencePoint::Center);
    text(g, VELMAR.l("life"), 9, yellow, 136, 8);
    text(g, c.hp, 20, white, 136, 18)->name = "hp";
    picture(g, "icon_damage.png", 0.6f, 210, 30, true, engine::ReferencePoint::Center);
    text(g, VELMAR.l("attack"), 9, yellow, 224, 8);
    text(g, c.attack, 20, white, 224, 18)->name = "attack";

    const float row = 80;
    // Half the drawn size of a 64-point icon at scale 0.45, which is 14.4. The bars, rules and
    // headings are placed from it, so a change of the icon scale has to be made here too.
    const float half = 64 * 0.45f / 2;
    for (std::size_t i = 0; i < c.effects.size(); ++i) {
        const float x = 30 + 36 * static_cast<float>(i);
        picture(g, c.effects[i].icon, 0.45f, x, row, true, engine::ReferencePoint::Center);
        starBar(g, c.effects[i].fill, x, row + half + 5);
    }
    // The rule always spans five icon places, with centres from 30 to 174, however many effects
    // the card has. The heading sits over the third place, at 102.
    rule(g, 30 - half - 4, 30 + 36 * 4 + half + 4, row - half - 3);
    text(g, VELMAR.l("effectiveness"), 9, yellow, 30 + 36 * 2, row - half - 9, engine::ReferencePoint::Center);
    const float speedX = 262;
    picture(g, "speed_shop2.png", 0.45f, speedX, row, true, engine::ReferencePoint::Center);
    starBar(g, c.speedFill, speedX, row + half + 5);
    rule(g, speedX - half - 4, speedX + half + 4, row - half - 3);
    text(g, VELMAR.l("speedTextLevelLibrary"), 9, yellow, speedX, row - half - 9, engine::ReferencePoint::Center);
}

} // namespace

// A negative index does not reach LEVELS.at and counts as a level without an entry.
EnemiesPageModel shopMonsteryModel(int levelIndex) {
    const auto level = levelIndex >= 0 ? LEVELS.at(levelIndex) : nullptr;
    // The between-levels page's cards (the same entries, figures and bars), closing before the last
    // level or without an entry; the amount here is the entry's own count.
    auto model = enemiesPageModel(levelIndex == lastLevel ? nullptr : level.get(), levelIndex, lastLevel + 1);
    for (auto& c : model.cards) {
        // A card whose key is not found in the level keeps the amount that enemiesPageModel gave
        // it.
        if (const auto* entry = level ? level->enemy(c.key) : nullptr) c.amount = entry->enemyCount;
    }
    return model;
}

namespace shopMonstery {

std::shared_ptr<engine::Group> showMonstery() {
    using namespace infoDraw;
    auto overlay = engine::Group::create();
    overlay->name = "shopMonstery";
    const auto model = shopMonsteryModel(stats.level);
    // The closing page gets a fully opaque ground; behind the cards the shop still shows through a
    // little at 220.
    auto dim = box(*overlay, static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height),
                   static_cast<float>(VELMAR.x), static_cast<float>(VELMAR.y), model.closing ? 255 : 220);
    dim->name = "dim";
    text(*overlay, model.title, 24, yellow, static_cast<float>(VELMAR.center.x), 10, engine::ReferencePoint::TopCenter, 0,
         titleFont)
        ->name = "title";
    if (model.closing) {
        auto last = VELMAR.img("last_level.jpg", 258, 237);
        last->setReferencePoint(engine::ReferencePoint::BottomCenter);
        last->x = static_cast<float>(VELMAR.center.x);
        last->y = static_cast<float>(VELMAR.y + VELMAR.height);
        last->name = "lastLevel";
        overlay->insert(last);
        // The text starts at 74: the title's top at 10, its size of 24 and a gap of 40.
        auto info = text(*overlay, VELMAR.l("endGameInfo"), 14, white, static_cast<float>(VELMAR.center.x), 10 + 24 + 40,
                         engine::ReferencePoint::TopCenter, 280);
        info->setAlign(engine::TextAlign::Center);
        info->name = "endGameInfo";
        return overlay;
    }
    float top = firstCardTop;
    for (const auto& c : model.cards) {
        card(*overlay, c, static_cast<float>(VELMAR.center.x) - cardWidth / 2, top);
        top += cardStep;
    }
    return overlay;
}

} // namespace shopMonstery

// ---- the holder ----

std::shared_ptr<NextEnemiesOverlay> NextEnemiesOverlay::attach(engine::Group& scene) {
    auto overlay = std::shared_ptr<NextEnemiesOverlay>(new NextEnemiesOverlay());
    overlay->holder_ = engine::Group::create();
    overlay->holder_->name = "nextEnemiesHolder";
    overlay->holder_->alpha = 0;
    overlay->holder_->isVisible = false; // hidden, its card icons take no taps
    // The cards are built here once from the current stats, so a later change of the level does
    // not reach an overlay already attached.
    overlay->holder_->insert(shopMonstery::showMonstery());
    scene.insert(overlay->holder_);
    return overlay;
}

// Stops the fade and releases the touches but leaves the holder in its scene; taking it out is up
// to remove.
NextEnemiesOverlay::~NextEnemiesOverlay() {
    if (fade_) fade_->cancel();
    if (auto* touch = mediaPlatform().touch; touch && holder_) touch->unregisterTouch(*holder_);
}

void NextEnemiesOverlay::show() {
    // remove keeps holder_ set, so the isRemoved test is what stops a late tap on the button from
    // reviving an overlay that has left the scene.
    if (shown_ || !holder_ || holder_->isRemoved()) return;
    shown_ = true;
    // A fade-out still running would pull the alpha back to 0 and hide the holder at its end, so
    // it is cancelled before the holder is made visible.
    if (fade_) fade_->cancel();
    holder_->isVisible = true;
    TransitionParams fade;
    fade.time = fadeMs;
    fade.alpha = 1;
    fade_ = tnt.newTransition(holder_, fade, holder_->name);
    auto* touch = mediaPlatform().touch;
    if (!touch) return;
    // The handler holds a weak pointer, so the touch registration does not keep the overlay alive.
    // This relies on the overlay being owned by a shared_ptr, as attach arranges.
    const std::weak_ptr<NextEnemiesOverlay> weak = weak_from_this();
    touch->registerTouch(holder_, [weak](const engine::TouchEvent& event) {
        const auto self = weak.lock();
        if (self && event.phase == engine::TouchPhase::Ended) self->hide();
        return true; // every touch stops here while the overlay is up
    });
}

void NextEnemiesOverlay::hide() {
    if (!shown_) return;
    shown_ = false;
    // Touches are released at the start of the fade-out, so the shop reacts again without waiting
    // for the 100 ms to pass.
    if (auto* touch = mediaPlatform().touch) touch->unregisterTouch(*holder_);
    if (fade_) fade_->cancel();
    TransitionParams fade;
    fade.time = fadeMs;
    fade.alpha = 0;
    // Alpha 0 alone is not enough: the holder must also become invisible, or its card icons could
    // take taps again.
    fade.onComplete = [](engine::DisplayObject& object) { object.isVisible = false; };
    fade_ = tnt.newTransition(holder_, fade, holder_->name);
}

void NextEnemiesOverlay::remove() {
    if (!holder_) return;
    if (fade_) fade_->cancel();
    fade_.reset();
    if (auto* touch = mediaPlatform().touch) touch->unregisterTouch(*holder_);
    holder_->removeSelf();
    shown_ = false;
}

} // namespace velmar
