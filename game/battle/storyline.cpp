/*
 * Plays conversations as a panel that slides up from the bottom edge, pages through one entry's
 * sentences on taps and slides out again. The order is create, setEntry, insertion into a layer,
 * then init, whose slide ends in the first show(). Running out of pages and skipping both lead
 * through slideOut to remove(), which calls fnc; playNext uses that callback to build the panel of
 * the next entry. Touch and transition callbacks hold the panel weakly, so they do nothing once it
 * is destroyed.
 */
#include "game/battle/storyline.hpp"

#include "game/battle/gameController.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/popupTrovana.hpp"
#include "game/foundation/texts.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/touch.hpp"

namespace velmar {
namespace {

constexpr std::uint8_t panelAlpha = 190;
constexpr float tabWidth = 40;
constexpr float tabHeight = 20;
constexpr float pageFontSize = 12;
constexpr float pageBoxHeight = 160;
constexpr double slideInMs = 100;
constexpr double resizeMs = 100;
constexpr double fadeInMs = 500;
constexpr double slideOutMs = 50;

// Weak, so remembering the latest panel does not keep it alive; currentStorylinePanel then returns
// null.
std::weak_ptr<StorylinePanel> current;

std::shared_ptr<engine::Rectangle> blackBox(float width, float height) {
    auto box = engine::Rectangle::create(width, height);
    box->setReferencePoint(engine::ReferencePoint::TopLeft);
    box->setFillColor(0, 0, 0, panelAlpha);
    return box;
}

// The resting y of the panel when `contentHeight` (avatar or page) must show above the bottom edge.
float restingY(float contentHeight) {
    // The avatar sits 6 units below the panel's top, so 12 leaves 6 units under it as well. With a
    // screen height of 320 and an avatar of 100, the panel rests at 208 and the avatar spans 214
    // to 314.
    return static_cast<float>(VELMAR.y + VELMAR.height - contentHeight - 12);
}

} // namespace

StorylinePanel::StorylinePanel(StorylineParams params) : force(params.force), fnc_(std::move(params.fnc)) {}

std::shared_ptr<StorylinePanel> StorylinePanel::create(StorylineParams params) {
    auto panel = std::make_shared<StorylinePanel>(std::move(params));
    panel->name = "storyline";
    panel->x = static_cast<float>(VELMAR.x);
    // Starts just below the bottom edge, out of sight until init slides it up.
    panel->y = static_cast<float>(VELMAR.y + VELMAR.height);

    // Covers the battlefield above the raised panel.
    auto catcher = engine::Rectangle::create(static_cast<float>(VELMAR.width),
                                             static_cast<float>(VELMAR.archersLineBottom));
    catcher->setReferencePoint(engine::ReferencePoint::TopLeft);
    catcher->x = static_cast<float>(VELMAR.x);
    // The position is relative to the panel, so the catcher lies above the panel's top edge and
    // moves along with it.
    catcher->y = static_cast<float>(VELMAR.y - VELMAR.archersLineBottom);
    catcher->setFillColor(0, 0, 0, 0);
    catcher->name = "storylineCatcher";
    panel->catcher_ = catcher;
    panel->insert(catcher);

    // Needs shared_from_this, which works only once a shared_ptr owns the panel, so it cannot move
    // into the constructor.
    panel->registerTouches();
    current = panel;
    return panel;
}

// Must run before init, which loads the avatar and places it by these fields.
void StorylinePanel::setEntry(const ConversationEntry& entry) {
    avatar = entry.avatar;
    avatarPosition = entry.avatarPosition;
    sentences = entry;
}

void StorylinePanel::registerTouches() {
    auto* touch = mediaPlatform().touch;
    if (!touch) return;
    const std::weak_ptr<StorylinePanel> weak = std::static_pointer_cast<StorylinePanel>(shared_from_this());
    touch->registerTouch(catcher_, [weak, touch](const engine::TouchEvent& event) {
        const auto panel = weak.lock();
        if (!panel) return false;
        // Focus sends the rest of this touch to the panel's own listener, so a tap on the
        // battlefield also turns the page when it ends.
        if (event.phase == engine::TouchPhase::Began) touch->setFocus(panel, event.id);
        return true;
    });
    touch->registerTouch(shared_from_this(), [weak](const engine::TouchEvent& event) {
        const auto panel = weak.lock();
        if (!panel) return false;
        // A tap during the fade-in or while the panel is leaving is swallowed without turning the
        // page.
        if (event.phase == engine::TouchPhase::Ended && panel->canBeChanged && !panel->removing) panel->show();
        return true;
    });
}

void StorylinePanel::unregisterTouches() {
    auto* touch = mediaPlatform().touch;
    if (!touch) return;
    touch->unregisterTouch(*this);
    if (catcher_) touch->unregisterTouch(*catcher_);
    if (skipTab_) touch->unregisterTouch(*skipTab_);
}

// Both sizes are 0 until init has loaded the image, so the layout sums work without an avatar.
float StorylinePanel::avatarWidth() const { return avatarImage_ ? avatarImage_->width() : 0.0f; }
float StorylinePanel::avatarHeight() const { return avatarImage_ ? avatarImage_->height() : 0.0f; }

void StorylinePanel::init() {
    insert(blackBox(static_cast<float>(VELMAR.width), static_cast<float>(VELMAR.height / 2)));
    // A forced entry gets no skip tab, so the player can leave it only by paging to the end.
    if (!force) drawSkipTab();

    avatarImage_ = VELMAR.img(avatar + ".jpg");
    avatarImage_->setReferencePoint(engine::ReferencePoint::TopLeft);
    avatarImage_->x = avatarPosition == "right" ? static_cast<float>(VELMAR.width) - avatarWidth() - 5 : 5.0f;
    avatarImage_->y = 6;
    insert(avatarImage_);

    TransitionParams slide;
    slide.time = slideInMs;
    slide.y = restingY(avatarHeight());
    const std::weak_ptr<StorylinePanel> weak = std::static_pointer_cast<StorylinePanel>(shared_from_this());
    // remove() does not cancel this slide by name, so its end may find a panel that is already
    // gone.
    slide.onComplete = [weak](engine::DisplayObject&) {
        if (const auto panel = weak.lock(); panel && !panel->gone_) panel->show();
    };
    tnt.newTransition(shared_from_this(), slide, std::string("moveIn"));
}

void StorylinePanel::drawSkipTab() {
    skipTab_ = blackBox(tabWidth, tabHeight);
    skipTab_->x = static_cast<float>(VELMAR.width) - tabWidth;
    // Negative, so the tab stands on the panel's top edge instead of covering the page.
    skipTab_->y = -tabHeight;
    skipTab_->name = "skipTab";
    insert(skipTab_);

    engine::TextParams label;
    label.text = VELMAR.l("skip");
    label.font = "Roboto-Regular";
    label.fontSize = 8;
    auto text = engine::Text::create(mediaAssets(), label);
    text->x = skipTab_->x + tabWidth / 2;
    text->y = skipTab_->y + tabHeight / 2;
    insert(text);

    auto* touch = mediaPlatform().touch;
    if (!touch) return;
    const std::weak_ptr<StorylinePanel> weak = std::static_pointer_cast<StorylinePanel>(shared_from_this());
    touch->registerTouch(skipTab_, [weak](const engine::TouchEvent& event) {
        const auto panel = weak.lock();
        if (!panel) return false;
        if (event.phase == engine::TouchPhase::Ended) panel->skipTapped();
        return true;
    });
}

void StorylinePanel::skipTapped() {
    if (gone_) return;
    // Touches end at once, so a second tap cannot turn a page or open another popup while the
    // notice or the slide is running.
    unregisterTouches();
    // softRemove clears and saves this option, so the notice comes up on the first skip and later
    // skips close the panel directly.
    if (!options.storyInfo) {
        softRemove();
        return;
    }
    popup_trovana::SimplePopupParams info;
    info.desc = VELMAR.l("storylineCloseInfo");
    info.multiline = true;
    info.fontSize = 8;
    info.coords.x = 10;
    const std::weak_ptr<StorylinePanel> weak = std::static_pointer_cast<StorylinePanel>(shared_from_this());
    info.callback = [weak](const std::shared_ptr<engine::DisplayObject>&) {
        if (const auto panel = weak.lock()) panel->softRemove();
    };
    popup_trovana::simplePopup(std::move(info));
}

void StorylinePanel::show() {
    if (gone_) return;
    canBeChanged = false;
    // The counter is one ahead of the page index. With two pages, the third call finds 3 > 2 and
    // slides out; an entry without pages closes at once.
    ++sentenceCounter;
    const auto& pages = sentences.pages(language);
    if (sentenceCounter > static_cast<int>(pages.size())) {
        removing = true;
        slideOut();
        return;
    }
    currentText = pages[static_cast<std::size_t>(sentenceCounter - 1)];
    if (txt) txt->removeSelf();

    engine::TextParams page;
    page.text = currentText;
    page.font = VELMAR.regularFont.value_or("");
    page.fontSize = pageFontSize;
    // The 15 units are three gaps of 5: between the screen edge and the avatar, between the avatar
    // and the text, and at the far edge. The sum is the same with the avatar on either side.
    page.width = static_cast<float>(VELMAR.width) - avatarWidth() - 15;
    page.height = pageBoxHeight;
    txt = engine::Text::create(mediaAssets(), page);
    txt->setReferencePoint(engine::ReferencePoint::TopLeft);
    txt->x = avatarPosition == "right" ? 5.0f : avatarImage_->x + avatarWidth() + 5;
    txt->y = 5;
    txt->alpha = 0;
    txt->name = "storylineText";
    insert(txt);

    // The page's own height (not the 160-unit box) decides whether the panel must rise.
    engine::TextParams measure = page;
    measure.width = 320 - avatarWidth() - 15;
    measure.height = 0;
    const float pageHeight = engine::Text::create(mediaAssets(), measure)->height();
    TransitionParams resize;
    resize.time = resizeMs;
    // The taller of page and avatar decides, so a short page never sinks the panel far enough to
    // cut off the avatar.
    resize.y = restingY(pageHeight > avatarHeight() ? pageHeight : avatarHeight());
    tnt.newTransition(shared_from_this(), resize, std::string("resize"));

    TransitionParams fade;
    fade.time = fadeInMs;
    fade.alpha = 1;
    const std::weak_ptr<StorylinePanel> weak = std::static_pointer_cast<StorylinePanel>(shared_from_this());
    // Taps count again only from here, so each page is fully visible before it can be turned.
    fade.onComplete = [weak](engine::DisplayObject&) {
        if (const auto panel = weak.lock()) panel->canBeChanged = true;
    };
    tnt.newTransition(txt, fade, std::string("showTextTransition"));
}

void StorylinePanel::slideOut() {
    TransitionParams out;
    out.time = slideOutMs;
    out.y = static_cast<float>(VELMAR.height);
    const std::weak_ptr<StorylinePanel> weak = std::static_pointer_cast<StorylinePanel>(shared_from_this());
    out.onComplete = [weak](engine::DisplayObject&) {
        if (const auto panel = weak.lock()) panel->remove();
    };
    // The handle is kept so that a skip during the slide can cancel it and start its own.
    transitionOut = tnt.newTransition(shared_from_this(), out, std::string("moveOut"));
}

void StorylinePanel::cancelOwnTransitions() {
    tnt.cancelAllTransitionsWithName("showTextTransition");
    if (transitionOut) {
        transitionOut->cancel();
        transitionOut.reset();
    }
}

void StorylinePanel::remove() {
    if (gone_) return;
    // Set before anything else, so a second remove() made from inside fnc returns at once and fnc
    // runs only once.
    gone_ = true;
    cancelOwnTransitions();
    unregisterTouches();
    // Kept alive through the call: fnc may drop the last outside reference.
    const auto self = std::static_pointer_cast<StorylinePanel>(shared_from_this());
    // Runs before removeSelf, so in a conversation the next panel is already on the layer when
    // this one leaves it.
    if (fnc_) fnc_(*self);
    removeSelf();
}

// The way out for a skip: besides closing the panel, it ends the tutorial of whichever shop screen
// is open and drops the level's current story text. The panel still leaves through slideOut, so
// fnc is called as after a normal ending.
void StorylinePanel::softRemove() {
    if (gone_) return;
    options.storyInfo = false;
    options.save("storyInfo");
    if (game) {
        if (game->inTheArmory) game->tutorialArmory = false;
        if (game->inTheMagicShop) game->tutorialMagicShop = false;
        if (game->inShopChoose) game->tutorialShopChoose = false;
        if (game->levelInstance) game->levelInstance->currentStoryText.reset();
    }
    cancelOwnTransitions();
    removing = true;
    slideOut();
}

std::shared_ptr<StorylinePanel> currentStorylinePanel() { return current.lock(); }

namespace {

// The state of one running conversation, shared by the callbacks of its panels. `next` counts the
// entries already started, and `finished` keeps `done` from being called twice.
struct Playback {
    ConversationPlayback params;
    std::size_t next = 0;
    bool finished = false;
};

void playNext(const std::shared_ptr<Playback>& playback) {
    auto& p = playback->params;
    // Asked only after the first entry, so the opening panel appears whatever stillPlaying says;
    // without that function the conversation runs to its end.
    const bool skipped = playback->next > 0 && p.stillPlaying && !p.stillPlaying();
    // A skip, a missing conversation, the end of the scene and a lost layer all finish the same
    // way, through `done`.
    if (skipped || !p.conversation || playback->next >= p.conversation->scene.size() || !p.layer ||
        p.layer->isRemoved()) {
        if (playback->finished) return;
        playback->finished = true;
        if (p.done) p.done();
        return;
    }
    // The increment makes `next` the entry's number counted from 1, so onTurn receives 1 for the
    // first entry.
    const auto& entry = p.conversation->scene[playback->next++];
    if (p.onTurn) p.onTurn(static_cast<int>(playback->next));
    StorylineParams params;
    // An entry's own `force` wins; the conversation's value is used only when the entry has none.
    params.force = entry.force.value_or(p.conversation->force);
    // Closing a panel, by paging or by skipping, comes back here for the next entry, so
    // stillPlaying is what stops the rest after a skip.
    params.fnc = [playback](StorylinePanel&) { playNext(playback); };
    auto panel = StorylinePanel::create(std::move(params));
    panel->setEntry(entry);
    // The layer takes hold of the panel here, before init starts the slide, because the panel's
    // own callbacks hold it only weakly.
    p.layer->insert(panel);
    panel->init();
}

} // namespace

void playConversation(ConversationPlayback playback) {
    playNext(std::make_shared<Playback>(Playback{std::move(playback)}));
}

} // namespace velmar
