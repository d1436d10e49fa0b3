#pragma once
// A headless tutorial: the media fixture's harness, tnt, audio and sheets; the battle platform with a
// real particle system (updated every frame) and a seeded random source; the four animation maps and
// the spell particle types the loading screen would make; the tutorial controller in `game` and its
// scene on the stage; stand-in scenes that record that they were entered or opened; and helpers to
// tap through a conversation, press the pair's buttons and aim at a walking enemy.

#include "tests/foundation/mediaFixture.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/spellParticleTypes.hpp"
#include "game/battle/storyline.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/arrowAnimations.hpp"
#include "game/content/enemyAnimations.hpp"
#include "game/content/enemyKinds.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/content/otherAnimations.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/modes/tutorial/tutorialController.hpp"
#include "game/modes/tutorial/tutorialConversations.hpp"
#include "game/modes/tutorial/tutorialLevel.hpp"

#include "engine/native/native.hpp"
#include "engine/particles/particleSystem.hpp"
#include "engine/storage/storage.hpp"

#include <any>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace velmar::testing {

class TutorialFixture : public MediaFixture {
protected:
    explicit TutorialFixture(engine::HarnessSettings settings = {}) : MediaFixture(settings) {}

    void SetUp() override {
        MediaFixture::SetUp();
        if (HasFatalFailure()) return;
        useStorageDatabase(engine::storage::Database::openInMemory());
        random.seed(7);
        particles = engine::particles::ParticleSystem::create(3);
        particles->startAutoUpdate(harness.runtime().frameHooks());
        installBattlePlatform({&harness.runtime(), particles.get(), audio.get(), &native, &random});
        VELMAR.setSinglePlayerLines();
        prepareArmory();
        prepareMagic();
        VELMAR.gameType = "single";
        VELMAR.showEnemy = [this](std::function<void()> continuation) {
            ++advertGates;
            if (gateRefuses) return false;
            continuation();
            return true;
        };
        setTutorialLoadingEntry([this](const std::string& next) {
            loadingNext.push_back(next);
            if (auto* scenes = battleScenes()) scenes->gotoScene("loadingScene");
        });
        registerStandIns();
        buildMaps();
        controller = std::static_pointer_cast<TutorialController>(tutorialGameController::create());
        game = controller;
        game->resetStats();
        engine::data::Faults faults;
        tutorialConversations::use(
            tutorialConversations::read(std::filesystem::path(VELMAR_DATA_DIR) / "conversations" / "tutorial.json", faults));
        EXPECT_TRUE(faults.empty());
        installMaps();
        createSpellParticleTypes(*particles, otherMap);
        lines.clear();
    }

    void TearDown() override {
        if (game) game->exitGame(true, std::string(exitLoadPauseMenu));
        game.reset();
        controller.reset();
        scene.reset();
        setTutorialLoadingEntry({});
        VELMAR.showEnemy = nullptr;
        VELMAR.gameType.reset();
        engine::particles::ParticleSystem::stopAutoUpdate(harness.runtime().frameHooks());
        uninstallBattlePlatform();
        useStorageDatabase(nullptr);
        MediaFixture::TearDown();
    }

    template <typename Load>
    AnimationMapPtr built(Load load) {
        AnimationMapPtr out;
        auto build = load([&out](AnimationMapPtr map) { out = std::move(map); });
        for (int i = 0; i < 300 && !out; ++i) harness.stepFrames(1);
        EXPECT_TRUE(out);
        return out;
    }

    void buildMaps() {
        otherMap = built(otherAnimations::loadAnimations);
        arrowMap = built(arrowAnimations::loadAnimations);
        auto enemies = std::make_shared<AnimationMap>();
        for (const EnemyKind& kind : enemyKinds()) {
            if (kind.name == "skeleton") (*enemies)[kind.name] = enemyAnimations::buildKind(kind, otherMap);
        }
        enemyMap = enemies;
    }
    void installMaps() {
        game->otherAnimations = otherMap;
        game->arrowAnimations = arrowMap;
        game->animations = enemyMap;
    }

    void registerStandIns() {
        auto& scenes = harness.runtime().scenes();
        for (const char* name : {"mainMenuScene", "saveGameScene", "loadingScene", "resumeScene", "level"}) {
            scenes.registerScene(name, engine::makeScene([this, name](const std::any&) {
                entered.push_back(name);
                return engine::Group::create();
            }));
        }
        registerTutorialScenes(scenes);
    }

    // The scene as the loading screen leaves it: built, on the stage, conversation 1 begun.
    void startTutorial() {
        scene = TutorialLevel::create();
        harness.stage()->insert(scene);
    }

    int enteredCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : entered) n += e == name ? 1 : 0;
        return n;
    }

    // Taps each page of the conversation on screen until it is gone (at most `limit` pages).
    void passConversation(int limit = 10) {
        for (int i = 0; i < limit && scene->storyline && !scene->storyline->isGone(); ++i) {
            harness.stepMs(650);
            harness.tap(160, 450, ++touchIds);
            harness.stepMs(80); // the slide-out of a last page
        }
    }
    // Jumps to conversation n and taps it away.
    void playFrom(int n) {
        scene->displayStory(n);
        passConversation();
    }

    // Steps until `done` holds (at most `ms` of game time); whether it held.
    template <typename F>
    bool until(F done, double ms = 20000) {
        const double end = harness.nowMs() + ms;
        while (!done() && harness.nowMs() < end) harness.stepFrames(1);
        return done();
    }
    bool pairShown() const {
        return scene->continueButton && !scene->continueButton->isRemoved() && scene->continueButton->callback;
    }
    void press(const std::shared_ptr<engine::DisplayObject>& button) {
        const auto at = button->localToContent({0, 0});
        harness.tap(at.x, at.y, ++touchIds);
        harness.stepFrames(2);
    }
    // Presses one of the pair and waits out its fade.
    void choose(bool replay) {
        press(replay ? scene->replayButton : scene->continueButton);
        harness.stepMs(550);
    }

    EnemyPtr walker() const { return scene->exerciseEnemy.lock(); }

    // A touch where the walking enemy's body will be when an arrow from the archer gets there.
    void shootAhead(const EnemyPtr& enemy) {
        const double y0 = enemy->y;
        harness.stepFrames(3);
        const double vy = (enemy->y - y0) / (3 * (1000.0 / 30));
        const auto archer = scene->archers.front();
        const HitRect& r = enemy->settings->realRect.front();
        double aimY = enemy->y + r.y - r.height / 2;
        const double aimX = enemy->x + r.x + r.width / 2;
        for (int i = 0; i < 4; ++i) {
            const double flight = std::hypot(aimX - archer->x, aimY - archer->y) / archer->speed + 60;
            aimY = enemy->y + r.y - r.height / 2 + vy * flight;
        }
        harness.tap(static_cast<float>(aimX), static_cast<float>(aimY), ++touchIds);
    }

    engine::native::NativeServices native;
    engine::Random random{7};
    std::shared_ptr<engine::particles::ParticleSystem> particles;
    std::shared_ptr<TutorialController> controller;
    std::shared_ptr<TutorialLevel> scene;
    AnimationMapPtr otherMap, arrowMap, enemyMap;
    std::vector<std::string> entered;
    std::vector<std::string> loadingNext;
    int advertGates = 0;
    bool gateRefuses = false;
    engine::TouchId touchIds = 100;
};

} // namespace velmar::testing
