// Aiming: the field's touch routing, the nearest ready archer's shot, constant fire that follows held
// fingers, and the help overlay of a fresh play-through's first level.

#include "game/battle/levelInstance.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmar {
namespace {

constexpr const char* helpFont = "Roboto-Regular";
constexpr float helpWrap = 150;
constexpr double helpFadeMs = 500;
constexpr std::uint8_t helpDim = 100;

bool isEnd(const engine::TouchEvent& event) {
    return event.phase == engine::TouchPhase::Ended || event.phase == engine::TouchPhase::Cancelled;
}

} // namespace

// Both `autofire` and its `archerFollowTouch` may be missing; either case counts as off. The touch
// handler and archerReady ask again each time, so the mode can change while a finger is down.
bool LevelInstance::constantFire() const { return autofire && autofire->archerFollowTouch.value_or(false); }

// ---- routing ----

bool LevelInstance::routeTouch(const engine::TouchEvent& event) {
    // During a pause, or with no game, the event is reported as handled but no focus is set, so a
    // finger put down then is not handed to the level.
    if (!game || game->paused) return true;
    auto* touch = battleTouch();
    if (!touch) return true;
    // A gesture in progress takes the finger over in whatever phase the event is; without one,
    // just a new finger is bound to the level. The focus is set per touch id, so touch() has to
    // release it when that finger ends.
    if (game->currentGesture) {
        touch->setFocus(game->currentGesture->grp(), event.id);
    } else if (event.phase == engine::TouchPhase::Began) {
        touch->setFocus(shared_from_this(), event.id);
    }
    return true;
}

bool LevelInstance::touch(const engine::TouchEvent& event) {
    // Once the archers are inactive the followed fingers are dropped, so that none is left to aim
    // at later. The ending finger's own focus is released separately because it may not be in that
    // list: without constant fire nothing is stored there.
    if (!archersActive) {
        removeTouchesToFollow();
        if (isEnd(event)) {
            if (auto* touch = battleTouch()) touch->releaseFocus(event.id);
        }
        return true;
    }
    const double lineY = VELMAR.archersLineBottom;
    switch (event.phase) {
    case engine::TouchPhase::Began:
        if (constantFire()) {
            // The finger is stored even when it lands on or below the archers' line, since it may
            // slide up into the field later. y grows downwards, so a y less than lineY is in the
            // field.
            touchesToFollow.push_back({event.x, event.y, event.id});
            if (event.y < lineY) {
                // Every ready archer shoots here, unlike the single nearest one of a plain tap.
                // Those not ready yet can take the stored finger as their target in archerReady.
                for (const auto& archer : archers) {
                    if (archer->actor() && !archer->actor()->isRemoved() && archer->isReady()) {
                        archer->shoot(event.x, event.y);
                    }
                }
            }
        } else if (event.y < lineY) {
            shootNearest(event.x, event.y);
        }
        break;
    case engine::TouchPhase::Moved:
        // Moving a finger fires nothing itself: it updates the stored aim, which archerReady reads
        // for the next shot. Without constant fire a moved finger has no effect.
        if (constantFire()) {
            for (auto& followed : touchesToFollow) {
                if (followed.id != event.id) continue;
                followed.x = event.x;
                followed.y = event.y;
                break;
            }
        }
        break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Cancelled: {
        // Released before the mode check, because the focus is given to a new finger in either
        // mode.
        if (auto* touch = battleTouch()) touch->releaseFocus(event.id);
        if (!constantFire()) break;
        const auto it = std::find_if(touchesToFollow.begin(), touchesToFollow.end(),
                                     [&](const FollowedTouch& t) { return t.id == event.id; });
        // An unknown id is possible: the list is emptied while the archers are inactive, and a
        // finger put down before constant fire was on was not stored. It is logged and otherwise
        // ignored.
        if (it != touchesToFollow.end()) {
            touchesToFollow.erase(it);
        } else {
            log.info("Touch was not found when trying to remove from touches to follow {}", event.phaseName());
        }
        break;
    }
    }
    return true;
}

// Distance is measured along x alone. With ready archers at 100 and 200, a tap at x 160 goes to
// the second (40 against 60); a tie at 150 goes to the one earlier in the list, because the
// comparison is strict. If none is ready the tap is lost, not queued.
void LevelInstance::shootNearest(double x, double y) {
    std::shared_ptr<LevelArcher> nearest;
    double best = std::numeric_limits<double>::infinity();
    for (const auto& archer : archers) {
        if (!archer->actor() || archer->actor()->isRemoved() || !archer->isReady()) continue;
        const double distance = std::abs(archer->positionX() - x);
        if (distance < best) {
            best = distance;
            nearest = archer;
        }
    }
    if (nearest) nearest->shoot(x, y);
}

