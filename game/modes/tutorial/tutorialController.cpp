#include "game/modes/tutorial/tutorialController.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/sceneParams.hpp"
#include "game/battle/statsPresets.hpp"
#include "game/battle/pauseScreen.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"
#include "game/modes/tutorial/tutorialConversations.hpp"
#include "game/modes/tutorial/tutorialLevels.hpp"

#include "engine/display/displayObject.hpp"

#include <array>
#include <utility>

namespace velmar {
namespace {

LoadingEntry loadingEntry;

} // namespace

Stats lessonStats() {
    StatsPreset p;
    p.level = 1;
    p.wallHp = 2500;
    p.fire = 8;
    p.ice = p.lightning = p.poison = 3;
    p.arcanePower = 6;
    p.manaLevel = 11;
    p.strength = 2;
    p.speed = 2;
    return presetStats(p);
}

void setTutorialLoadingEntry(LoadingEntry entry) { loadingEntry = std::move(entry); }

void enterLoadingScene(const std::string& nextScene) {
    if (loadingEntry) {
        loadingEntry(nextScene);
        return;
    }
    if (auto* scenes = battleScenes()) scenes->gotoScene("loadingScene", "", LoadingParams{nextScene, {}, {}});
}

// ---- building ----

std::shared_ptr<GameController> makeTutorialController() {
    tutorialLevels::run();
    tutorialConversations::load();
    auto controller = std::shared_ptr<TutorialController>(new TutorialController());
    controller->listen();
    return controller;
}

namespace tutorialGameController {
std::shared_ptr<GameController> create() { return makeTutorialController(); }
} // namespace tutorialGameController

TutorialController::~TutorialController() = default;

std::weak_ptr<TutorialController> TutorialController::weakSelf() {
    return std::static_pointer_cast<TutorialController>(shared_from_this());
}

void TutorialController::listen() { appEvents_.listen(weakSelf(), &TutorialController::suspended, &TutorialController::returned); }

void TutorialController::unlisten() { appEvents_.stop(); }

// ---- pause and resume: the audio plays on ----

void TutorialController::pause() {
    tnt.pauseAllTimers();
    tnt.pauseAllTransitions();
    if (auto* particles = battlePlatform().particles) particles->freeze();
    if (levelInstance) {
        levelInstance->removeEnterFrame();
        pauseActors();
    }
    paused = true;
}

void TutorialController::resume() {
    tnt.resumeAllTimers();
    tnt.resumeAllTransitions();
    if (auto* particles = battlePlatform().particles) particles->wakeUp();
    if (levelInstance) {
        levelInstance->addEnterFrame();
        resumeActors();
    }
    // What the return from the background paused goes on with the game.
    if (audioHeld_) {
        if (auto* audio = battlePlatform().audio) audio->resumeAll();
        audioHeld_ = false;
    }
    paused = false;
}

bool TutorialController::pauseScreen(std::function<void()> onResume, std::optional<int> player) {
    if (paused || !levelInstance) return false;
    if (!CampaignController::pauseScreen(std::move(onResume), player)) return false;
    // The banner stands one banner height below the top of the visible area.
    if (auto screen = currentPauseScreen()) {
        for (const auto& child : screen->children()) {
            if (child->name == "pauseScreenTitle") child->y = static_cast<float>(VELMAR.y) + child->height();
        }
    }
    return true;
}

// ---- the application's suspend and return ----

void TutorialController::suspended() {
    if (!levelInstance) return; // the loading screen is shown: nothing to hold yet
    pauseScreen();
    detachCallbacks();
    if (spritesReleased_) return;
    forEachActor(enemiesGroup, [](Actor& enemy) { enemy.removeAnimation(); });
    animations = nullptr;
    spritesReleased_ = true;
}

void TutorialController::returned() {
    // Only a game held behind the pause screen keeps its sounds paused until "resumeGame".
    if (!levelInstance || !paused) return;
    if (auto* audio = battlePlatform().audio) {
        audio->pauseAll();
        audioHeld_ = true;
    }
    if (!spritesReleased_ || resumePopupOpen_) return;
    resumePopupOpen_ = true;
    const auto weak = weakSelf();
    auto closed = [weak] {
        if (auto self = weak.lock()) self->resumePopupClosed();
    };
    auto* scenes = battleScenes();
    if (!scenes || !scenes->showPopup("resumeScene", {}, closed)) {
        log.error("Tutorial: the resume popup could not be opened; going on without it");
        resumePopupClosed();
    }
}

void TutorialController::resumePopupClosed() {
    spritesReleased_ = false;
    resumePopupOpen_ = false;
    const auto weak = weakSelf();
    auto attach = [weak] {
        if (auto self = weak.lock()) self->attachCallbacks();
    };
    // A gate that refuses (one is already open) leaves the continuation to us.
    if (!VELMAR.showEnemy || !VELMAR.showEnemy(attach)) attach();
}

// ---- the exits ----

void TutorialController::exitGame(bool teardown, std::optional<std::string> action) {
    const auto keep = shared_from_this();
    unlisten();
    tnt.cancelAllTimers();
    tnt.cancelAllTransitions();
    tnt.cleanTimersAndTransitions();
    if (currentGesture) {
        auto gesture = std::move(currentGesture);
        gesture->remove();
    }
    if (teardown && levelInstance) {
        auto scene = levelInstance;
        scene->cleanupLevel();
        if (auto* shown = dynamic_cast<engine::DisplayObject*>(scene.get())) shown->removeSelf();
        levelInstance.reset();
    }
    leavePlayThrough();

    const std::string what = action.value_or("");
    if (what == exitLoadPauseMenu) return;
    if (what == exitTutorialFinished) {
        // The campaign goes on from what the tutorial's start prepared; its statistics carry over.
        game = gameController::create();
        VELMAR.gameType = "single";
        game->resetStats();
        enterLoadingScene("level");
        return;
    }
    if (auto* scenes = battleScenes()) scenes->gotoScene("mainMenuScene", "fade");
}

std::shared_ptr<Drop> TutorialController::createMoney(const DropRequest&) { return nullptr; }

// ---- the Power Spell: made ready by the lesson only ----

void TutorialController::startAnimatingPowerSpell() {
    if (!powerSpellReady) return;
    const std::array<std::pair<int, std::shared_ptr<PowerSpellButton>>, 4> order{{
        {stats.magic.fire.level, fireSpellButton},
        {stats.magic.ice.level, iceSpellButton},
        {stats.magic.poison.level, poisonSpellButton},
        {stats.magic.lightning.level, lightningSpellButton},
    }};
    for (const auto& [level, button] : order) {
        if (level != props.maxSpellLevel) continue;
        powerSpell = button;
        // A pulse already running goes on: a second cycle would never be stopped.
        if (button && !button->powerSpellAnimating()) button->powerSpellAnimation();
        return;
    }
}

void TutorialController::resetPowerSpellTimer() {
    if (powerSpell && *powerSpell && (*powerSpell)->powerSpellAnimating()) (*powerSpell)->stopPowerSpellAnimation();
    powerSpellReady = false;
}

void TutorialController::resetStats() { stats = lessonStats(); }
void TutorialController::resetStatsToZero() { stats = lessonStats(); }

} // namespace velmar
