/*
 * Builds the scrolling list of achievements and moves earned cards between their frames and the
 * middle of the screen. build() lays out two layers in the list, rows below and cards with their
 * dimming rectangle above, while addRow fills both. Taps reach tapCard, which picks zoom or
 * shrink; zoomed_ records the one enlarged card and dimTransition_ the one running fade. Leaving
 * goes through an OK button, which unregisters the touches before the scene changes, and clean()
 * then stops the card tweens.
 */
#include "game/scenes/achievementsListing.hpp"

#include "game/foundation/achievements.hpp"
#include "game/foundation/imageWithText.hpp"
#include "game/foundation/tools.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/menuKit.hpp"
#include "game/scenes/menuServices.hpp"

#include "engine/display/image.hpp"

namespace velmar {

namespace {

constexpr float frameWidth = 67;
constexpr float frameHeight = 89;
constexpr float cardHeight = 297;

std::shared_ptr<engine::Group> cardFace(const AchievementRow& row) {
    ImageWithTextParams params;
    params.image = row.image;
    params.imgW = 225;
    params.imgH = cardHeight;
    params.texts.push_back({.label = pick(row.desc), .color = menuKit::black, .font = menuKit::titleFont,
                            .fontSize = 16, .width = 190, .y = 60});
    params.texts.push_back({.label = pick(row.title), .color = menuKit::black, .font = menuKit::titleFont,
                            .fontSize = 20, .width = 80, .y = -100});
    auto face = VELMAR.imageWithText.withText(params);
    // Scaling therefore keeps the bottom edge in place: at scale 1 the face reaches from -297 to
    // 0, at the resting 0.25 from about -74 to 0.
    face->y = -cardHeight / 2; // the holder's origin is the card's bottom centre
    auto holder = engine::Group::create();
    holder->name = "card_" + row.id;
    holder->insert(face);
    return holder;
}

// A card's zoom or shrink: to (x, y) at that scale, 500 ms, quadratic ease-out.
TransitionParams cardTween(float x, float y, float scale) {
    TransitionParams tween;
    tween.time = AchievementsList::zoomMs;
    tween.x = x;
    tween.y = y;
    tween.xScale = scale;
    tween.yScale = scale;
    tween.easing = engine::Easing::OutQuad;
    return tween;
}

std::shared_ptr<GameButton> okButton() {
    GameButtonParams params;
    params.image = "button_center.png";
    params.label = "OK";
    params.scaleTextX = params.scaleTextY = 0.7f;
    auto ok = VELMAR.gameButton.withBmpFont(params);
    ok->name = "OK";
    return ok;
}

} // namespace

std::shared_ptr<AchievementsList> AchievementsList::create() {
    auto screen = std::make_shared<AchievementsList>();
    screen->name = "achievementsListing";
    // Separate from construction, because build() calls shared_from_this(), which needs a
    // shared_ptr that already owns the screen.
    screen->build();
    return screen;
}

void AchievementsList::build() {
    const auto w = static_cast<float>(VELMAR.width);
    auto background = VELMAR.img("achievements_background.jpg", 360, 570);
    background->x = static_cast<float>(VELMAR.center.x);
    background->y = static_cast<float>(VELMAR.center.y);
    insert(background);

    const auto& rows = achievements.achievementsList;
    engine::ui::ScrollViewSettings settings;
    settings.width = w;
    settings.height = static_cast<float>(VELMAR.height);
    // A first estimate: 110 for the head and 100 a row, slightly more than the 99 that a row
    // takes. Twelve rows give 1310.
    settings.scrollHeight = 110 + 100 * static_cast<float>(rows.size());
    settings.bottomPadding = 20;
    settings.horizontalScrollDisabled = true;
    // The screen owns the list and the list holds this listener, so a shared pointer here would
    // form a cycle that keeps both alive.
    const std::weak_ptr<AchievementsList> weak = std::static_pointer_cast<AchievementsList>(shared_from_this());
    // A touch anywhere on the list while a card is zoomed shrinks it.
    settings.listener = [weak](const engine::ui::ScrollEvent& e) {
        auto self = weak.lock();
        if (self && e.phase == engine::ui::ScrollPhase::Began && self->zoomed_) self->shrink(*self->zoomed_);
    };
    list_ = engine::ui::ScrollView::create(scrollServices(), settings);
    list_->name = "achievementsList";
    list_->x = static_cast<float>(VELMAR.x);
    list_->y = static_cast<float>(VELMAR.y);
    insert(list_);
    rowsLayer_ = engine::Group::create();
    cardsLayer_ = engine::Group::create();
    // Rows go in before cards, so an enlarged card covers neighbouring rows instead of sliding
    // under them.
    list_->insertContent(rowsLayer_);
    list_->insertContent(cardsLayer_);

    const float cx = w / 2;
    auto title = menuKit::plate("blank_achievements_top.png", "achievementsMenu", 32);
    title->x = cx;
    title->y = 10 + title->height() / 2;
    rowsLayer_->insert(title);
    const auto leave = [weak] {
        if (auto self = weak.lock()) self->removeTouches();
        menuKit::gotoScene("mainMenuScene", "fade");
    };
    auto ok = okButton();
    ok->callback = leave;
    ok->x = cx;
    ok->y = title->y + title->height() / 2 + 10 + ok->height() / 2;
    rowsLayer_->insert(ok);

    // y is the centre of the next row. It starts 50 below the first OK button and grows by 99 a
    // row, a frame height of 89 plus a gap of 10.
    float y = ok->y + ok->height() / 2 + 50;
    for (const auto& row : rows) {
        addRow(row, y);
        y += frameHeight + 10;
    }
    auto lastOk = okButton();
    lastOk->callback = leave;
    lastOk->x = cx;
    // The loop has already stepped past the last row: with that row's centre at c, y is c + 99 and
    // the button's centre lands at c + 74.5.
    lastOk->y = y - frameHeight / 2 + 20;
    rowsLayer_->insert(lastOk);

    // Takes the larger of the measured content and the estimate, plus 20, so that the dimming
    // reaches the end of the list wherever it is scrolled.
    dim_ = engine::Rectangle::create(w, std::max(list_->content()->height(), settings.scrollHeight) + 20);
    dim_->name = "bgUnderCards";
    dim_->setReferencePoint(engine::ReferencePoint::TopLeft);
    dim_->setFillColor(0, 0, 0, 255);
    dim_->alpha = 0;
    cardsLayer_->insert(dim_);
}

void AchievementsList::addRow(const AchievementRow& row, float y) {
    auto frame = VELMAR.img("achievements_card_" + row.type + ".png");
    frame->x = 10 + frameWidth / 2;
    frame->y = y;
    rowsLayer_->insert(frame);
    const float frameRight = frame->x + frameWidth / 2;
    // A locked row ends in this branch and adds no Card. An index into cards_ thus counts earned
    // rows only and is not the row's place in the achievements table.
    if (!achievements.isEarned(row.id)) {
        // The frame's right edge is at 77, so the text starts at 97 and stops 30 short of the
        // right side: 193 wide on a width of 320.
        const float width = static_cast<float>(VELMAR.width) - 30 - (frameRight + 20);
        auto title = menuKit::text({.text = pick(row.title), .size = 24, .width = width,
                                    .reference = engine::ReferencePoint::CenterLeft});
        title->x = frameRight + 20;
        title->y = y - 20;
        rowsLayer_->insert(title);
        Tools::MultilineParams desc;
        desc.desc = pick(row.desc);
        desc.font = menuKit::titleFont;
        desc.fontSize = 16;
        desc.color = menuKit::black;
        desc.referencePoint = engine::ReferencePoint::TopLeft;
        desc.maxWidth = width;
        auto lines = Tools::multiline(desc);
        lines->x = frameRight + 20;
        lines->y = title->y + title->height() / 2 + 10;
        rowsLayer_->insert(lines);
        return;
    }
    auto earned = menuKit::plate("blank_achievement_earned.png", "achievementEarned", 24);
    earned->x = frame->x + 150;
    earned->y = y;
    rowsLayer_->insert(earned);

    // originY is y + 44.5 - 8 = y + 36.5, the card's bottom edge 8 above the frame's. At the
    // resting scale its top lies near y - 37.8, inside the frame.
    Card card{cardFace(row), frame->x, y + frameHeight / 2 - 8, nullptr};
    card.card->x = card.originX;
    card.card->y = card.originY;
    card.card->xScale = card.card->yScale = restingScale;
    cardsLayer_->insert(card.card);
    // Read before push_back, so it is the place the card is about to take. The tap handler keeps
    // this index and no reference, since a growing vector may move its elements.
    const std::size_t index = cards_.size();
    const std::weak_ptr<AchievementsList> weak = std::static_pointer_cast<AchievementsList>(shared_from_this());
    menuKit::onTap(card.card, [weak, index] { if (auto self = weak.lock()) self->tapCard(index); });
    cards_.push_back(std::move(card));
}

void AchievementsList::tapCard(std::size_t index) {
    if (index >= cards_.size()) return;
    // An empty zoomed_ compares unequal to any index, so with nothing enlarged the call falls
    // through to zoom.
    if (zoomed_ == index) {
        shrink(index);
        return;
    }
    // The old card shrinks while the new one grows. shrink starts a fade to 0, which zoom cancels
    // at once in favour of its own fade to dimAlpha.
    if (zoomed_) shrink(*zoomed_);
    zoom(index);
}

void AchievementsList::fadeDim(float alpha) {
    // Two fades running together would both write the rectangle's alpha, so the earlier one has to
    // end first.
    if (dimTransition_) dimTransition_->cancel();
    TransitionParams fade;
    fade.time = dimMs;
    fade.alpha = alpha;
    dimTransition_ = tnt.newTransition(dim_, fade);
}

void AchievementsList::zoom(std::size_t index) {
    auto& card = cards_[index];
    // It has to come before the target is computed, because that point depends on where the
    // content stands.
    list_->scrollToPosition(std::nullopt, std::nullopt, 0); // stops a glide still in motion
    // The order matters: the rectangle rises above all cards, then the chosen card above the
    // rectangle, leaving the others dimmed.
    cardsLayer_->toFront(dim_);
    fadeDim(dimAlpha);
    cardsLayer_->toFront(card.card);
    // The card is a child of the scrolled content, so the screen point is converted to that space.
    // 140 below the centre suits an origin at the card's bottom: half of 297 is 148.5, which
    // leaves the card's middle 8.5 above the screen's.
    const engine::Vec2 target = list_->content()->contentToLocal(
        {static_cast<float>(VELMAR.center.x) - 10, static_cast<float>(VELMAR.center.y) + 140});
    if (card.transition) card.transition->cancel();
    card.transition = tnt.newTransition(card.card, cardTween(target.x, target.y, 1), std::string("cardTransition"));
    zoomed_ = index;
}

// The stacking stays as it is, so the card remains above the fading rectangle on its way back.
// index is a copy, which makes it fine to pass *zoomed_ although zoomed_ is reset below.
void AchievementsList::shrink(std::size_t index) {
    auto& card = cards_[index];
    fadeDim(0);
    if (card.transition) card.transition->cancel();
    card.transition = tnt.newTransition(card.card, cardTween(card.originX, card.originY, restingScale),
                                        std::string("cardTransition"));
    if (zoomed_ == index) zoomed_.reset();
}

void AchievementsList::removeTouches() {
    menuKit::unregister(list_);
    menuKit::unregister(list_->content());
    for (const auto& card : cards_) menuKit::unregister(card.card);
}

std::shared_ptr<engine::Group> AchievementsListingScene::create(const std::any&) { return AchievementsList::create(); }

// Works by name because the scene keeps no pointer to its list; zoom and shrink both give their
// card tweens this name.
void AchievementsListingScene::clean() { tnt.cancelAllTransitionsWithName("cardTransition"); }

} // namespace velmar
