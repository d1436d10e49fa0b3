/*
 * Freezes and restarts a two-player match, leaves pickups where enemies fall, and takes the match
 * apart at its end. A suspend goes through pauseScreen, then detaches the screen's buttons and
 * lets the enemies' animations go. The return runs through the resumeScene popup to
 * afterResumePopup, which puts the animations back before the buttons work again; restarting the
 * match is left to the screen's resume button. The flags suspended_, resumeOpen_, audioHeld_ and
 * exited_ carry the state between these steps.
 */
#include "game/modes/twoplayer/multiplayerController.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/money.hpp"
#include "game/combat/archer.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/foundation/alphabet.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/media.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/twoplayer/matchPauseScreen.hpp"
#include "game/modes/twoplayer/multiplayerButton.hpp"
#include "game/modes/twoplayer/twoPlayerRules.hpp"

#include "engine/display/image.hpp"
#include "engine/display/sprite.hpp"

namespace velmar::twoplayer {
namespace {

constexpr double pickupTopBorder = 70;
constexpr double hammerShare = 0.1;
constexpr float pickupScale = 0.4f;

std::shared_ptr<engine::Group> topStage() {
    if (auto* runtime = battleRuntime()) return runtime->stage();
    return mediaPlatform().stage;
}

// Walks a copy of the child list, so fn may remove a portal without upsetting the loop. Children
// that are not sprites or are already removed are passed over.
void forEachPortal(const std::shared_ptr<engine::Group>& portals, const std::function<void(engine::Sprite&)>& fn) {
    if (!portals) return;
    const auto members = portals->children();
    for (const auto& member : members) {
        if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(member); sprite && !sprite->isRemoved()) fn(*sprite);
    }
}

} // namespace

std::shared_ptr<MultiplayerGameController> matchController() {
    return std::dynamic_pointer_cast<MultiplayerGameController>(game);
}

// Needs a shared_ptr that already owns the controller: shared_from_this throws std::bad_weak_ptr
// inside a constructor. That is why create registers the listeners after construction.
std::weak_ptr<MultiplayerGameController> MultiplayerGameController::weakSelf() {
    return std::static_pointer_cast<MultiplayerGameController>(shared_from_this());
}

std::shared_ptr<MultiplayerGameController> MultiplayerGameController::create() {
    levelsLoader::ensureRun();
    auto controller = std::shared_ptr<MultiplayerGameController>(new MultiplayerGameController());
    controller->registerAppEvents();
    return controller;
}

// The listeners hold the controller weakly: a controller dropped without exitGame leaves listeners
// that do nothing.
MultiplayerGameController::~MultiplayerGameController() = default;

void MultiplayerGameController::registerAppEvents() {
    appEvents_.listen(weakSelf(), &MultiplayerGameController::onSuspend, &MultiplayerGameController::onResume);
}

void MultiplayerGameController::unregisterAppEvents() { appEvents_.stop(); }

bool MultiplayerGameController::battlefieldUp() const { return levelInstance != nullptr; }

// ---- pause and resume ----

void MultiplayerGameController::forEachMatchActor(const std::function<void(Actor&)>& fn) const {
    for (const auto& layer : {enemiesGroup, arrowsGroup, archersGroup, objectilesGroup}) forEachActor(layer, fn);
}

void MultiplayerGameController::pause() {
    tnt.pauseAllTimers();
    tnt.pauseAllTransitions();
    if (levelInstance) levelInstance->removeEnterFrame();
    forEachPortal(portalsGroup, [](engine::Sprite& portal) { portal.pause(); });
    forEachMatchActor([](Actor& actor) { actor.pauseActor(); });
    paused = true;
}

void MultiplayerGameController::resume() {
    tnt.resumeAllTimers();
    tnt.resumeAllTransitions();
    if (levelInstance) levelInstance->addEnterFrame();
    forEachPortal(portalsGroup, [](engine::Sprite& portal) { portal.play(); });
    forEachMatchActor([](Actor& actor) { actor.resumeActor(); });
    paused = false;
}

// ---- the pause screen ----

bool MultiplayerGameController::pauseScreen(std::function<void()> onResume, std::optional<int> player) {
    if (paused) return false;
    if (!interfaceGroup || interfaceGroup->isRemoved()) {
        log.error("Two-player pause screen refused: no interface layer");
        return false;
    }
    // An empty optional compares unequal to 2, so a call without a player, such as the one in
    // onSuspend, gives an upright screen.
    auto screen = MatchPauseScreen::create(player == 2);
    interfaceGroup->insert(screen);
    pause();
    pauseScreen_ = screen;
    pauseOnResume_ = std::move(onResume);
    attachCallbacks();
    return true;
}

std::shared_ptr<MatchPauseScreen> MultiplayerGameController::currentPauseScreen() const {
    auto screen = pauseScreen_.lock();
    return screen && !screen->isRemoved() ? screen : nullptr;
}

