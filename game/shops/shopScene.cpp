/*
 * Builds and runs the screen common to the shops. create asks the derived shop for its look, then
 * builds background, header and items, registers the touch handlers and calls entered last. A
 * touch passes through targetTouch to iconTapped or arrowTapped, which choose an arrow or call the
 * shop's buyLevel and then request the info panel. The flag conversationShown_ ties the parts
 * together: while it is set, item touches are swallowed and the swipe's held test answers true.
 * clean unregisters the handlers before it drops the items they index.
 */
#include "game/shops/shopScene.hpp"

#include "game/battle/gameController.hpp"
#include "game/battle/storyline.hpp"
#include "game/content/otherAnimations.hpp"
#include "game/foundation/gameButton.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"
#include "game/shops/shopPanelSeam.hpp"
#include "game/shops/swipe.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/sprite.hpp"
#include "engine/display/text.hpp"

namespace velmar {
namespace {

constexpr float dimmedAlpha = 0.2f;
constexpr double arrowFadeMs = 200;
constexpr float arrowOffset = 52;   // from the icon's centre to its arrow's
constexpr float captionOffset = 44; // from the icon's centre up to its caption
constexpr engine::Color gold{243, 246, 70, 255};

} // namespace

namespace shopDrawing {

std::shared_ptr<engine::Text> text(engine::Group& parent, const std::string& value, float size, float x, float y,
                                   engine::ReferencePoint anchor) {
    engine::TextParams params;
    params.text = value;
    params.font = titleFont;
    params.fontSize = size;
    params.color = gold;
    auto t = engine::Text::create(mediaAssets(), params);
    t->setReferencePoint(anchor);
    t->x = x;
    t->y = y;
    parent.insert(t);
    return t;
}

// Looks in the running game's effects map first and builds the record only when there is no game
// or no such entry. The result is null when neither gives an image sheet, so callers must test it,
// as buildItems does.
std::shared_ptr<engine::Sprite> effectSprite(std::string_view name) {
    RecordPtr record = game ? findRecord(game->otherAnimations, name) : nullptr;
    if (!record) record = otherAnimations::buildEffect(name);
    if (!record || !record->imageSheet) {
        log.error("Shop: no effect sprite {}", name);
        return nullptr;
    }
    auto sprite = engine::Sprite::create(mediaPlatform().animator, record->imageSheet, record->sequenceData);
    sprite->setFrame(1);
    return sprite;
}

std::shared_ptr<engine::Image> background(engine::Group& parent, const std::string& file) {
    auto image = VELMAR.img(file, 360, 570);
    image->x = 160;
    image->y = 240;
    parent.insert(image);
    return image;
}

} // namespace shopDrawing

const ShopScene::Item* ShopScene::item(std::string_view key) const {
    for (const auto& i : items_) {
        if (i.key == key) return &i;
    }
    return nullptr;
}

// Defined here rather than in the header because the header only forward-declares ShopInfoLink,
// and the unique_ptr holding it needs the complete type to destroy it.
ShopScene::ShopScene() = default;
ShopScene::~ShopScene() = default;

// Casting const away is sound here because this method is non-const, so the items it finds are
// modifiable.
ShopScene::Item* ShopScene::findItem(std::string_view key) { return const_cast<Item*>(std::as_const(*this).item(key)); }

std::shared_ptr<engine::Group> ShopScene::create(const std::any&) {
    look_ = look();
    items_.clear();
    pending_.reset();
    conversationShown_ = false;

    group_ = engine::Group::create();
    panels_ = engine::Group::create();
    // On a repeated create the old link is cleaned before its replacement is made for the new
    // panel group.
    if (info_) info_->clean();
    info_ = makeShopInfoLink(look_.shop, panels_);

    background_ = shopDrawing::background(*group_, look_.background);
    swipe_ = Swipe::decorate(background_);
    setSwipeTargets(*swipe_);
    // The callbacks hold the scene weakly: the scene owns the swipe and the button, so a strong
    // pointer in their callbacks would keep the scene alive through its own members.
    const std::weak_ptr<ShopScene> weak = weak_from_this();
    swipe_->held = [weak] {
        const auto self = weak.lock();
        return self && self->conversationShown_;
    };

    buildHeader(look_);
    buildItems(look_);
    registerTargets();
    group_->insert(panels_);
    info_->attachOverlay(*group_);
    entered();
    return group_;
}

void ShopScene::buildHeader(const Look& look) {
    const float left = static_cast<float>(VELMAR.x) + 10;
    const float right = static_cast<float>(VELMAR.x + VELMAR.width) - 10;
    const float top = static_cast<float>(VELMAR.y) + 8;
    shopDrawing::text(*group_, VELMAR.l(look.titleLine1), 24, left, top, engine::ReferencePoint::TopLeft);
    shopDrawing::text(*group_, VELMAR.l(look.titleLine2), 14, left, top + 30, engine::ReferencePoint::TopLeft);
    shopDrawing::text(*group_, VELMAR.l("gold"), 14, right, top, engine::ReferencePoint::TopRight);
    gold_ = shopDrawing::text(*group_, std::to_string(stats.money), 18, right, top + 20, engine::ReferencePoint::TopRight);

    GameButtonParams button;
    button.image = "blank_popup_continue.jpg";
    button.label = "nextEnemies";
    button.translate = true;
    button.scaleTextX = button.scaleTextY = 0.6f;
    const std::weak_ptr<ShopScene> weak = weak_from_this();
    button.callback = [weak] {
        if (const auto self = weak.lock(); self && self->info_) self->info_->showOverlay();
    };
    nextEnemies_ = VELMAR.gameButton.withBmpFont(button);
    nextEnemies_->x = left + 50;
    nextEnemies_->y = top + 72;
    group_->insert(nextEnemies_);
}

void ShopScene::buildItems(const Look& look) {
    for (const auto& kind : look.kinds) {
        Item item;
        item.key = kind.key;
        item.icon = VELMAR.img(kind.icon);
        item.icon->xScale = item.icon->yScale = kind.scale;
        item.icon->x = kind.x;
        item.icon->y = kind.y;
        group_->insert(item.icon);
        // The caption's distance grows with the icon: at y 200 it stands at 156 for scale 1 and at
        // 178 for scale 0.5. The arrow's offset below is not scaled.
        item.caption = shopDrawing::text(*group_, caption(kind.key), 13, kind.x, kind.y - captionOffset * kind.scale,
                                         engine::ReferencePoint::Center);
        item.arrow = shopDrawing::effectSprite("up_arrow");
        if (item.arrow) {
            item.arrow->x = kind.x + arrowOffset;
            item.arrow->y = kind.y;
            if (dimmedAtBuild(kind.key)) item.arrow->alpha = dimmedAlpha;
            group_->insert(item.arrow);
        }
        items_.push_back(std::move(item));
    }
}

void ShopScene::registerTargets() {
    auto* touch = mediaPlatform().touch;
    if (!touch) return;
    const std::weak_ptr<ShopScene> weak = weak_from_this();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        // The handlers carry an index and not an Item pointer, so items_ must keep its order and
        // size while they are registered.
        const auto handler = [weak](std::size_t target) {
            return [weak, target](const engine::TouchEvent& event) {
                const auto self = weak.lock();
                return self && self->targetTouch(target, event);
            };
        };
        touch->registerTouch(items_[i].icon, handler(2 * i));
        if (items_[i].arrow) touch->registerTouch(items_[i].arrow, handler(2 * i + 1));
    }
}

