#include "game/scenes/loadingScene.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/spellParticleTypes.hpp"
#include "game/content/animationsLoader.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/tnt.hpp"
#include "game/scenes/flowKit.hpp"

namespace velmar {
namespace {

void copyLoadedMaps(GameController& controller) {
    controller.otherAnimations = animationsLoader.otherAnimations;
    controller.arrowAnimations = animationsLoader.arrowAnimations;
    controller.obstacleAnimations = animationsLoader.obstacleAnimations;
    controller.animations = animationsLoader.enemyAnimations;
}

bool wantsSpellParticles(const std::string& scene) { return scene == "level" || scene == "tutorialLevel"; }

void resetParticles() {
    const auto& platform = battlePlatform();
    if (!platform.particles) return;
    platform.particles->cleanUp();
    platform.particles->clearParticles();
    platform.particles->wakeUp();
    if (platform.runtime) platform.particles->startAutoUpdate(platform.runtime->frameHooks());
}

void enterNext(const LoadingParams& params) {
    if (auto* scenes = battleScenes()) {
        scenes->gotoScene(params.nextScene, "crossfade", LoadedSceneParams{params.resume, params.paramsToPass});
    }
}

} // namespace

void makeBattleParticleTypes() {
    auto* particles = battlePlatform().particles;
    if (!particles) return;
    createSpellParticleTypes(*particles, game ? game->otherAnimations : nullptr);
}

// ---- the loading screen ----

LoadingScene::LoadingScene(ParticleTypesMaker makeParticleTypes) : makeParticleTypes_(std::move(makeParticleTypes)) {}

std::shared_ptr<engine::Group> LoadingScene::create(const std::any& params) {
    auto group = engine::Group::create();
    group->name = "loadingScene";
    flow::drawLoadingLook(*group);
    LoadingParams loading;
    if (const auto* given = std::any_cast<LoadingParams>(&params)) {
        loading = *given;
    } else {
        log.error("loadingScene: entered without its parameters; going on to \"level\"");
    }
    if (loading.nextScene.empty()) loading.nextScene = "level";
    if (game) game->isLoading = true;
    const unsigned entry = ++entry_;
    tnt.newTimer(delayMs, [this, loading, entry] {
        animationsLoader.load([this, loading, entry] { loaded(loading, entry); });
    });
    return group;
}

void LoadingScene::loaded(const LoadingParams& params, unsigned entry) {
    if (entry != entry_) return;
    ++entry_; // one hand-over per entry, however often the loader calls back
    resetParticles();
    if (game) copyLoadedMaps(*game);
    if (wantsSpellParticles(params.nextScene) && makeParticleTypes_) makeParticleTypes_();
    auto* scenes = battleScenes();
    if (!game || !game->resumeAfterPopupClosed || !scenes) {
        enterNext(params);
        return;
    }
    game->animations = nullptr;
    scenes->showPopup("resumeScene", {}, [params] {
        log.info("RESUME CALLED");
        // A plain engine timer: tnt's registry may be paused by the controller at this point.
        if (auto* runtime = battleRuntime()) {
            runtime->timers().start(afterResumeMs, [params] { enterNext(params); });
        } else {
            enterNext(params);
        }
    });
}

// ---- the resume popup ----

std::shared_ptr<engine::Group> ResumeScene::create(const std::any&) {
    auto group = engine::Group::create();
    group->name = "resumeScene";
    flow::drawLoadingLook(*group);
    group_ = group;
    passes_ = 0;
    const unsigned entry = ++entry_;
    controller_ = game;
    if (controller_) controller_->animations = nullptr;
    const std::weak_ptr<ResumeScene> weak = weak_from_this();
    tnt.newTimer(delayMs, [weak, entry] {
        if (auto self = weak.lock()) self->pass(entry);
    });
    return group;
}

void ResumeScene::pass(unsigned entry) {
    if (entry != entry_) return;
    ++passes_;
    if (controller_) controller_->resumeAfterPopupClosed = false;
    const std::weak_ptr<ResumeScene> weak = weak_from_this();
    animationsLoader.load([weak, entry] {
        if (auto self = weak.lock()) self->passDone(entry);
    });
}

void ResumeScene::passDone(unsigned entry) {
    if (entry != entry_) return;
    const auto controller = controller_;
    if (controller) copyLoadedMaps(*controller);
    if (controller && controller->resumeAfterPopupClosed) {
        log.info("resumeAfterPopupClosed");
        controller->animations = nullptr;
        pass(entry);
        return;
    }
    log.info("resume without popup [assets should have been loaded by now]");
    ++entry_; // the popup closes once
    controller_.reset();
    if (controller) forEachActor(controller->enemiesGroup, [](Actor& enemy) { enemy.restoreAnimation(); });
    auto* scenes = battleScenes();
    const auto group = group_.lock();
    if (scenes && scenes->currentPopupName() == "resumeScene" && group && scenes->popupGroup() == group) {
        scenes->hidePopup();
    }
    if (controller && controller->callAfterResume) {
        auto after = std::move(controller->callAfterResume);
        controller->callAfterResume = nullptr;
        after();
    }
}

} // namespace velmar
