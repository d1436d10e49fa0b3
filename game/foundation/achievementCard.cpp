/*
 * Runs one card through a one-way sequence. create places it, transitionIn slides it to the
 * centre, and the end of that slide registers touches and starts the wait. The timer or a tap then
 * leads to transitionOut, whose end calls removeCard. The flag waiting_ lets only one of timer and
 * tap end the wait, while gone_ makes the later steps return early once the card is removed.
 * Callbacks hold weak pointers, so they do nothing after the card is destroyed.
 */
#include "game/foundation/achievementCard.hpp"

#include "game/foundation/imageWithText.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/input/touch.hpp"

namespace velmar {

namespace {

constexpr const char* cardFont = "EngrvrsOldEngEU-Normal";
constexpr engine::Color black{0, 0, 0, 255};

TextEntry cardText(std::string label, bool translate, float size, float y, float width) {
    TextEntry entry;
    entry.label = std::move(label);
    entry.translate = translate;
    entry.color = black;
    entry.font = cardFont;
    entry.fontSize = size;
    entry.width = width;
    entry.y = y;
    return entry;
}

} // namespace

AchievementCard::AchievementCard(engine::TouchManager& touch, Tnt& registry, std::function<void()> fnc)
    : touch_(&touch), registry_(&registry), fnc_(std::move(fnc)) {}

std::shared_ptr<AchievementCard> AchievementCard::create(const AchievementCardParams& params,
                                                         engine::TouchManager& touch, Tnt& registry) {
    auto card = std::make_shared<AchievementCard>(touch, registry, params.fnc);
    ImageWithTextParams face;
    face.image = params.image;
    face.imgW = pictureWidth;
    face.imgH = pictureHeight;
    face.texts = {cardText(params.title, false, 32, 100, 210), cardText("newAchievement", true, 16, 60, 100)};
    card->insert(VELMAR.imageWithText.withText(std::move(face)));
    // With a width of 320, x becomes 320 + 112.5 = 432.5: half an unscaled picture past the width.
    card->x = static_cast<float>(VELMAR.width) + pictureWidth / 2;
    card->y = static_cast<float>(VELMAR.center.y);
    card->xScale = card->yScale = 0.5f;
    return card;
}

void AchievementCard::transitionIn() {
    if (gone_) return;
    TransitionParams params;
    params.time = slideInMs;
    params.x = static_cast<float>(VELMAR.center.x);
    params.xScale = params.yScale = 1.0f;
    params.easing = engine::Easing::OutExpo;
    // A strong pointer here could keep the card alive through its own transition_.
    // shared_from_this also requires the card to be owned by a shared_ptr, as create arranges.
    const std::weak_ptr<AchievementCard> weak = std::static_pointer_cast<AchievementCard>(shared_from_this());
    params.onComplete = [weak](engine::DisplayObject&) {
        const auto card = weak.lock();
        if (!card || card->gone_) return;
        const std::weak_ptr<AchievementCard> inner = card;
        // Touches are registered only after the slide, so a tap during the slide in cannot cut it
        // short.
        card->touch_->registerTouch(card, [inner](const engine::TouchEvent& event) {
            const auto self = inner.lock();
            return self ? self->onTouch(event) : false;
        });
        card->waitBeforeNextCard();
    };
    transition_ = registry_->newTransition(shared_from_this(), std::move(params));
}

void AchievementCard::waitBeforeNextCard() {
    if (gone_) return;
    // A second call restarts the wait instead of leaving two timers running.
    if (timer) timer->cancel();
    waiting_ = true;
    const std::weak_ptr<AchievementCard> weak = std::static_pointer_cast<AchievementCard>(shared_from_this());
    timer = registry_->newTimer(waitMs, [weak] {
        const auto card = weak.lock();
        if (!card || !card->waiting_) return;
        card->waiting_ = false;
        card->timer.reset();
        card->transitionOut();
    });
}

bool AchievementCard::onTouch(const engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Ended && waiting_) {
        waiting_ = false;
        // The member is emptied before the cancel, so nothing that runs inside the cancel finds
        // the old timer.
        if (const auto wait = std::exchange(timer, nullptr)) wait->cancel();
        transitionOut();
    }
    return true; // every phase is swallowed
}

void AchievementCard::transitionOut() {
    if (gone_) return;
    unregisterTouch();
    TransitionParams params;
    params.time = slideOutMs;
    // With x 0 and width 320 the target is -160.
    params.x = static_cast<float>(VELMAR.x - VELMAR.width / 2);
    params.xScale = params.yScale = 0.5f;
    const std::weak_ptr<AchievementCard> weak = std::static_pointer_cast<AchievementCard>(shared_from_this());
    params.onComplete = [weak](engine::DisplayObject&) {
        if (const auto card = weak.lock()) card->removeCard();
    };
    // A slide in that is still running would otherwise compete with this one for x and scale.
    if (transition_) transition_->cancel();
    transition_ = registry_->newTransition(shared_from_this(), std::move(params));
}

void AchievementCard::unregisterTouch() { touch_->unregisterTouch(*this); }

void AchievementCard::removeCard() {
    if (gone_) return;
    // Set before the cancels, removeSelf and fnc, so a nested call to removeCard returns at once.
    gone_ = true;
    waiting_ = false;
    if (const auto wait = std::exchange(timer, nullptr)) wait->cancel();
    if (const auto tween = std::exchange(transition_, nullptr)) tween->cancel();
    unregisterTouch();
    removeSelf();
    // Runs last, when the card is already detached, and from a local, so fnc_ is empty during the
    // call.
    if (auto fnc = std::exchange(fnc_, nullptr)) fnc();
}

} // namespace velmar
