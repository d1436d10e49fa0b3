/*
 * Builds a screen that blocks touches to what lies below it and offers two buttons, whose actions
 * are handed in later through attach(). The dim rectangle is registered with the battle's touch
 * handling apart from the display tree, so taking the screen away needs both an unregistration and
 * a removal, which close() does in that order.
 */
#include "game/modes/twoplayer/matchPauseScreen.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/twoplayer/twoPlayerRules.hpp"

#include "engine/input/touch.hpp"

namespace velmar::twoplayer {
namespace {

std::shared_ptr<GameButton> button(const char* label, float offset) {
    GameButtonParams params;
    params.image = "blank_button.jpg";
    params.label = label;
    params.translate = true;
    auto b = VELMAR.gameButton.withBmpFont(params);
    b->name = label;
    b->x = static_cast<float>(VELMAR.center.x);
    b->y = static_cast<float>(VELMAR.center.y + offset);
    return b;
}

} // namespace

std::shared_ptr<MatchPauseScreen> MatchPauseScreen::create(bool facesPlayerTwo) {
    auto screen = std::make_shared<MatchPauseScreen>();
    screen->name = "matchPauseScreen";
    screen->dim_ = engine::Rectangle::create(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height));
    screen->dim_->name = "matchPauseDim";
    screen->dim_->setReferencePoint(engine::ReferencePoint::TopLeft);
    screen->dim_->x = static_cast<float>(VELMAR.x);
    screen->dim_->y = static_cast<float>(VELMAR.y);
    screen->dim_->setFillColor(0, 0, 0, 180);
    screen->insert(screen->dim_);
    if (auto* touch = battleTouch()) {
        touch->registerTouch(screen->dim_, [](const engine::TouchEvent&) { return true; });
    }
    screen->resume_ = button("resumeGame", -40);
    screen->exit_ = button("exitGame", 40);
    screen->insert(screen->resume_);
    screen->insert(screen->exit_);
    // The turn comes last, when the rectangle and both buttons are in the group, so that they turn
    // as one.
    if (facesPlayerTwo) turnTowardsPlayerTwo(*screen);
    return screen;
}

void MatchPauseScreen::attach(std::function<void()> resumeGame, std::function<void()> exitGame) {
    resume_->callback = std::move(resumeGame);
    exit_->callback = std::move(exitGame);
}

void MatchPauseScreen::detach() {
    resume_->callback = nullptr;
    exit_->callback = nullptr;
}

// Judged by the resume button alone: after attach() with an empty resumeGame this is false even if
// exitGame was given.
bool MatchPauseScreen::isAttached() const { return static_cast<bool>(resume_->callback); }

void MatchPauseScreen::unregisterBlocker() {
    if (auto* touch = battleTouch(); touch && dim_) touch->unregisterTouch(*dim_);
}

void MatchPauseScreen::close() {
    detach();
    unregisterBlocker();
    // Last, because the parent group may hold the last reference to this screen, and no member may
    // be touched after that.
    removeSelf();
}

} // namespace velmar::twoplayer