// Answers whether the touch was consumed. A tap needs Began and Ended on the same target from the
// same touch; target 3, for example, decodes to item 1 and, being odd, to its arrow.
bool ShopScene::targetTouch(std::size_t target, const engine::TouchEvent& event) {
    if (conversationShown_) return true;
    switch (event.phase) {
    case engine::TouchPhase::Began:
        // A later Began replaces the mark, so with two fingers down only the one that landed last
        // can complete a tap.
        pending_ = PendingTap{target, event.id, event.xStart, event.yStart};
        return true;
    case engine::TouchPhase::Ended: {
        // Began elsewhere: no tap, and the touch may still end a swipe.
        if (!pending_ || pending_->target != target || !pending_->ownedBy(event)) return false;
        // The mark is dropped before the tap acts, so one touch cannot buy twice.
        pending_.reset();
        auto& item = items_[target / 2];
        if (target % 2 == 0) iconTapped(item);
        else arrowTapped(item);
        return true;
    }
    case engine::TouchPhase::Cancelled:
        // Only the touch that set the mark may clear it; another finger's cancel leaves the
        // pending tap alone.
        if (pending_ && pending_->ownedBy(event)) pending_.reset();
        return true;
    case engine::TouchPhase::Moved:
        return true;
    }
    return true;
}

