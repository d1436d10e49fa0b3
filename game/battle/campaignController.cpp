/*
 * Runs a campaign play-through: pausing, the application's suspension and return, teardown, drops,
 * achievement cards and the Power Spell recovery. A suspension opens the pause screen, releases
 * the enemy sprites and covers the stage. The return normally goes through the resume scene and
 * ends in completeResume, which does not restart the battle but gives the pause screen its actions
 * back. suspensionHandled_ and resumeUnderWay_ keep repeated application events from doing this
 * work twice. Callbacks that may run later hold the controller weakly, and exitGame ends the
 * play-through.
 */
#include "game/battle/campaignController.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/money.hpp"
#include "game/battle/pauseScreen.hpp"
#include "game/battle/sceneParams.hpp"
#include "game/battle/statsPresets.hpp"
#include "game/content/animationsLoader.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/foundation/achievementCard.hpp"
#include "game/foundation/alphabet.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/image.hpp"
#include "engine/display/sprite.hpp"

#include <array>
#include <chrono>

namespace velmar {
namespace {

constexpr int lastLevel = 101;
constexpr double lastLevelRecoverMs = 15000;
constexpr double acquiredRecoverMs = 1;
constexpr double defaultRepairShare = 0.05;
constexpr double dropReach = 80;

long long epochSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<engine::Group> topStage() {
    if (auto* runtime = battleRuntime()) return runtime->stage();
    return mediaPlatform().stage;
}

} // namespace

// The application-event listeners hold the controller weakly, so a controller that is dropped
// without exitGame leaves only listeners that do nothing; the runtime may already be gone here.
CampaignController::~CampaignController() = default;

// ---- building ----

std::shared_ptr<GameController> makeCampaignController(std::optional<long long> session) {
    levelsLoader::run();
    auto controller = std::shared_ptr<CampaignController>(new CampaignController());
    controller->session = session.value_or(epochSeconds());
    if (options.tutorial) {
        controller->tutorialShopChoose = true;
        controller->tutorialArmory = true;
        controller->tutorialMagicShop = true;
    }
    // This has to wait until a shared pointer owns the controller: registerAppEvents calls
    // shared_from_this, which throws inside a constructor.
    controller->registerAppEvents();
    return controller;
}

namespace gameController {
std::shared_ptr<GameController> create(std::optional<long long> session) { return makeCampaignController(session); }
} // namespace gameController

void CampaignController::registerAppEvents() {
    const std::weak_ptr<CampaignController> weak = std::static_pointer_cast<CampaignController>(shared_from_this());
    appEvents_.listen(weak, &CampaignController::onSuspend, &CampaignController::onResume);
}

void CampaignController::unregisterAppEvents() {
    appEvents_.stop();
    auto* runtime = battleRuntime();
    // The popup watch goes together with the listeners. Otherwise a return still waiting for a
    // popup to close could open the resume scene after the play-through has ended.
    if (popupWatch_ && runtime) runtime->removePollHook(*popupWatch_);
    popupWatch_.reset();
}

// ---- pause and resume ----

void CampaignController::pause() {
    // Timers, transitions, particles and sound stop in any case, but the frame listener and the
    // actors are touched only when a level exists and no load is running. `paused` is set either
    // way, which makes pauseScreen refuse a second screen.
    tnt.pauseAllTimers();
    tnt.pauseAllTransitions();
    const auto& platform = battlePlatform();
    if (platform.particles) platform.particles->freeze();
    if (platform.audio) platform.audio->pauseAll();
    if (!isLoading && levelInstance) {
        levelInstance->removeEnterFrame();
        pauseActors();
    }
    paused = true;
}

void CampaignController::resume() {
    tnt.resumeAllTimers();
    tnt.resumeAllTransitions();
    const auto& platform = battlePlatform();
    if (platform.particles) platform.particles->wakeUp();
    if (platform.audio) platform.audio->resumeAll();
    if (!isLoading && levelInstance) {
        levelInstance->addEnterFrame();
        resumeActors();
    }
    paused = false;
}

// ---- the pause screen ----

bool CampaignController::pauseScreen(std::function<void()> onResume, std::optional<int> /*player*/) {
    // A refused call drops its onResume; the screen already open keeps the callback it was opened
    // with.
    if (paused || isLoading) return false;
    if (!interfaceGroup || interfaceGroup->isRemoved()) {
        log.error("Pause screen refused: no interface layer (levelInstance {}, inTheShop {}, isLoading {})",
                  levelInstance != nullptr, inTheShop, isLoading);
        return false;
    }
    pause();
    auto screen = PauseScreen::create();
    // attachCallbacks finds the screen through this weak pointer, so it is set first. The local
    // `screen` keeps the object alive until the layer has taken it.
    pauseScreen_ = screen;
    pauseOnResume_ = std::move(onResume);
    attachCallbacks();
    interfaceGroup->insert(screen);
    return true;
}

void CampaignController::attachCallbacks() {
    auto screen = pauseScreen_.lock();
    if (!screen || screen->isRemoved()) return;
    const std::weak_ptr<CampaignController> weak = std::static_pointer_cast<CampaignController>(shared_from_this());
    const std::weak_ptr<PauseScreen> weakScreen = screen;
    PauseScreen::Actions actions;
    // The three actions begin by detaching the callbacks, so that a second tap does not start the
    // same action again. Loading is the one that can be called off: its backCallback attaches them
    // again.
    actions.resumeGame = [weak, weakScreen] {
        auto self = weak.lock();
        auto screen = weakScreen.lock();
        if (!self || !screen) return;
        self->detachCallbacks();
        screen->unregisterBlocker();
        screen->removeSelf();
        // The caller's callback runs before resume(), so it still finds `paused` set and the
        // timers stopped.
        if (auto onResume = std::move(self->pauseOnResume_)) onResume();
        self->resume();
    };
    actions.exitGame = [weak, weakScreen] {
        auto self = weak.lock();
        auto screen = weakScreen.lock();
        if (!self || !screen) return;
        self->detachCallbacks();
        screen->unregisterBlocker();
        self->exitGame(true);
    };
    actions.loadGame = [weak, weakScreen] {
        auto self = weak.lock();
        if (!self) return;
        self->detachCallbacks();
        SaveSceneParams params;
        params.type = "load";
        params.isPopup = true;
        params.backCallback = [weak] {
            if (auto self = weak.lock()) self->attachCallbacks();
        };
        params.beforeLoad = [weak, weakScreen] {
            if (auto screen = weakScreen.lock()) screen->unregisterBlocker();
            // With this action exitGame tears the level down but goes to no scene, which leaves
            // the navigation to the load.
            if (auto self = weak.lock()) self->exitGame(true, std::string(exitLoadPauseMenu));
        };
        if (auto* scenes = battleScenes()) scenes->showPopup("saveGameScene", std::move(params));
    };
    screen->attach(actions);
}

void CampaignController::detachCallbacks() {
    auto screen = pauseScreen_.lock();
    if (!screen || screen->isRemoved()) return;
    screen->detach();
}

std::shared_ptr<PauseScreen> CampaignController::currentPauseScreen() const {
    auto screen = pauseScreen_.lock();
    return screen && !screen->isRemoved() ? screen : nullptr;
}

// ---- the application's suspend and return ----

void CampaignController::onSuspend() {
    // The shop and the game-over scene return before suspensionHandled_ is set, so unless an
    // earlier suspension is still pending, onResume has nothing to do there.
    if (inTheShop || loadedScene == "gameOverScene") return;
    pauseScreen();
    // pauseScreen does nothing if a pause screen is already open, but its actions must go in that
    // case too: the player must not resume before the return is complete. completeResume puts them
    // back.
    detachCallbacks();
    if (levelInstance) levelInstance->removeTouchesToFollow();
    // A second suspension before the first return has finished stops here, so the release below is
    // not repeated.
    if (suspensionHandled_) return;
    // During a load nothing is released, yet the suspension still counts as handled, so that
    // onResume goes on to completeResume.
    if (!isLoading) {
        if (auto* native = battlePlatform().native) {
            native->setIdleTimer(false);
            native->setActivityIndicator(true);
        }
        animationsLoader.clean();
        showSuspendCover();
        releaseEnemySprites();
        animations = nullptr;
    }
    suspensionHandled_ = true;
}

void CampaignController::showSuspendCover() {
    // One cover at a time: a second would overwrite the pointer to the first, and
    // removeSuspendCover could no longer take that one down.
    if (loadingWhileSuspended && !loadingWhileSuspended->isRemoved()) return;
    auto cover = engine::Group::create();
    cover->name = "loadingWhileSuspended";
    auto picture = VELMAR.img("blank_loading.jpg", 360, 570);
    picture->x = static_cast<float>(VELMAR.center.x);
    picture->y = static_cast<float>(VELMAR.center.y);
    cover->insert(picture);
    // Centred: the bitmap text's group has its origin in the middle of its glyphs.
    auto text = alphabet::newText({.text = VELMAR.l("loading")});
    text->name = "loadingWhileSuspendedText";
    text->x = static_cast<float>(VELMAR.center.x);
    text->y = static_cast<float>(VELMAR.center.y + 150);
    cover->insert(text);
    if (auto stage = topStage()) stage->insert(cover);
    loadingWhileSuspended = cover;
}

void CampaignController::releaseEnemySprites() {
    forEachActor(enemiesGroup, [](Actor& enemy) { enemy.removeAnimation(); });
}

void CampaignController::onResume() {
    if (!suspensionHandled_) return;
    // A return event that comes while another is under way only leaves a note in the flag.
    // completeResume clears resumeUnderWay_, so each path below has to end there.
    if (resumeUnderWay_) {
        resumeAfterPopupClosed = true;
        return;
    }
    resumeUnderWay_ = true;
    auto* scenes = battleScenes();
    const std::string popup = scenes ? scenes->currentPopupName() : std::string();
    log.info("Resume: open popup '{}', isLoading {}", popup, isLoading);
    const std::weak_ptr<CampaignController> weak = std::static_pointer_cast<CampaignController>(shared_from_this());
    auto completion = [weak] {
        if (auto self = weak.lock()) self->completeResume();
    };
    // The return depends on what is open. If the resume scene is already showing, it is given the
    // completion; with another popup and no load, the return waits for that popup to close; during
    // a load it completes at once. With nothing open the resume scene is shown, or, without a
    // scene manager, the return completes directly.
    if (!popup.empty() || isLoading) {
        resumeAfterPopupClosed = true;
        if (popup == "resumeScene") {
            callAfterResume = completion;
        } else if (!isLoading) {
            // Another popup (the save screen) is open: the released sheets are reloaded by the resume
            // screen once it closes, so no enemy is left without its sprite.
            removeSuspendCover();
            watchPopupClose(popup);
        } else {
            completeResume();
        }
        return;
    }
    if (scenes) {
        scenes->showPopup("resumeScene", {}, completion);
    } else {
        completeResume();
    }
}

void CampaignController::watchPopupClose(const std::string& popup) {
    auto* runtime = battleRuntime();
    if (!runtime) {
        // Without a runtime there is nothing to poll, so the return is completed now instead of
        // waiting forever.
        completeResume();
        return;
    }
    const std::weak_ptr<CampaignController> weak = std::static_pointer_cast<CampaignController>(shared_from_this());
    popupWatch_ = runtime->addPollHook([weak, popup] {
        auto self = weak.lock();
        auto* runtime = battleRuntime();
        // The hook waits for the name to change, not for it to become empty, because one popup can
        // follow another directly. From "saveGameScene" the name may go to "" or straight to
        // "resumeScene", and afterPopupClosed tells these cases apart.
        if (!self || !runtime || runtime->scenes().currentPopupName() == popup) return;
        // The hook takes itself off before it goes on, so afterPopupClosed runs once for each
        // watch.
        runtime->removePollHook(*self->popupWatch_);
        self->popupWatch_.reset();
        self->afterPopupClosed();
    });
}

void CampaignController::afterPopupClosed() {
    auto* scenes = battleScenes();
    const std::weak_ptr<CampaignController> weak = std::static_pointer_cast<CampaignController>(shared_from_this());
    if (!isLoading && scenes && scenes->currentPopupName() == "resumeScene") {
        // The closing popup opened the resume screen itself ("back" with a return pending): the
        // battle continues only once the sprites are back.
        callAfterResume = [weak] {
            if (auto self = weak.lock()) self->completeResume();
        };
        return;
    }
    if (isLoading || !scenes || !scenes->currentPopupName().empty()) {
        // A load took over (its loading screen reloads everything), or another popup followed.
        completeResume();
        return;
    }
    scenes->showPopup("resumeScene", {}, [weak] {
        if (auto self = weak.lock()) self->completeResume();
    });
}

void CampaignController::removeSuspendCover() {
    if (loadingWhileSuspended) loadingWhileSuspended->removeSelf();
    loadingWhileSuspended.reset();
}

void CampaignController::completeResume() {
    // Both flags are cleared first, so a suspension that arrives from here on is handled from the
    // start.
    suspensionHandled_ = false;
    resumeUnderWay_ = false;
    removeSuspendCover();
    auto* audio = battlePlatform().audio;
    if (inTheShop) {
        if (audio) audio->resumeAll();
    } else if (!isLoading) {
        // The battle is still paused behind its pause screen, so its sound is held until resume()
        // starts everything together. The shop branch above has no such screen to wait for and
        // lets the sound go on.
        if (audio) audio->pauseAll();
        const std::weak_ptr<CampaignController> weak =
            std::static_pointer_cast<CampaignController>(shared_from_this());
        auto attach = [weak] {
            if (auto self = weak.lock()) self->attachCallbacks();
        };
        // The gate answers false when it cannot take the continuation; then it is ours to run.
        if (!VELMAR.showEnemy || !VELMAR.showEnemy(attach)) attach();
    }
    if (auto* native = battlePlatform().native) {
        native->setActivityIndicator(false);
        native->setIdleTimer(true);
    }
}

// ---- ending the play-through ----

void CampaignController::exitGame(bool teardown, std::optional<std::string> action) {
    // The listeners go first, so that a suspension or return no longer acts on a controller being
    // torn down. Timers and transitions are cancelled before the level is cleaned up, so none of
    // them fires on actors that are gone.
    unregisterAppEvents();
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    tnt.cleanTimersAndTransitions();
    if (currentGesture) {
        auto gesture = std::move(currentGesture);
        gesture->remove();
    }
    if (teardown && levelInstance) {
        auto scene = levelInstance;
        if (scene->bgMusic) {
            if (auto* audio = battlePlatform().audio) {
                // A music's stream is freed once it has faded out: nothing to rewind.
                audio->fadeOut(*scene->bgMusic, 200);
            }
            scene->bgMusic.reset();
        }
        // levelInstance is reset only after the cleanup, so code called from cleanupLevel can
        // still reach the level through it. Without `teardown` the level and its music are left as
        // they are.
        scene->cleanupLevel();
        levelInstance.reset();
    }
    leavePlayThrough();

    auto* scenes = battleScenes();
    if (!scenes) return;
    // A missing action and one that matches none of the names below both end at the main menu.
    const std::string what = action.value_or("");
    if (what == exitLoadPauseMenu) return;
    if (what == exitLoadGameOverScene) {
        SaveSceneParams params;
        params.type = "load";
        params.previousScene = "mainMenuScene";
        params.isPopup = false;
        scenes->gotoScene("saveGameScene", "fade", std::move(params));
    } else if (what == exitPrologueFailed) {
        scenes->gotoScene("prologueFailedScene");
    } else {
        scenes->gotoScene("mainMenuScene", "fade");
    }
}

// Lets go of the spell buttons and cancels the timers and transitions. Unlike exitGame, it leaves
// the application listeners and the level alone and changes no scene.
void CampaignController::remove() {
    fireSpellButton.reset();
    iceSpellButton.reset();
    lightningSpellButton.reset();
    poisonSpellButton.reset();
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    tnt.cleanTimersAndTransitions();
}

void CampaignController::resetStats() { stats = prologueStats(); }
void CampaignController::resetStatsToZero() { stats = newGameStats(); }

// ---- drops ----

std::optional<DropKind> chooseDrop(const DropRequest& enemy, engine::Random& random) {
    // The draw stands before the summoner test, so a number is used up even for a summoner, which
    // drops money whatever the draw. The hammer test draws again. If the draws are uniform from 0
    // to 1 and the probabilities were 0.3 and 0.1, another enemy would drop money in 30 of 100
    // cases and reach the hammer conditions in 7, which is 0.7 times 0.1.
    if (random.real() < props.moneyProbability || enemy.summoner) return DropKind::Money;
    if (random.real() >= props.hammerProbability) return std::nullopt;
    if (stats.archer.defence.level <= 1) return std::nullopt;
    const auto row = currentSkill("defence");
    if (!row || !row->hp) return std::nullopt;
    // A hammer drops only for a wall that is damaged but still standing. With a row hp of 200, a
    // wall at 150 qualifies, while one at 200 or at 0 does not.
    if (stats.wallHp > 0 && stats.wallHp < *row->hp) return DropKind::Hammer;
    return std::nullopt;
}

std::shared_ptr<Drop> CampaignController::createMoney(const DropRequest& enemy) {
    const auto kind = chooseDrop(enemy, battleRandom());
    if (!kind) return nullptr;
    if (!collectablesGroup) {
        log.error("createMoney: no drops layer; the drop is not made");
        return nullptr;
    }
    const bool gold = *kind == DropKind::Money;
    const std::string what = gold ? "money" : "hammer";
    std::shared_ptr<engine::DisplayObject> picture;
    if (auto record = findRecord(otherAnimations, what); record && mediaPlatform().animator) {
        picture = engine::Sprite::create(mediaPlatform().animator, record->imageSheet, record->sequenceData);
    } else {
        log.error("createMoney: no '{}' animation; the drop is drawn empty", what);
        picture = engine::Group::create();
    }
    auto drop = money::decorate(picture, what);
    // The meaning of `value` depends on the kind: an amount of money, or a repair share that falls
    // back to 0.05 when the enemy names none. `points` is the enemy's money for both kinds.
    drop->value = gold ? static_cast<double>(enemy.money) : enemy.repair.value_or(defaultRepairShare);
    drop->points = enemy.money;
    drop->x = static_cast<float>(enemy.x);
    drop->y = static_cast<float>(enemy.y);
    drop->target = dropReach;
    drop->startX = enemy.x;
    drop->startY = enemy.y;
    // The limits lie 80 to either side of the enemy: for an enemy at x = 100 they are 180 and 20.
    drop->deltaRight = enemy.x + dropReach;
    drop->deltaLeft = enemy.x - dropReach;
    drop->player = enemy.player;
    collectablesGroup->insert(drop);
    return drop;
}

// ---- achievement cards ----

namespace {

// The state that the callbacks of one run of cards share. A card's callback owns the series, but
// the series holds the controller weakly, so a card on display does not keep the controller alive.
struct CardSeries {
    std::weak_ptr<GameController> controller;
    std::function<void()> callback;
};

// Works as a chain: the callback given to a card calls this again for the next one. currentCard
// counts from 1 and the list from 0, hence the index - 1 below. With two achievements the calls
// see 1, 2 and 3; the third finds no card left, resets the sound flag and runs the series'
// callback.
void showNextCard(const std::shared_ptr<CardSeries>& series) {
    auto controller = series->controller.lock();
    if (!controller) return;
    const int index = controller->currentCard.value_or(0) + 1;
    controller->currentCard = index;
    auto* touch = battleTouch();
    const bool canShow = touch && controller->interfaceGroup && !controller->interfaceGroup->isRemoved();
    if (index <= static_cast<int>(controller->achievements.size()) && canShow) {
        const auto& entry = controller->achievements[static_cast<std::size_t>(index - 1)];
        // The flag limits the sound to the first card of a series.
        if (!controller->achievementEarnedSound) {
            VELMAR.sound("achievement_earned");
            controller->achievementEarnedSound = true;
        }
        auto card = AchievementCard::create({entry.image, entry.title, [series] { showNextCard(series); }}, *touch);
        controller->interfaceGroup->insert(card);
        card->transitionIn();
        return;
    }
    // Cards are left over here only when they cannot be shown. The series then ends as if it were
    // finished, so the caller's callback still runs. With three achievements and an index of 2,
    // the log reports 3 - 1 = 2 cards.
    if (index <= static_cast<int>(controller->achievements.size())) {
        log.error("Achievement cards: no interface layer; {} card(s) not shown",
                  controller->achievements.size() - static_cast<std::size_t>(index - 1));
    }
    controller->achievementEarnedSound = false;
    if (series->callback) series->callback();
}

} // namespace

void CampaignController::showAchievementsCards(std::function<void()> callback) {
    // Starts at zero because showNextCard adds one before it uses the number.
    currentCard = 0;
    auto series = std::make_shared<CardSeries>();
    series->controller = shared_from_this();
    series->callback = std::move(callback);
    showNextCard(series);
}

// ---- the Power Spell recovery ----

void CampaignController::startAnimatingPowerSpell() {
    if (!powerSpellReady) return;
    if (stats.level != lastLevel) {
        const std::array<std::pair<int, std::shared_ptr<PowerSpellButton>>, 4> order{{
            {stats.magic.fire.level, fireSpellButton},
            {stats.magic.ice.level, iceSpellButton},
            {stats.magic.poison.level, poisonSpellButton},
            {stats.magic.lightning.level, lightningSpellButton},
        }};
        std::shared_ptr<PowerSpellButton> chosen;
        for (const auto& [level, button] : order) {
            // The first spell at the maximum level wins, in the order fire, ice, poison,
            // lightning: with ice and lightning both at the maximum, ice is animated.
            if (level == props.maxSpellLevel) {
                chosen = button;
                break;
            }
        }
        // When no spell qualifies, this stores a null button, which is why resetPowerSpellTimer
        // tests both the optional and the pointer inside it.
        powerSpell = chosen;
        if (chosen) chosen->powerSpellAnimation();
        return;
    }
    // On level 101 each button that exists is animated, whatever its spell's level, and powerSpell
    // keeps its former value.
    for (const auto& button : {fireSpellButton, iceSpellButton, lightningSpellButton, poisonSpellButton}) {
        if (button) button->powerSpellAnimation();
    }
}

void CampaignController::resetSpellButton(PowerSpellButton& button) { button.stopPowerSpellAnimation(); }

void CampaignController::resetPowerSpellTimer() {
    if (powerSpell && *powerSpell && (*powerSpell)->powerSpellAnimating()) (*powerSpell)->stopPowerSpellAnimation();
    powerSpellReady = false;
    // Later rules override earlier ones: level 101 replaces the configured delay with 15000 ms,
    // and an acquired Power Spell replaces either with 1 ms. That flag is used up here, so the
    // next recovery takes its normal time.
    double delay = props.powerSpellRecoverDelay;
    if (stats.level == lastLevel) {
        delay = lastLevelRecoverMs;
        for (const auto& button : {fireSpellButton, iceSpellButton, lightningSpellButton, poisonSpellButton}) {
            if (button) resetSpellButton(*button);
        }
    }
    if (powerSpellAcuired) {
        delay = acquiredRecoverMs;
        powerSpellAcuired = false;
    }
    // One recovery at a time: a recovery still running is replaced.
    if (powerSpellRecoverTimer) powerSpellRecoverTimer->cancel();
    const std::weak_ptr<GameController> weak = shared_from_this();
    powerSpellRecoverTimer = tnt.newTimer(
        delay,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            // The flag is set before startAnimatingPowerSpell is called, because that method
            // returns at once while the spell is not ready.
            self->powerSpellReady = true;
            self->powerSpellNotUsed = true;
            self->powerSpellRecoverTimer.reset();
            self->startAnimatingPowerSpell();
        },
        1, std::string("powerSpell"));
}

} // namespace velmar