// Gives an archer its next target from the held fingers. False means it has just been made to
// shoot from here; true means no shot was made.
bool LevelInstance::archerReady(LevelArcher& archer) {
    if (!constantFire() || touchesToFollow.empty()) return true;
    const FollowedTouch* chosen = &touchesToFollow.front();
    for (const auto& followed : touchesToFollow) {
        // The finger is picked by x distance first and checked against the line afterwards. For an
        // archer at 120, a finger at x 100 below the line wins over one at x 300 in the field, so
        // no shot follows.
        if (std::abs(followed.x - archer.positionX()) < std::abs(chosen->x - archer.positionX())) chosen = &followed;
    }
    if (chosen->y < VELMAR.archersLineBottom) {
        archer.shoot(chosen->x, chosen->y);
        return false;
    }
    return true;
}

// Each finger's focus is released before its entry goes, as the id is read from the entry. With no
// touch manager the list is still emptied.
void LevelInstance::removeTouchesToFollow() {
    auto* touch = battleTouch();
    while (!touchesToFollow.empty()) {
        if (touch) touch->releaseFocus(touchesToFollow.back().id);
        touchesToFollow.pop_back();
    }
}

// ---- the help overlay ----

namespace {

// Filled by position in showHelp, so the order of the fields matters: a label that sets an
// alignment must give the rotation too. `wrap` limits the width to helpWrap.
struct HelpLabel {
    std::string text;
    float size;
    float x;
    float y;
    bool wrap;
    float rotation = 0;
    engine::TextAlign align = engine::TextAlign::Left;
};

// The pointer image points to the right; these turn it towards what it explains.
constexpr float pointDown = 90;
constexpr float pointUp = -90;
constexpr float hudLabelGap = 3; // between two HUD labels, and from a label to the screen's edge

std::shared_ptr<engine::Text> helpText(const HelpLabel& label) {
    engine::TextParams params;
    params.text = label.text;
    params.font = helpFont;
    params.fontSize = label.size;
    if (label.wrap) params.width = helpWrap;
    params.align = label.align;
    auto text = engine::Text::create(mediaAssets(), params);
    text->x = label.x;
    text->y = label.y;
    text->rotation = label.rotation;
    return text;
}

void addPointer(engine::Group& overlay, float x, float y, float rotation, float scale) {
    auto arrow = VELMAR.img("help_arrow_green.png");
    arrow->name = "helpPointer";
    arrow->x = x;
    arrow->y = y;
    arrow->rotation = rotation;
    arrow->xScale = scale;
    arrow->yScale = scale;
    overlay.insert(arrow);
}

void addRowImage(engine::Group& overlay, const char* file, float x, float y) {
    auto picture = VELMAR.img(file);
    picture->x = x;
    picture->y = y;
    overlay.insert(picture);
}

} // namespace