// Makes item the single chosen one. The sound depends on the old isChosen, so it must come before
// the loop, which clears that flag on every item including this one; the flag is therefore set
// again at the end.
void ShopScene::selectArrow(Item& item) {
    if (!item.isChosen) VELMAR.sound("tap");
    for (auto& other : items_) {
        if (other.arrow) {
            other.arrow->pause();
            other.arrow->setFrame(1);
        }
        other.isChosen = false;
    }
    if (item.arrow) item.arrow->play();
    item.isChosen = true;
}

// An icon only selects and never buys. Its panel request is unforced, which SkillInfoShow::show
// takes as a toggle: a second request for the open kind closes the panel.
void ShopScene::iconTapped(Item& item) {
    showSkillInfo(false, item.key, false);
    selectArrow(item);
}

// The first tap chooses the arrow and the next one buys. The panel is requested after buyLevel so
// that its text and price are read from the state the purchase left, and it is forced so that it
// refreshes instead of toggling shut.
void ShopScene::arrowTapped(Item& item) {
    bool noGold = false;
    if (!item.isChosen) {
        selectArrow(item);
    } else {
        noGold = buyLevel(item);
    }
    showSkillInfo(noGold, item.key, true);
}

void ShopScene::showSkillInfo(bool noGold, std::string_view key, bool forced) {
    const auto text = panelText(key, noGold);
    ShopPanelRequest request;
    request.kind = std::string(key);
    request.forced = forced;
    request.max = text.max;
    request.price = text.price;
    request.text = text.text;
    request.top = look_.panelTop;
    request.rightInset = look_.panelInset;
    if (info_) info_->showSkillInfo(request);
}

void ShopScene::fadeArrow(Item& item) {
    if (!item.arrow) return;
    TransitionParams fade;
    fade.time = arrowFadeMs;
    fade.alpha = dimmedAlpha;
    tnt.newTransition(item.arrow, fade, std::string("fade_out"));
}

void ShopScene::updateGold() {
    if (gold_) gold_->setText(std::to_string(stats.money));
}

// A null or empty conversation returns at once, without setting the flag and without a call to
// conversationEnded.
void ShopScene::displayStory(const ConversationPtr& conversation) {
    if (!conversation || conversation->scene.empty()) return;
    conversationShown_ = true;
    const std::weak_ptr<ShopScene> weak = weak_from_this();
    const auto layer = group_;
    ConversationPlayback playback;
    playback.layer = group_;
    playback.conversation = conversation;
    // The group identifies one build of the scene. After a new create, group_ differs from the
    // captured layer, so callbacks of an earlier build's conversation no longer count as current.
    const auto current = [weak, layer] {
        const auto self = weak.lock();
        return self && self->group_ == layer && self->conversationShown_;
    };
    playback.stillPlaying = current;
    playback.done = [weak, current] {
        // A conversation cut short by leaving the scene ends without its effects.
        if (!current()) return;
        const auto self = weak.lock();
        // Cleared before the hook runs, so that conversationEnded may itself start another
        // conversation through displayStory.
        self->conversationShown_ = false;
        self->conversationEnded();
    };
    playConversation(std::move(playback));
}

// Takes the scene out of use, though group_ stays set. Members that may not exist yet are tested
// first.
void ShopScene::clean() {
    if (info_) info_->clean();
    if (game) {
        if (game->spellInfoTransition) {
            game->spellInfoTransition->cancel();
            game->spellInfoTransition.reset();
        }
        game->shopInfoOpened = false;
        game->spellInfoReady = false;
    }
    if (auto* touch = mediaPlatform().touch) {
        // The handlers must go while items_ still holds the icons and arrows they were registered
        // on.
        for (const auto& item : items_) {
            touch->unregisterTouch(*item.icon);
            if (item.arrow) touch->unregisterTouch(*item.arrow);
        }
    }
    if (swipe_) swipe_->undecorate();
    // With the flag off, a conversation still playing stops counting as current, so its done
    // callback skips conversationEnded.
    conversationShown_ = false;
    // The storyline panel is shared, so it is removed only when it hangs in this scene's group.
    if (const auto panel = currentStorylinePanel(); panel && group_ && panel->parent() == group_) panel->remove();
    items_.clear();
    pending_.reset();
    swipe_.reset();
}

} // namespace velmar