void MultiplayerGameController::attachCallbacks() {
    auto screen = currentPauseScreen();
    if (!screen) return;
    const auto weak = weakSelf();
    // The order matters on resume: the screen closes, then the stored action runs while paused is
    // still true, so a pauseScreen call from inside it is refused, and after that the match moves
    // again.
    screen->attach(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->closePauseScreen();
            if (auto onResume = std::move(self->pauseOnResume_)) onResume();
            // A moved-from std::function has an unspecified value, so it is emptied explicitly to
            // keep the action from running on a later resume.
            self->pauseOnResume_ = nullptr;
            self->resume();
            if (self->audioHeld_) {
                if (auto* audio = battlePlatform().audio) audio->resumeAll();
                self->audioHeld_ = false;
            }
        },
        [weak] {
            if (auto self = weak.lock()) self->exitGame(true);
        });
}

void MultiplayerGameController::detachCallbacks() {
    if (auto screen = currentPauseScreen()) screen->detach();
}

void MultiplayerGameController::closePauseScreen() {
    if (auto screen = currentPauseScreen()) screen->close();
    pauseScreen_.reset();
}

// ---- pickups ----

std::shared_ptr<Drop> MultiplayerGameController::createMoney(const DropRequest& enemy) {
    const int p = enemy.player == 2 ? 2 : 1;
    PickupConditions conditions;
    const auto defence = currentMultiplayerSkill("defence", p);
    const double wallHp = deathmatchStats[p].wallHp;
    // A hammer is possible only for a wall that is damaged but standing: with a full strength of
    // 100, wallHp 40 qualifies, while 0 and 100 do not. Without a defence skill or its hp there is
    // no hammer.
    conditions.hammer = defence && defence->hp && wallHp > 0 && wallHp < *defence->hp;
    // An entry in speedUpTimer blocks a new speed pickup by its mere presence, even if its pointer
    // is null; the speedUp flag blocks one from the moment a pickup is made, not from when it is
    // collected.
    conditions.speed = !speedUpTimer.count(p) && !speedUp[p];
    const auto button = buttons.count(p) ? buttons.at(p) : nullptr;
    conditions.spell = !spellSpeedUp[p] && button && button->spellProgressBar && button->spellProgressBar->isCounting();
    const auto pickup = choosePickup(conditions, [] { return battleRandom().real(); });
    if (!pickup) return nullptr;
    // Tested before the switch, which sets speedUp and spellSpeedUp: a return here leaves no flag
    // raised for a pickup that was not made.
    if (!collectablesGroup) {
        log.error("createMoney: no pickups layer; the pickup is not made");
        return nullptr;
    }

    std::shared_ptr<engine::DisplayObject> picture;
    std::string what;
    switch (*pickup) {
    case Pickup::Hammer:
        what = "hammer";
        if (auto record = findRecord(otherAnimations, "hammer"); record && mediaPlatform().animator) {
            picture = engine::Sprite::create(mediaPlatform().animator, record->imageSheet, record->sequenceData);
        } else {
            log.error("createMoney: no 'hammer' animation; the pickup is drawn empty");
            picture = engine::Group::create();
        }
        break;
    case Pickup::Speed:
        what = "speed";
        picture = VELMAR.img("speed_shop2.png");
        picture->xScale = picture->yScale = pickupScale;
        speedUp[p] = true;
        break;
    case Pickup::Spell:
        what = "spell";
        picture = VELMAR.img("fire_shop.png");
        picture->xScale = picture->yScale = pickupScale;
        spellSpeedUp[p] = true;
        break;
    }
    auto drop = money::decorate(picture, what);
    drop->topBorder = pickupTopBorder;
    drop->value = *pickup == Pickup::Hammer ? hammerShare : 0;
    drop->points = enemy.money;
    drop->x = static_cast<float>(enemy.x);
    drop->y = static_cast<float>(enemy.y);
    drop->startX = enemy.x;
    drop->startY = enemy.y;
    drop->target = Drop::reach;
    drop->deltaRight = enemy.x + Drop::reach;
    drop->deltaLeft = enemy.x - Drop::reach;
    drop->player = p;
    if (p == 2) drop->rotation = 180;
    collectablesGroup->insert(drop);
    return drop;
}

// The waiting time is kept twice, in the archer and in its progress bar, so both are written
// together; otherwise the bar would show a different time than the shot takes. An unknown player
// or a null archer is ignored.
void MultiplayerGameController::setArcherReload(int player, double ms) {
    const auto it = archers.find(player);
    if (it == archers.end() || !it->second) return;
    it->second->waitBeforeNextShot = ms;
    if (it->second->progressBar) it->second->progressBar->time = ms;
}

void MultiplayerGameController::finishSpellRecharge(int player) {
    const auto it = buttons.find(player);
    if (it == buttons.end() || !it->second || !it->second->spellProgressBar) return;
    if (it->second->spellProgressBar->isCounting()) it->second->spellProgressBar->speedUp();
}

// ---- the application's suspend and return ----

