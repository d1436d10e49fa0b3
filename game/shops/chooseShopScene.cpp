/*
 * Builds the crossroads between the armory, the magic shop and the battle, and plays a greeting
 * while its tutorial flag is set. create assembles a fresh group in drawing order: background,
 * arrow hints, banner, then the conversation. Navigation runs through the Swipe on the background,
 * which is held while conversationShown_ is true; playGreeting sets that flag, and its done
 * callback or clean drops it.
 */
#include "game/shops/chooseShopScene.hpp"

#include "game/battle/gameController.hpp"
#include "game/battle/storyline.hpp"
#include "game/foundation/onScreen.hpp"
#include "game/foundation/velmar.hpp"
#include "game/shops/armoryShopScene.hpp"
#include "game/shops/magicShopScene.hpp"
#include "game/shops/shopScene.hpp"
#include "game/shops/shopTutorial.hpp"
#include "game/shops/shopVisit.hpp"
#include "game/shops/swipe.hpp"

#include "engine/display/image.hpp"
#include "engine/display/sprite.hpp"
#include "engine/display/text.hpp"

namespace velmar {

std::shared_ptr<engine::Group> ChooseShopScene::create(const std::any&) {
    startShopMusic();
    if (game) {
        game->inTheShop = true;
        game->inShopChoose = true;
    }
    group_ = engine::Group::create();
    hints_.clear();
    labels_.clear();
    conversationShown_ = false;

    auto background = VELMAR.img("shop_choose.jpg", 360, 570);
    background->x = static_cast<float>(VELMAR.center.x);
    background->y = static_cast<float>(VELMAR.center.y);
    group_->insert(background);
    swipe_ = Swipe::decorate(background);
    swipe_->left = "magicShopScene";
    swipe_->right = "armoryShopScene";
    swipe_->leave = "level";
    const std::weak_ptr<ChooseShopScene> weak = weak_from_this();
    // The scene owns swipe_ and swipe_ owns this function, so it holds the scene weakly; a
    // shared_ptr would form a cycle.
    swipe_->held = [weak] {
        const auto self = weak.lock();
        return self && self->conversationShown_;
    };

    buildHints();
    buildBanner();
    if (game && game->tutorialShopChoose) playGreeting();
    return group_;
}

namespace {
constexpr float labelMargin = 4; // between a hint's label and the edge of the visible area
} // namespace

void ChooseShopScene::buildHints() {
    struct Hint {
        float x;
        float rotation;
        const char* label;
    };
    const float left = static_cast<float>(VELMAR.x) + 30;
    const float right = static_cast<float>(VELMAR.x + VELMAR.width) - 30;
    const float y = static_cast<float>(VELMAR.center.y + VELMAR.height / 4);
    const Hint hints[] = {
        {right, 0, "armory"},                                  // points left, towards the armory
        {static_cast<float>(VELMAR.center.x), 90, "exit"},     // points up, back to the battle
        {left, 180, "magic"},                                  // points right, towards the magic shop
    };
    for (const auto& hint : hints) {
        // One left-pointing sprite serves all three hints by rotation. If there is no sprite the
        // label is still drawn, so hints_ may be shorter than labels_.
        auto sprite = shopDrawing::effectSprite("left_arrow");
        if (sprite) {
            sprite->x = hint.x;
            sprite->y = y;
            sprite->rotation = hint.rotation;
            sprite->play();
            group_->insert(sprite);
            hints_.push_back(sprite);
        }
        auto label = shopDrawing::text(*group_, VELMAR.l(hint.label), 14, hint.x, y + 34, engine::ReferencePoint::Center);
        keepOnScreen(*label, labelMargin); // a long label under an edge hint moves inwards
        labels_.push_back(label);
    }
}

void ChooseShopScene::buildBanner() {
    // Measured from the top of the visible area: with VELMAR.y at 0 the banner centres on 50 and
    // the line below it on 100.
    const float top = static_cast<float>(VELMAR.y) + 50;
    auto banner = VELMAR.img("blank_shop_banner.png");
    banner->x = static_cast<float>(VELMAR.center.x);
    banner->y = top;
    group_->insert(banner);
    shopDrawing::text(*group_, VELMAR.l("shop"), 26, banner->x, top, engine::ReferencePoint::Center);
    shopDrawing::text(*group_, VELMAR.l("choose"), 14, banner->x, top + 50, engine::ReferencePoint::Center);
}

void ChooseShopScene::playGreeting() {
    const auto conversation = shopTutorial().choose;
    // Leaves before the flag is set: with no conversation there is no done callback to clear it,
    // and the swipe would stay held.
    if (!conversation) return;
    conversationShown_ = true;
    const std::weak_ptr<ChooseShopScene> weak = weak_from_this();
    const auto layer = group_;
    // True only while this playback still counts: the scene is alive, group_ has not been replaced
    // by a later create, and the flag is set. After clean it is false, so a late done leaves
    // tutorialShopChoose alone and the greeting stays due.
    const auto current = [weak, layer] {
        const auto self = weak.lock();
        return self && self->group_ == layer && self->conversationShown_;
    };
    ConversationPlayback playback;
    playback.layer = group_;
    playback.conversation = conversation;
    playback.stillPlaying = current;
    playback.done = [weak, current] {
        if (!current()) return;
        weak.lock()->conversationShown_ = false;
        if (game) game->tutorialShopChoose = false;
    };
    playConversation(std::move(playback));
}

void ChooseShopScene::clean() {
    if (swipe_) swipe_->undecorate();
    swipe_.reset();
    conversationShown_ = false;
    // The current panel may lie in another layer; it is removed only if this group is its parent.
    // The flag is cleared first, so if removal ends the playback, done finds it no longer current.
    if (const auto panel = currentStorylinePanel(); panel && group_ && panel->parent() == group_) panel->remove();
    hints_.clear();
    labels_.clear();
}

// The names must match the swipe targets set in create and in ArmoryShopScene. make_shared matters
// because the scenes call weak_from_this, which yields an empty pointer without a shared owner.
void registerShopScenes(engine::SceneManager& scenes) {
    scenes.registerScene("chooseShopScene", [] { return std::make_shared<ChooseShopScene>(); });
    scenes.registerScene("armoryShopScene", [] { return std::make_shared<ArmoryShopScene>(); });
    scenes.registerScene("magicShopScene", [] { return std::make_shared<MagicShopScene>(); });
}

} // namespace velmar
