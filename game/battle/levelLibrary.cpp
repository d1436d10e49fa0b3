/*
 * Shows a sliding panel between levels: one wide background carrying a page on the next level's
 * enemies on the left and a page on the player's strength, defence, elements and accuracy on the
 * right. The panel is set up in two steps, first its groups and drag handler, then init with the
 * touch blocker, buttons, background and both pages. Dragging moves the content group between two
 * limits, and a quick release carries it on by a tween. The buttons sit in a group of their own,
 * so they stay put; a choice to leave tears the panel down and then calls the host's callback.
 */
#include "game/battle/levelLibrary.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/levelLibraryPages.hpp"
#include "game/battle/sceneParams.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/foundation/gameButton.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/app/runtime.hpp"
#include "engine/display/image.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/sprite.hpp"
#include "engine/display/text.hpp"
#include "engine/scene/sceneManager.hpp"

#include <cmath>

namespace velmar {
namespace {

constexpr engine::Color yellow{255, 255, 1, 255};
constexpr engine::Color white{255, 255, 255, 255};
constexpr float pageTop = -205;       // both pages start this far above the content's y
constexpr double flingMs = 500;       // the fling's own tween, outside tnt
// A fling needs at least flingSpan + 1 samples, here five, because the last one is compared with
// the one four places before it.
constexpr std::size_t flingSpan = 4;  // samples back from the last one
constexpr float elementColumnWidth = 145; // the statistics page's two columns of element blocks
constexpr float columnGap = 4;            // kept free before the next column
constexpr float firstCardCursor = 30;     // the enemies page's first card, below the title
constexpr float cardPitch = 116;          // from one card to the next (a card is 112 high)

// Adds one text to `parent` and returns it, so that a caller can still name, align or shrink it.
// The reference point is set first, so x and y place that anchor rather than the default one.
std::shared_ptr<engine::Text> text(engine::Group& parent, const std::string& s, const char* font, float size,
                                   engine::Color color, float x, float y,
                                   engine::ReferencePoint anchor = engine::ReferencePoint::TopLeft, float wrap = 0) {
    engine::TextParams params;
    params.text = s;
    params.font = font;
    params.fontSize = size;
    params.color = color;
    params.width = wrap;
    auto t = engine::Text::create(mediaAssets(), params);
    t->setReferencePoint(anchor);
    t->x = x;
    t->y = y;
    parent.insert(t);
    return t;
}

// A static-sheet picture, scaled, its centre at (x, y); `described` ones show their text when tapped.
std::shared_ptr<engine::Image> picture(engine::Group& parent, const std::string& file, float scale, float x, float y,
                                       bool described = false) {
    auto image = described ? VELMAR.imgDesc(file) : VELMAR.img(file);
    image->xScale = image->yScale = scale;
    image->x = x;
    image->y = y;
    parent.insert(image);
    return image;
}

// A bar of stars filled by `fill` (0 to 1), its centre at (x, y).
void starBar(engine::Group& parent, double fill, float x, float y) {
    constexpr float scale = 0.6f; // five bars side by side under their icons
    picture(parent, "resistance_stars_down.png", scale, x, y);
    auto full = picture(parent, "resistance_stars_up.png", scale, x, y);
    if (const auto& assets = mediaAssets()) {
        full->mask = engine::Mask::create(*assets, "resistance_stars_mask.jpg");
        const float w = full->width();
        // Shifts the mask left by the unfilled share of the bar: with w = 40 and fill = 0.25 it is
        // -30, with fill = 1 it is 0 and with fill = 0 it is the whole width.
        full->maskX = -(w - w * static_cast<float>(fill));
        full->maskY = 0;
    }
}

// A level yellow rule from x1 to x2, used above the icon rows of an enemy card.
void line(engine::Group& parent, float x1, float x2, float y) {
    auto l = engine::Line::create({x1, y}, {x2, y});
    l->strokeColor = yellow;
    l->strokeWidth = 1;
    parent.insert(l);
}

// ---- the statistics page ----

// One figure line of an element block, narrowed when it would run past `right` (a long translation
// would otherwise reach into the next column).
void figureLine(engine::Group& page, const std::string& s, float x, float y, float right) {
    auto line = text(page, s, "Roboto-Regular", 8, white, x, y);
    engine::shrinkToWidth(*line, right - x);
}

// Lays out one element: its icon and name, then an arrow row and an area row, each with one or two
// figure lines. All offsets are fixed, so a missing second line leaves its space empty and nothing
// below moves up.
void elementBlock(engine::Group& page, const ElementLines& lines, float x, float y) {
    // For the column at x = 5 this is 146, four short of the next column at 150. The figures start
    // at x + 28 = 33, which leaves them 113 to fit in.
    const float right = x + elementColumnWidth - columnGap;
    picture(page, lines.element + ".png", 0.5f, x + 13, y + 13);
    text(page, VELMAR.l(lines.element), "EngrvrsOldEngEU-Normal", 16, yellow, x + 30, y + 4);
    picture(page, lines.element + "_arrow_icon.jpg", 0.6f, x + 12, y + 46, true);
    figureLine(page, lines.arrow1, x + 28, y + 36, right);
    if (lines.arrow2) figureLine(page, *lines.arrow2, x + 28, y + 48, right);
    picture(page, lines.element + "_aoe.jpg", 0.6f, x + 12, y + 78, true);
    figureLine(page, lines.area1, x + 28, y + 68, right);
    if (lines.area2) figureLine(page, *lines.area2, x + 28, y + 80, right);
}

// ---- the enemies page ----

void enemyCard(engine::Group& page, const EnemyCard& card, float cursor) {
    // The box spans cursor + 8 to cursor + 120. With a pitch of 116 the next one starts at cursor
    // + 124, so 4 stay free between two cards.
    auto box = engine::RoundedRectangle::create(304, 112, 10);
    box->name = "enemyCard";
    box->setReferencePoint(engine::ReferencePoint::TopLeft);
    box->setFillColor(0, 0, 0, 255);
    box->x = -10;
    box->y = cursor + 8;
    page.insert(box);

    auto avatar = picture(page, "avatar_" + card.image + ".jpg", 1, 25, cursor + 38);
    // Only pictures higher than 50 are shrunk: one 80 high gets the scale 0.625, a smaller one
    // keeps its scale of 1.
    if (avatar->height() > 50) avatar->xScale = avatar->yScale = 50 / avatar->height();

    text(page, VELMAR.l("amount"), "Roboto-Regular", 9, yellow, 60, cursor + 18);
    text(page, std::to_string(card.amount), "Roboto-Regular", 16, white, 60, cursor + 30);
    picture(page, "icon_life.png", 0.6f, 112, cursor + 38, true);
    text(page, VELMAR.l("life"), "Roboto-Regular", 9, yellow, 126, cursor + 18);
    text(page, card.hp, "Roboto-Regular", 20, white, 126, cursor + 28);
    picture(page, "icon_damage.png", 0.6f, 200, cursor + 38, true);
    text(page, VELMAR.l("attack"), "Roboto-Regular", 9, yellow, 214, cursor + 18);
    text(page, card.attack, "Roboto-Regular", 20, white, 214, cursor + 28);

    // Centre of the icon row, 90 below the cursor; the rules, headings and star bars around it are
    // all placed from this value and iconHalf.
    const float row = cursor + 38 + 52;
    const float iconHalf = 64 * 0.45f / 2;
    // Effects sit 34 apart, at 20, 54, 88, 122 and 156. The rule and its heading, centred on 88,
    // are laid out for these five places; a sixth would stand at 190, past the rule's end and
    // close to the speed icon at 236.
    for (std::size_t i = 0; i < card.effects.size(); ++i) {
        const float x = 20 + 34 * static_cast<float>(i);
        picture(page, card.effects[i].icon, 0.45f, x, row, true);
        starBar(page, card.effects[i].fill, x, row + iconHalf + 6);
    }
    line(page, 20 - iconHalf - 5, 20 + 34 * 4 + iconHalf + 5, row - iconHalf - 3);
    text(page, VELMAR.l("effectiveness"), "Roboto-Regular", 9, yellow, 88, row - iconHalf - 10,
         engine::ReferencePoint::Center);
    const float speedX = 236;
    picture(page, "speed_shop2.png", 0.45f, speedX, row, true);
    starBar(page, card.speedFill, speedX, row + iconHalf + 6);
    line(page, speedX - iconHalf - 5, speedX + iconHalf + 5, row - iconHalf - 3);
    text(page, VELMAR.l("speedTextLevelLibrary"), "Roboto-Regular", 9, yellow, speedX, row - iconHalf - 10,
         engine::ReferencePoint::Center);
}

} // namespace

// Fills the right half of the content, from x = 330. All values come from statisticsPageModel;
// here they are only placed.
void showStatistics(engine::Group& content) {
    auto page = engine::Group::create();
    page->name = "statisticsPage";
    page->x = 330;
    page->y = pageTop;
    content.insert(page);

    const auto model = statisticsPageModel();
    text(*page, VELMAR.l("levelLibrary1"), "EngrvrsOldEngEU-Normal", 24, yellow, 150, 20, engine::ReferencePoint::Center);
    picture(*page, "avatar_hero.jpg", 0.6f, 22, 24);

    // Below the wings that cross the top of the page.
    picture(*page, "strength_shop.png", 0.5f, 20, 70);
    text(*page, VELMAR.l("strength"), "EngrvrsOldEngEU-Normal", 16, yellow, 42, 56);
    text(*page, model.strength, "Roboto-Regular", 8, white, 42, 74);
    picture(*page, "defence_shop.png", 0.5f, 160, 70);
    text(*page, VELMAR.l("defence"), "EngrvrsOldEngEU-Normal", 16, yellow, 182, 56);
    text(*page, model.fortification, "Roboto-Regular", 8, white, 182, 74, engine::ReferencePoint::TopLeft, 110);

    // Fire above lightning on the left, ice above poison on the right.
    const std::array<std::pair<float, float>, 4> places{{{5, 96}, {5, 196}, {150, 96}, {150, 196}}};
    // Places go by index, down the left column first and then down the right. The table has four
    // entries, so the model must not hold more than four elements.
    for (std::size_t i = 0; i < model.elements.size(); ++i) {
        elementBlock(*page, model.elements[i], places[i].first, places[i].second);
    }

    text(*page, VELMAR.l("gameOver6"), "Roboto-Regular", 20, yellow, 8, 372, engine::ReferencePoint::BottomLeft);
    text(*page, std::to_string(model.accuracy) + "%", "Roboto-Regular", 20, white, 288, 372,
         engine::ReferencePoint::BottomRight)
        ->name = "accuracy";
}

// Fills the left half of the content with the next level's enemies, or with a closing picture and
// text when the model says so. `bg` is passed in because the closing page repaints it.
void showMonstery(engine::Group& content, engine::RoundedRectangle& bg) {
    auto page = engine::Group::create();
    page->name = "enemiesPage";
    page->x = 15;
    page->y = pageTop;
    content.insert(page);

    // stats.level is used unchanged as the index into LEVELS; the model gets the level, this index
    // and the number of levels to work from.
    const int nextIndex = stats.level;
    const auto next = LEVELS.at(nextIndex);
    const auto model = enemiesPageModel(next.get(), nextIndex, LEVELS.size());
    text(*page, model.title, "EngrvrsOldEngEU-Normal", 24, yellow, 145, 20, engine::ReferencePoint::Center);
    if (model.closing) {
        // Raises the background's alpha from 180 to 255, so the battle no longer shows through
        // behind the closing picture. The return below then skips the cards.
        bg.setFillColor(0, 0, 0, 255);
        auto last = VELMAR.img("last_level.jpg", 258, 237);
        last->name = "lastLevelPicture";
        last->setReferencePoint(engine::ReferencePoint::BottomCenter);
        last->x = 145;
        last->y = 385; // clear of the panel's buttons
        page->insert(last);
        text(*page, VELMAR.l("endGameInfo"), "Roboto-Regular", 14, white, 145, 60, engine::ReferencePoint::TopCenter,
             280)
            ->setAlign(engine::TextAlign::Center);
        return;
    }
    // Three cards fit between the title and the panel's buttons.
    float cursor = firstCardCursor;
    // The cursors run 30, 146, 262, so the third card's box ends at 262 + 120 = 382.
    for (const auto& card : model.cards) {
        enemyCard(*page, card, cursor);
        cursor += cardPitch;
    }
}

// ---- the panel ----

std::shared_ptr<LevelLibrary> LevelLibrary::create(LevelLibraryParams params) {
    auto panel = std::make_shared<LevelLibrary>(std::move(params));
    panel->name = "levelLibrary";
    panel->content = engine::Group::create();
    panel->content->name = "levelLibraryContent";
    panel->buttons = engine::Group::create();
    panel->insert(panel->content);
    panel->insert(panel->buttons);
    if (auto* touch = mediaPlatform().touch) {
        // The handler holds the panel weakly, so the touch registration does not keep it alive. It
        // reports the touch as handled in either case.
        const std::weak_ptr<LevelLibrary> weak = panel;
        touch->registerTouch(panel->content, [weak](const engine::TouchEvent& event) {
            if (const auto self = weak.lock()) self->dragTouch(event);
            return true;
        });
    }
    return panel;
}

float LevelLibrary::minX() { return static_cast<float>(-640 + (2 * VELMAR.x + VELMAR.width) - 5); }

// Call once the panel is owned by a shared_ptr, since buildButtons uses shared_from_this. The
// blocker goes into the game's interface group, not into the panel, and so has to be removed
// separately later.
void LevelLibrary::init() {
    fakeBg = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    fakeBg->setReferencePoint(engine::ReferencePoint::TopLeft);
    fakeBg->x = static_cast<float>(VELMAR.x);
    fakeBg->y = static_cast<float>(VELMAR.y);
    fakeBg->setFillColor(0, 0, 0, 0);
    fakeBg->name = "levelLibraryBlocker";
    if (game && game->interfaceGroup) game->interfaceGroup->insert(fakeBg);
    if (auto* touch = mediaPlatform().touch) {
        // Taking every touch that reaches the blocker keeps it from the battle scene underneath.
        touch->registerTouch(fakeBg, [](const engine::TouchEvent&) { return true; });
    }
    if (game) {
        // Done after the blocker is inserted, so that where both share a group the pause button
        // ends up above it and can still be tapped.
        if (const auto hud = game->hud(1); hud && hud->pause) {
            if (const auto parent = hud->pause->parent()) parent->toFront(hud->pause);
        }
    }

    buildButtons();
    // Starts at the right limit, which brings the left half, the enemies page, into view first.
    content->x = maxX;
    content->y = static_cast<float>(VELMAR.center.y + 4);
    bg = engine::RoundedRectangle::create(640, 400, 10);
    bg->setReferencePoint(engine::ReferencePoint::TopLeft);
    bg->setFillColor(0, 0, 0, 180);
    bg->y = -200;
    bg->name = "levelLibraryBg";
    content->insert(bg);
    decorate();
    showStatistics(*content);
    // Needs `bg` to exist already, as the closing page changes its fill.
    showMonstery(*content, *bg);
}

void LevelLibrary::buildButtons() {
    const std::array<std::pair<const char*, float>, 3> row{{{"continue", 0}, {"save", 0}, {"goToShop", 0}}};
    for (const auto& [action, unused] : row) {
        (void)unused;
        GameButtonParams params;
        params.image = "blank_popup_continue.jpg";
        params.label = action;
        params.translate = true;
        params.scaleTextX = params.scaleTextY = 0.6f;
        const std::weak_ptr<LevelLibrary> weak = std::static_pointer_cast<LevelLibrary>(shared_from_this());
        // `action` points to a string literal, so the captured pointer stays valid for as long as
        // the button lives.
        params.callback = [weak, action = action] {
            if (const auto self = weak.lock()) self->press(action);
        };
        auto button = VELMAR.gameButton.withBmpFont(params);
        button->name = action;
        const float half = button->width() / 2;
        const std::string which = action;
        // With a button 100 wide the centres are 55, 160 and 265, so the outer edges lie at 5 and
        // 315 whatever the width of the picture.
        button->x = which == "continue" ? 5 + half : which == "save" ? 160 : 315 - half;
        button->y = 445;
        buttons->insert(button);
    }
}

// Adds the wings and, when the "gold_arrow" animation is on record, two playing arrows on the
// background's top edge. Without a game or that record the wings stand alone.
void LevelLibrary::decorate() {
    auto wings = VELMAR.img("level_info_wings.png");
    wings->setReferencePoint(engine::ReferencePoint::TopCenter);
    wings->x = 320;
    wings->y = -200 + 24;
    content->insert(wings);
    const auto record = game ? findRecord(game->otherAnimations, "gold_arrow") : nullptr;
    if (!record) return;
    for (const int side : {-1, 1}) {
        auto arrow = engine::Sprite::create(mediaPlatform().animator, record->imageSheet, record->sequenceData);
        arrow->xScale = arrow->yScale = 0.75f;
        // The arrows stand at 170 and 470, 150 to each side of the background's middle; the right
        // one is turned round to mirror the left.
        arrow->x = 320 + static_cast<float>(side) * 150;
        arrow->y = -200;
        if (side > 0) arrow->rotation = 180;
        arrow->play();
        content->insert(arrow);
    }
}

// Saving opens a popup and leaves the panel up, so the player can still choose another button. The
// other two actions close the panel for good.
void LevelLibrary::press(const char* action) {
    if (removed_) return;
    const std::string which = action;
    if (which == "save") {
        SaveSceneParams save;
        save.type = "save";
        save.isPopup = true;
        if (auto* scenes = battleScenes()) scenes->showPopup("saveGameScene", std::move(save));
        return;
    }
    // Set before the callback runs, so the host can read there where to go next.
    props.levelFinishedAction = which == "continue" ? "level" : "chooseShopScene";
    removeLevelLibrary();
    // The panel is already out of the display tree here. The shared pointer locked in the button's
    // callback keeps the object, and with it params_, alive until press returns.
    if (params_.callback) params_.callback(params_);
}

// May be called more than once: removed_ lets only the first call through, and also makes press
// ignore later taps. The touch registrations are dropped before their objects are removed.
void LevelLibrary::removeLevelLibrary() {
    if (removed_) return;
    removed_ = true;
    if (auto* touch = mediaPlatform().touch) {
        if (fakeBg) touch->unregisterTouch(*fakeBg);
        touch->unregisterTouch(*content);
    }
    // Null if init never ran.
    if (fakeBg) fakeBg->removeSelf();
    buttons->removeSelf();
    content->removeSelf();
    removeSelf();
}

void LevelLibrary::dragTouch(const engine::TouchEvent& event) {
    switch (event.phase) {
    case engine::TouchPhase::Began:
        isMoving = true;
        samples_.clear();
        // Keeps the distance from the finger to the content's origin, so the content does not jump
        // to the finger. Grabbed at 200 with the content at -50, the offset is 250, and a move to
        // 180 gives -70.
        grabOffset_ = event.x - content->x;
        break;
    case engine::TouchPhase::Moved: {
        // Moves without a preceding Began are ignored, as there is no valid grab offset for them.
        if (!isMoving) break;
        const float wanted = event.x - grabOffset_;
        if (wanted < minX()) {
            content->x = minX();
        } else if (wanted > maxX) {
            content->x = maxX;
        } else {
            content->x = wanted;
            // Only positions inside the limits are sampled, so pushing on against an edge adds
            // nothing to the fling's speed.
            samples_.push_back({event.x, event.timeMs});
        }
        break;
    }
    case engine::TouchPhase::Ended:
        isMoving = false;
        // Must come before the samples are cleared, because the speed is worked out from them.
        fling(event);
        samples_.clear();
        break;
    case engine::TouchPhase::Cancelled:
        log.debug("library move canceled");
        break;
    }
}

void LevelLibrary::fling(const engine::TouchEvent& event) {
    if (samples_.size() <= flingSpan) return;
    const auto& last = samples_.back();
    const auto& before = samples_[samples_.size() - 1 - flingSpan];
    const double dt = last.time - before.time;
    if (dt <= 0) return; // samples of one instant give no speed
    const double dx = last.x - before.x;
    // k grows with the speed, so the extra travel dx * k grows with its square. 40 in 80 ms gives
    // k = 1 and 40 more; 80 in 80 ms gives k = 2 and 160 more. The sign comes from dx alone.
    const double k = std::abs(dx / dt) * 2;
    // The release position plus the extra travel, less the grab offset, held within the drag
    // limits. std::clamp requires that minX() is not above maxX.
    const double target = std::clamp(event.x + dx * k - grabOffset_, static_cast<double>(minX()),
                                     static_cast<double>(maxX));
    auto* runtime = battleRuntime();
    // Without a runtime there are no tweens, so the content goes to its target at once.
    if (!runtime) {
        content->x = static_cast<float>(target);
        return;
    }
    engine::TweenParams tween;
    tween.timeMs = flingMs;
    tween.easing = engine::Easing::OutExpo;
    tween.to = {{engine::Property::X, static_cast<float>(target)}};
    runtime->tweens().start(content, std::move(tween));
}

namespace levelLibrary {
std::shared_ptr<LevelLibrary> create(LevelLibraryParams params) { return LevelLibrary::create(std::move(params)); }
} // namespace levelLibrary

} // namespace velmar