void MultiplayerGameController::onSuspend() {
    if (!battlefieldUp() || exited_) return;
    // Upright and without a resume action; nothing new while the match is paused (the help, a screen).
    pauseScreen();
    // Also needed when pauseScreen was refused because a screen already stands: its buttons must
    // not resume the match while the animations are gone.
    detachCallbacks();
    if (suspended_) return;
    showSuspendCover();
    // The enemies let go of their animations before the shared map is put aside;
    // releasedAnimations_ keeps that map so afterResumePopup can put it back.
    forEachActor(enemiesGroup, [](Actor& enemy) { enemy.removeAnimation(); });
    if (animations) releasedAnimations_ = animations;
    animations = nullptr;
    suspended_ = true;
}

void MultiplayerGameController::showSuspendCover() {
    if (loadingWhileSuspended && !loadingWhileSuspended->isRemoved()) return;
    auto cover = engine::Group::create();
    cover->name = "loadingWhileSuspended";
    auto picture = VELMAR.img("blank_loading.jpg", 360, 570);
    picture->x = static_cast<float>(VELMAR.center.x);
    picture->y = static_cast<float>(VELMAR.center.y);
    cover->insert(picture);
    cover->insert(alphabet::newText({.text = VELMAR.l("loading"), .x = static_cast<float>(VELMAR.center.x),
                                     .y = static_cast<float>(VELMAR.center.y + 150)}));
    if (auto stage = topStage()) stage->insert(cover);
    loadingWhileSuspended = cover;
}

void MultiplayerGameController::removeSuspendCover() {
    if (loadingWhileSuspended) loadingWhileSuspended->removeSelf();
    loadingWhileSuspended.reset();
}

void MultiplayerGameController::onResume() {
    removeSuspendCover();
    if (!suspended_ || resumeOpen_) return;
    resumeOpen_ = true;
    // The match's sounds wait until the players resume from the pause screen.
    if (auto* audio = battlePlatform().audio) {
        audio->pauseAll();
        audioHeld_ = true;
    }
    auto* scenes = battleScenes();
    const auto weak = weakSelf();
    // When there is no scene manager or the popup is refused, the follow-up runs at once;
    // otherwise suspended_ would stay true and the pause screen's buttons detached.
    if (!scenes || !scenes->showPopup("resumeScene", {}, [weak] {
            if (auto self = weak.lock()) self->afterResumePopup();
        })) {
        afterResumePopup();
    }
}

void MultiplayerGameController::afterResumePopup() {
    suspended_ = false;
    resumeOpen_ = false;
    // The resume screen binds the enemy sheets again; without it, the kept map is bound here.
    if (!animations) animations = releasedAnimations_;
    releasedAnimations_.reset();
    forEachActor(enemiesGroup, [](Actor& enemy) { enemy.restoreAnimation(); });
    const auto weak = weakSelf();
    // Attached last, so a resume press cannot start the match before the enemies have their
    // animations again.
    auto attach = [weak] {
        if (auto self = weak.lock()) self->attachCallbacks();
    };
    // The gate answers false when it cannot take the continuation; then it is ours to run.
    if (!VELMAR.showEnemy || !VELMAR.showEnemy(attach)) attach();
}

// ---- the end of the match ----

void MultiplayerGameController::exitGame(bool /*fromPauseScreen*/, std::optional<std::string> /*action*/) {
    // The flag goes up at once, so a second exit request, or a suspend arriving during the steps
    // below, is turned away.
    if (exited_) return;
    exited_ = true;
    unregisterAppEvents();
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    tnt.cleanTimersAndTransitions();
    closePauseScreen();
    removeSuspendCover();
    if (levelInstance) {
        // The local copy keeps the battlefield alive through cleanupLevel even if levelInstance is
        // reset meanwhile. The game-over screen empties levelInstance beforehand, and then this
        // block is skipped.
        auto scene = levelInstance;
        if (scene->bgMusic) {
            if (auto* audio = battlePlatform().audio) audio->fadeOut(*scene->bgMusic, 200);
            scene->bgMusic.reset();
        }
        scene->cleanupLevel();
        levelInstance.reset();
    }
    if (auto* particles = battlePlatform().particles) particles->wakeUp();
    // Leaving from the pause screen after a return would otherwise carry the held audio into the
    // main menu.
    if (audioHeld_) {
        if (auto* audio = battlePlatform().audio) audio->resumeAll();
        audioHeld_ = false;
    }
    ARMORY.clear();
    DEATHMATCH_ARMORY.clear();
    VELMAR.gameType.reset();
    VELMAR.multiType.reset();
    if (auto* scenes = battleScenes()) scenes->gotoScene("mainMenuScene", "fade");
    remove();
    deathmatchStats = makeDeathmatchStats(true);
}

void MultiplayerGameController::remove() {
    // The timers are cancelled through these entries, so this has to happen before the table is
    // cleared.
    for (auto& [player, timer] : speedUpTimer) {
        if (timer) timer->cancel();
    }
    speedUpTimer.clear();
    speedUp.clear();
    spellSpeedUp.clear();
    buttons.clear();
}

} // namespace velmar::twoplayer
