/*
 * Builds the end screen of a single-player game in one create call and then runs on callbacks.
 * Both pages sit in one group at alpha 0 until reveal, which a timer, a touch on the background or
 * the end of the achievement cards brings about. The local score is ranked against the history
 * before it is saved there, while the online list is drawn whenever its reply comes. Callbacks
 * hold the scene weakly, and the flags for revealed, cards showing, posting and removed decide
 * which of them may still act.
 */
#include "game/scenes/gameOverScene.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/foundation/alphabet.hpp"
#include "game/foundation/gameButton.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/imageWithText.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/popupTrovana.hpp"
#include "game/foundation/saveGame.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"
#include "game/scenes/flowKit.hpp"
#include "game/scenes/statisticsPage.hpp"

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/sprite.hpp"
#include "engine/input/touch.hpp"
#include "engine/ui/scrollView.hpp"

#include <limits>

namespace velmar {
namespace {

constexpr float contentWidth = 660;
constexpr float rowStep = 18;
// Tolerance for updateScrollLocks: a position within one unit of an edge counts as being at it.
constexpr float edgeSlack = 1;

float W() { return static_cast<float>(VELMAR.width); }
float H() { return static_cast<float>(VELMAR.height); }

// Page coordinates: the score page's centre line and the list's first row.
float mid() { return W() / 2; }
// Ranks, local rows and online rows all start here and advance by rowStep, which keeps the columns
// level: rank 10 stands at 178 + 9 * 18 = 340.
constexpr float listTop = 178;

ScoreService gameScoreService() {
    return {[](long long score, const std::string& name, ScoreListener listener) {
                scoreoidSave(score, name, std::move(listener));
            },
            [](ScoreListener listener, int limit) { scoreoidGetScores(std::move(listener), limit); }};
}

std::shared_ptr<engine::DisplayObject> winged(const char* image, const char* key) {
    return VELMAR.imageWithText.withBmpFont(
        ImageWithTextBmpParams{.image = image, .label = key, .translate = true, .scaleX = 0.6f, .scaleY = 0.6f});
}

// Draws nothing without a controller, a "gold_arrow" record or an animator, so the pages can be
// built without them.
void goldArrow(engine::Group& page, float x, float y, float rotation) {
    const RecordPtr record = game ? findRecord(game->otherAnimations, "gold_arrow") : nullptr;
    const auto animator = mediaPlatform().animator;
    if (!record || !animator) return;
    auto arrow = engine::Sprite::create(animator, record->imageSheet, record->sequenceData);
    arrow->name = "gold_arrow";
    arrow->x = x;
    arrow->y = y;
    arrow->rotation = rotation;
    page.insert(arrow);
    arrow->play();
}

} // namespace

GameOverScene::GameOverScene(ScoreService service) : service_(std::move(service)) {
    // A service that lacks either function is replaced as a whole, so a given save is never paired
    // with the default getScores, or the reverse.
    if (!service_.save || !service_.getScores) service_ = gameScoreService();
}

// If LEVELS held 12 entries, level 13 with lives left would be a win; level 13 without lives, or
// any other level, is a defeat.
bool GameOverScene::isWon() { return stats.level == LEVELS.size() + 1 && stats.lifes != 0; }

std::shared_ptr<engine::Group> GameOverScene::create(const std::any&) {
    ++entry_;
    // Clears what an earlier create on the same object left. A removed_ still true would make the
    // list reply, sharing and the exit buttons do nothing. listGeneration_ keeps counting instead,
    // so a reply to a request from the earlier entry is still recognised as old.
    removed_ = revealed_ = cardsShowing_ = posting_ = false;
    onlineRows_.clear();
    exitButtons_.clear();
    cardsLayer_.reset();
    revealTimer_.reset();
    if (game) game->loadedScene = "gameOverScene";
    if (!options.db) options.db = openBox("options");
    won_ = isWon();
    music_.reset();
    if (const auto play = VELMAR.music(won_ ? "win" : "single_game_over", flow::loopingMusic())) music_ = play->channel;
    // Stands before buildPages, which reads the statistics figures just once, while it makes their
    // page.
    statistics.copyToGlobal(true);
    group_ = engine::Group::create();
    group_->name = "gameOverScene";
    buildPages();
    // Comes last because reveal needs hidden_ and both exit buttons, which buildPages makes, even
    // if the cards end at once.
    arrangeReveal();
    return group_;
}

// ---- the pages ----

void GameOverScene::buildPages() {
    // Without a battle runtime the same content goes into a plain group at the same place, which
    // does not scroll.
    auto* runtime = battleRuntime();
    std::shared_ptr<engine::Group> content;
    if (runtime) {
        engine::ui::ScrollViewSettings settings;
        settings.width = W();
        settings.height = H();
        settings.scrollWidth = contentWidth;
        // Vertical movement starts locked on the score page; updateScrollLocks opens it at the
        // right edge.
        settings.verticalScrollDisabled = true;
        // The scene owns the view and the view's settings hold this listener, so a shared pointer
        // here could keep both alive in a cycle.
        const std::weak_ptr<GameOverScene> weak = weak_from_this();
        settings.listener = [weak](const engine::ui::ScrollEvent&) {
            if (auto self = weak.lock()) self->updateScrollLocks();
        };
        view_ = engine::ui::ScrollView::create({runtime->touch(), runtime->frameHooks(), runtime->clock()}, settings);
        view_->name = "gameOverPages";
        view_->x = static_cast<float>(VELMAR.x);
        view_->y = static_cast<float>(VELMAR.y);
        group_->insert(view_);
        content = view_->content();
    } else {
        content = engine::Group::create();
        content->x = static_cast<float>(VELMAR.x);
        content->y = static_cast<float>(VELMAR.y);
        group_->insert(content);
    }
    auto picture = VELMAR.img(won_ ? "background_end_screen_win.jpg" : "background_end_screen_loose.jpg", 660, 570);
    picture->x = contentWidth / 2;
    picture->y = H() / 2;
    content->insert(picture);
    background_ = picture;
    auto dim = engine::Rectangle::create(contentWidth, 570);
    dim->setFillColor(0, 0, 0);
    dim->alpha = 100.0f / 255.0f;
    dim->x = contentWidth / 2;
    dim->y = H() / 2;
    content->insert(dim);
    if (auto* touch = mediaPlatform().touch) {
        const std::weak_ptr<GameOverScene> weak = weak_from_this();
        // Only the end of a touch asks for the reveal; the other phases are merely answered with
        // true. The registration lasts until reveal removes it.
        touch->registerTouch(picture, [weak](const engine::TouchEvent& event) {
            if (event.phase == engine::TouchPhase::Ended) {
                if (auto self = weak.lock()) self->backgroundTouched();
            }
            return true;
        });
    }

    // One alpha on the group hides and fades everything in it. Online rows that arrive before the
    // reveal are inserted here too and stay invisible with the rest.
    hidden_ = engine::Group::create();
    hidden_->name = "gameOverContent";
    hidden_->alpha = 0;
    content->insert(hidden_);
    buildScorePage(*hidden_);
    auto statisticsPage = statisticsPage::create(readStatisticsFigures(), W());
    // At a screen width of 320 this page's origin is x 352 and its arrow stands at 372, while the
    // score page's arrow stands at 300.
    statisticsPage->x = 1.1f * W();
    hidden_->insert(statisticsPage);
    // Each arrow points at the other page (the sheet's arrow points left): one beside the share button,
    // one beside the statistics page's title, where no row stands.
    goldArrow(*hidden_, W() - 20, 105, 180);
    goldArrow(*hidden_, 1.1f * W() + 20, statisticsPage::titleY, 0);

    // The exit and load buttons, which stay dead until the reveal.
    for (const auto& [key, x] : {std::pair{"exitGame", 50.0f}, std::pair{"loadGameHeader", W() - 50}}) {
        auto made = flow::button(*hidden_, "blank_button.jpg", key, 1, x, H() - 25, nullptr);
        made->xScale = made->yScale = 0.5f;
        // The order matters: reveal gives element 0 the plain exit and element 1 the way to the
        // load screen.
        exitButtons_.push_back(made);
    }
}

void GameOverScene::buildScorePage(engine::Group& page) {
    auto banner = engine::Group::create();
    banner->x = mid();
    banner->y = 50;
    flow::frame(*banner, "blank_game_paused.jpg", 0, 0);
    banner->insert(flow::bitmapText(VELMAR.l("gameOver_1"), 0, -12, 0.8f));
    banner->insert(flow::bitmapText(VELMAR.l("gameOver_2"), 0, 12, 0.8f));
    page.insert(banner);

    const std::weak_ptr<GameOverScene> weak = weak_from_this();
    shareButton_ = flow::button(page, "blank_button.jpg", "share", 0.8f, mid(), 105, [weak] {
        if (auto self = weak.lock()) self->share();
    });
    shareButton_->xScale = shareButton_->yScale = 0.65f;

    // The middle of the ten rows: 178 + 4.5 * 18 = 259, halfway between rank 1 at 178 and rank 10
    // at 340.
    const float panelY = listTop + 4.5f * rowStep;
    // A side panel's centre lies 13.5 + 73.5 = 87 from the centre line, half the middle panel's
    // width plus half its own, so the three pictures meet without overlapping.
    for (const auto& [file, w, h, x] : {std::tuple{"game_over_panel_side.jpg", 147.0f, 217.0f, mid() - 13.5f - 73.5f},
                                        std::tuple{"game_over_panel_mid.jpg", 27.0f, 204.0f, mid()},
                                        std::tuple{"game_over_panel_side.jpg", 147.0f, 217.0f, mid() + 13.5f + 73.5f}}) {
        flow::picture(page, file, w, h, x, panelY)->alpha = 0.7f;
    }
    flow::text(page, {VELMAR.l("gameOver1"), flow::titleFont, 16, flow::white, mid() - 80, listTop - 32});
    flow::text(page, {VELMAR.l("gameOver1_1"), flow::titleFont, 16, flow::white, mid() + 80, listTop - 32});
    status_ = flow::text(page, {VELMAR.l("gameOver3"), flow::rowFont, 11, flow::white, mid() + 80, listTop - 14});
    status_->name = "onlineStatus";
    for (int rank = 1; rank <= static_cast<int>(topTenSize); ++rank) {
        flow::text(page, {std::to_string(rank), flow::rowFont, 12, flow::white, mid(),
                          listTop + static_cast<float>(rank - 1) * rowStep});
    }
    drawLocalList(page);
    // Follows the creation of status_, because the reply handler writes to that text and the reply
    // may come at any time from here on.
    requestOnlineList();
}

void GameOverScene::drawLocalList(engine::Group& page) {
    const auto history = scores::load();
    // Ranks this score against the history as it was before this game. Saving first would put the
    // score into the history as well, and it could then be listed twice.
    const auto rows = localTopTen(static_cast<double>(stats.score), history);
    scores::save(static_cast<double>(stats.score));
    float y = listTop;
    for (const auto& row : rows) {
        const auto color = row.thisGame ? flow::yellow : flow::white;
        auto score = flow::text(page, {flow::numberText(row.score), flow::rowFont, 12, color, mid() - 20, y,
                                       engine::ReferencePoint::CenterRight});
        score->name = row.thisGame ? "localScoreThisGame" : "localScore";
        const auto date = row.thisGame ? VELMAR.l("gameOver2") : flow::localTime(VELMAR.l("shortDateString"), row.time);
        flow::text(page, {date, flow::rowFont, 10, color, mid() - 150, y, engine::ReferencePoint::CenterLeft})->name =
            "localDate";
        y += rowStep;
    }
}

void GameOverScene::requestOnlineList() {
    // The first request of a new scene is number 1 and the one after an accepted post is number 2.
    // If reply 1 comes in after that, 1 no longer equals listGeneration_ and the reply is dropped
    // instead of being drawn over the newer list.
    const unsigned generation = ++listGeneration_;
    const std::weak_ptr<GameOverScene> weak = weak_from_this();
    service_.getScores(
        [weak, generation](const ScoreReply& reply) {
            if (auto self = weak.lock()) self->onlineListArrived(reply, generation);
        },
        static_cast<int>(topTenSize));
}

void GameOverScene::onlineListArrived(const ScoreReply& reply, unsigned generation) {
    if (removed_ || generation != listGeneration_ || !hidden_) return;
    // The request asks for the top ten; whatever rows the reply holds are drawn.
    const auto list = readScoreList(reply, std::numeric_limits<std::size_t>::max());
    // An error reply and an unreadable one both end in the message on screen; only the unreadable
    // one is logged here. No new request follows by itself.
    if (!list) {
        if (!reply.isError) log.error("Game over: the online list reply could not be read");
        status_->setText("Network error!");
        return;
    }
    status_->setText("");
    const auto rows = markOnlineRows(*list, static_cast<double>(stats.score), game ? game->username : std::nullopt);
    float y = listTop;
    for (const auto& row : rows) {
        const auto color = row.own ? flow::yellow : flow::white;
        auto score = flow::text(*hidden_, {flow::numberText(row.score), flow::rowFont, 12, color, mid() + 20, y,
                                           engine::ReferencePoint::CenterLeft});
        score->name = row.own ? "onlineScoreOwn" : "onlineScore";
        auto name = flow::text(*hidden_, {row.own ? VELMAR.l("gameOver4") : row.name, flow::rowFont, 10, color,
                                          mid() + 75, y, engine::ReferencePoint::CenterLeft});
        name->name = "onlineName";
        // Kept so that posted can take these rows away before the refreshed list is drawn in their
        // place.
        onlineRows_.push_back(score);
        onlineRows_.push_back(name);
        y += rowStep;
    }
}

void GameOverScene::updateScrollLocks() {
    if (!view_) return;
    const auto at = view_->contentPosition();
    const auto lowest = view_->minPosition();
    const bool atRight = at.x <= lowest.x + edgeSlack;
    const bool atTop = at.y >= -edgeSlack;
    view_->setVerticalScrollDisabled(!atRight);
    view_->setHorizontalScrollDisabled(atRight && !atTop);
}

// ---- the reveal ----

void GameOverScene::arrangeReveal() {
    const std::weak_ptr<GameOverScene> weak = weak_from_this();
    // Cards are shown only after a defeat with achievements to show, and their end then brings the
    // reveal. In every other case the timer does.
    if (!won_ && game && !game->achievements.empty()) {
        cardsLayer_ = engine::Group::create();
        cardsLayer_->name = "gameOverCards";
        group_->insert(cardsLayer_);
        game->interfaceGroup = cardsLayer_;
        // Set before the call, so that an end callback which comes at once clears it for good.
        cardsShowing_ = true;
        game->showAchievementsCards([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->cardsShowing_ = false;
            self->reveal();
        });
        return;
    }
    revealTimer_ = tnt.newTimer(revealDelayMs, [weak] {
        if (auto self = weak.lock()) self->reveal();
    });
}

void GameOverScene::backgroundTouched() {
    // A card and its timer are live while the cards show: the reveal waits for their end.
    if (revealed_ || cardsShowing_) return;
    // Stops the pending timer, since the touch now does its work.
    if (revealTimer_) revealTimer_->cancel();
    reveal();
}

void GameOverScene::reveal() {
    // Acts once per create, whichever trigger comes first. A later trigger finds revealed_ set and
    // changes nothing.
    if (revealed_ || !hidden_) return;
    revealed_ = true;
    revealTimer_.reset();
    tnt.newTransition(hidden_, flow::alphaTo(1, revealFadeMs));
    if (auto* touch = mediaPlatform().touch; touch && background_) touch->unregisterTouch(*background_);
    if (cardsLayer_) {
        cardsLayer_->removeSelf();
        cardsLayer_.reset();
    }
    const std::weak_ptr<GameOverScene> weak = weak_from_this();
    // The exit buttons come alive as the fade begins, so they can be pressed before the pages are
    // fully visible. No action means a plain exit; the other button names the load screen.
    exitButtons_[0]->callback = [weak] {
        if (auto self = weak.lock()) self->leave(std::nullopt);
    };
    exitButtons_[1]->callback = [weak] {
        if (auto self = weak.lock()) self->leave(std::string(exitLoadGameOverScene));
    };
}

// ---- sharing the score ----

void GameOverScene::share() {
    // The share button has its callback from the start, even while it is invisible, so this check
    // is what keeps it without effect before the reveal.
    if (!revealed_ || posting_ || removed_) return;
    const std::weak_ptr<GameOverScene> weak = weak_from_this();
    popup_trovana::TwoButtonsPopupParams notice;
    notice.but1 = winged("button_left_winged.png", "ok");
    notice.but1->name = "shareNoticeOk";
    notice.but2 = winged("button_right_winged.png", "cancel");
    notice.but2->name = "shareNoticeCancel";
    // Only the first button gets a callback: cancelling leaves the score unposted and the scene
    // unchanged.
    notice.callback.one = [weak] {
        if (auto self = weak.lock()) self->openNameBox();
    };
    notice.desc = VELMAR.l("removeSavegameNotice");
    notice.color = flow::white;
    popup_trovana::twoButtonsPopup(std::move(notice));
}

void GameOverScene::openNameBox() {
    const std::weak_ptr<GameOverScene> weak = weak_from_this();
    popup_trovana::InputBoxPopupParams box;
    box.desc = VELMAR.l("enterYourName") + ":";
    if (game && game->username) box.text = *game->username;
    box.limit = nameLimit;
    box.callback = [weak](const std::string& typed) {
        if (auto self = weak.lock()) self->submitName(typed);
    };
    popup_trovana::inputBoxPopup(std::move(box));
}

void GameOverScene::submitName(const std::string& typed) {
    // Checked again here because the notice and the name box were open since share made the same
    // check, and a post may have begun or the scene been left.
    if (posting_ || removed_) return;
    // The box has the same limit, but this cut is what bounds the name that is both sent and
    // stored. A name left empty sends nothing.
    const auto name = popup_trovana::cutToLimit(typed, nameLimit);
    if (name.empty()) {
        flow::say(VELMAR.l("noUsernameSubmited"));
        return;
    }
    // Stays set until the reply: it bars a second post and also keeps leave from acting.
    posting_ = true;
    auto loading = popup_trovana::loadingPopup("Loading");
    const std::weak_ptr<GameOverScene> weak = weak_from_this();
    // The listener holds the loading popup itself, so the popup closes even when the scene is gone
    // by the time the reply comes.
    service_.save(stats.score, name, [weak, loading, name](const ScoreReply& reply) {
        loading->close();
        if (auto self = weak.lock()) self->posted(reply, name);
    });
}

void GameOverScene::posted(const ScoreReply& reply, const std::string& name) {
    // Cleared ahead of every return, so that after a failed or refused post the player can try
    // again or leave.
    posting_ = false;
    if (removed_) return;
    const auto result = readScorePostReply(reply);
    switch (result.outcome) {
    case ScorePostOutcome::Failed:
        if (!reply.isError) log.error("Game over: the score service's reply to the post could not be read");
        flow::say(VELMAR.l("networkErrorGameOver"));
        return;
    case ScorePostOutcome::Refused:
        flow::say(result.text);
        return;
    case ScorePostOutcome::Accepted:
        break;
    }
    // Reached only by an accepted post. A failure or refusal has returned above, with the stored
    // name, the share button, the saved game and the list untouched.
    storeName(name);
    flow::say(result.text);
    // Without the button the same score cannot be posted a second time from this scene.
    if (shareButton_) {
        shareButton_->callback = nullptr;
        shareButton_->removeSelf();
        shareButton_.reset();
    }
    if (game) saveGame::reset(game->session);
    for (const auto& row : onlineRows_) row->removeSelf();
    onlineRows_.clear();
    status_->setText(VELMAR.l("gameOver3"));
    // The new request also outdates an earlier one still on its way, so its rows cannot mix with
    // these.
    requestOnlineList();
}

void GameOverScene::storeName(const std::string& name) {
    auto box = options.db ? options.db : openBox("options");
    const bool remembered = game && game->username && !game->username->empty();
    // Something already stored is overwritten only if the game carries a non-empty name. With
    // "Ann" in the game and "Bob" typed, "Bob" is stored. If the game has no name but the box
    // holds a value, for example one that storedUsername rejected as not being a text, the box
    // stays as it is.
    if (!remembered && box->retrieve("username")) return;
    box->store("username", name);
    if (!box->save()) log.error("Game over: the name could not be stored");
}

// ---- leaving ----

void GameOverScene::leave(std::optional<std::string> action) {
    // Leaving works once and not while a post awaits its reply. Setting removed_ also makes a list
    // reply that comes later return early.
    if (removed_ || posting_) return;
    removed_ = true;
    if (game) game->loadedScene.reset();
    if (music_) {
        if (auto* audio = mediaPlatform().audio) audio->fadeOut(*music_, musicFadeMs);
        music_.reset();
    }
    if (game) {
        // The controller carries out the exit and any action. Without one the scene goes straight
        // to the main menu, and the action is dropped.
        game->exitGame(false, std::move(action));
    } else if (auto* scenes = battleScenes()) {
        scenes->gotoScene("mainMenuScene", "fade");
    }
}

} // namespace velmar