void LevelInstance::showHelp() {
    if (!game || !game->interfaceGroup) return;
    // The game stands still while the overlay is up; helpClosed is the counterpart that resumes
    // it.
    game->pause();
    const float left = static_cast<float>(VELMAR.x);
    const float top = static_cast<float>(VELMAR.y);
    const float cx = static_cast<float>(VELMAR.center.x);
    const float cy = static_cast<float>(VELMAR.center.y);
    const float line = static_cast<float>(VELMAR.archersLineBottom);
    const float spells = static_cast<float>(VELMAR.spellsLine);

    help = engine::Group::create();
    help->name = "helpOverlay";
    auto dim = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    dim->name = "helpDim";
    dim->x = cx;
    dim->y = cy;
    dim->setFillColor(0, 0, 0, helpDim);
    // Inserted first so that the pointers and labels lie above it.
    help->insert(dim);

    // Spells, bottom left; the hero, at the centre above the archers' line; the field below the centre.
    addPointer(*help, left + 64, spells - 60, pointDown, 0.6f);
    help->insert(helpText({VELMAR.l("helpSingle1"), 10, left + 90, spells - 110, true}));
    addPointer(*help, cx, line - 50, pointDown, 1.0f);
    help->insert(helpText({VELMAR.l("helpSingle2"), 12, cx - 40, line - 100, false, 40}));
    help->insert(helpText({VELMAR.l("helpSingle3"), 12, cx, cy + 30, false}));
    // The left-hand column: bonuses, gold, hammer.
    const float column = top + 100;
    const char* rows[][2] = {{"money_big_bonus.png", "helpSingle4"},
                             {"points_bonus.png", "helpSingle5"},
                             {"hud_money.png", "helpSingle6"},
                             {"hammer.png", "helpSingle11"}};
    for (int i = 0; i < 4; ++i) {
        // With the top at 0 the rows are at y 100, 130, 160 and 190.
        const float y = column + 30.0f * static_cast<float>(i);
        addRowImage(*help, rows[i][0], left + 30, y);
        auto text = helpText({VELMAR.l(rows[i][1]), 12, left + 60, y, false});
        // Anchored at its left edge, so labels of different lengths start at the same x beside
        // their pictures.
        text->anchorX = 0;
        help->insert(text);
    }
    // Small pointers up to the HUD: fortification, mana, gold, lives, pause.
    const std::pair<std::string, float> hud[] = {{VELMAR.l("helpSingle7"), 30},
                                                 {"Mana", 75},
                                                 {VELMAR.l("helpSingle8"), 215},
                                                 {VELMAR.l("helpSingle9"), 262},
                                                 {VELMAR.l("helpSingle10"), 295}};
    // Each label is centred under its pointer but kept on screen; one that would touch the label before
    // it (a long translation) goes on the line below that one.
    const float right = left + static_cast<float>(VELMAR.width);
    // Starting one gap outside the screen makes the first overlap limit equal to `left`. The first
    // label's left edge is at least left + 3, so it stays on the upper line.
    float previousRight = left - hudLabelGap;
    float previousBottom = top;
    for (const auto& [text, x] : hud) {
        addPointer(*help, left + x, top + 55, pointUp, 0.4f);
        auto label = helpText({text, 8, left + x, top + 80, true, 0, engine::TextAlign::Center});
        const float half = label->textWidth() / 2;
        // On a screen from 0 to 320, a label 60 wide under the pointer at 295 is moved to 287,
        // which leaves 3 to the edge.
        label->x = std::clamp(label->x, left + half + hudLabelGap, std::max(left + half, right - half - hudLabelGap));
        // Example: labels 50 wide at 215 and 262. The first ends at 240 and the second begins at
        // 237, which is less than 243, so it moves down. Subtracting boxOrigin().y, the offset of
        // the box's top from the label's y, puts that top one gap below the previous bottom.
        if (label->x - half < previousRight + hudLabelGap) {
            label->y = std::max(label->y, previousBottom + hudLabelGap - label->boxOrigin().y);
        }
        // Measured after the label has been placed, so the next one is compared with its final
        // position.
        previousRight = label->x + half;
        previousBottom = label->y + label->boxOrigin().y + label->height();
        help->insert(label);
    }
    game->interfaceGroup->insert(help);

    if (auto* touch = battleTouch()) {
        // The weak pointer keeps the touch listener from holding the level alive.
        const auto weak = weakSelf();
        touch->registerTouch(dim, [weak](const engine::TouchEvent& event) {
            if (event.phase == engine::TouchPhase::Ended) {
                if (auto self = weak.lock()) self->helpClosed();
            }
            return true;
        });
    }
}

// The closing tap starts the fade and resumes the game at once, but the level is opened when the
// fade has ended. `help` stays set until then.
void LevelInstance::helpClosed() {
    if (!help || !game) return;
    auto overlay = help;
    if (auto* touch = battleTouch()) {
        // Unregistered before the fade starts, so a second tap during it cannot close the help
        // again and open the level twice.
        for (const auto& child : overlay->children()) touch->unregisterTouch(*child);
    }
    const auto weak = weakSelf();
    TransitionParams fade;
    fade.time = helpFadeMs;
    fade.alpha = 0;
    fade.onComplete = [weak](engine::DisplayObject& object) {
        // The overlay is taken off the screen even if the level is already gone; the steps after
        // it need the level.
        object.removeSelf();
        auto self = weak.lock();
        if (!self) return;
        self->help.reset();
        self->openLevel(true);
    };
    tnt.newTransition(overlay, std::move(fade));
    game->resume();
    game->helpSeen = true;
}

} // namespace velmar
