/*
 * Builds the pause screen and leaves its buttons without actions. Its owner calls attach when the
 * buttons should respond and detach when they should not; the dim rectangle's touch registration
 * is separate and ends with unregisterBlocker. A screen has to come from create(), because attach,
 * detach and isAttached use the buttons without a null check.
 */
#include "game/battle/pauseScreen.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/foundation/imageWithText.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/shapes.hpp"
#include "engine/input/touch.hpp"

namespace velmar {

std::shared_ptr<PauseScreen> PauseScreen::create() {
    auto screen = std::make_shared<PauseScreen>();
    screen->name = "pauseScreen";

    const auto w = static_cast<float>(VELMAR.width);
    const auto h = static_cast<float>(VELMAR.height);
    screen->dim_ = engine::Rectangle::create(w, h);
    screen->dim_->name = "pauseScreenDim";
    // With this, x and y name the corner, so the rectangle starts at the visible area's own
    // offset.
    screen->dim_->setReferencePoint(engine::ReferencePoint::TopLeft);
    screen->dim_->x = static_cast<float>(VELMAR.x);
    screen->dim_->y = static_cast<float>(VELMAR.y);
    screen->dim_->setFillColor(0, 0, 0, 220);
    screen->insert(screen->dim_);
    if (auto* touch = battleTouch()) {
        touch->registerTouch(screen->dim_, [](const engine::TouchEvent&) { return true; });
    }

    const auto cx = static_cast<float>(VELMAR.center.x);
    const auto cy = static_cast<float>(VELMAR.center.y);
    auto title = VELMAR.imageWithText.withBmpFont(ImageWithTextBmpParams{
        .image = "blank_game_paused.jpg", .label = "gamePaused", .translate = true, .scaleX = 0.7f, .scaleY = 0.7f});
    title->name = "pauseScreenTitle";
    title->x = cx;
    title->y = cy - 140;
    screen->insert(title);

    // This order fixes the indices that attach() uses. With cy at 240 the buttons are at y 200,
    // 280 and 360.
    const std::array<const char*, 3> labels{"resumeGame", "exitGame", "loadGameHeader"};
    const std::array<float, 3> offsets{-40, 40, 120};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        GameButtonParams params;
        params.image = "blank_button.jpg";
        params.label = labels[i];
        params.translate = true;
        auto button = VELMAR.gameButton.withBmpFont(params);
        fitCaption(*button, 8); // a long label clear of the frame's sides
        button->name = labels[i];
        button->x = cx;
        button->y = cy + offsets[i];
        screen->insert(button);
        screen->buttons_[i] = button;
    }
    return screen;
}

void PauseScreen::attach(const Actions& actions) {
    buttons_[0]->callback = actions.resumeGame;
    buttons_[1]->callback = actions.exitGame;
    buttons_[2]->callback = actions.loadGame;
}

void PauseScreen::detach() {
    for (const auto& button : buttons_) button->callback = nullptr;
}

void PauseScreen::unregisterBlocker() {
    // Needed apart from detach(), which leaves the rectangle still taking touches.
    if (auto* touch = battleTouch(); touch && dim_) touch->unregisterTouch(*dim_);
}

// Judged by the first button: attaching with an empty resumeGame reads as not attached.
bool PauseScreen::isAttached() const { return static_cast<bool>(buttons_[0]->callback); }

} // namespace velmar
