#pragma once
// A headless two-player match: the media fixture's harness, tnt, audio and sheets; the battle
// platform on the harness with a seeded random source; the four animation maps; the campaign's
// two-player stages; the two-player scenes registered beside stand-ins for the main menu, the
// loading screen (it publishes the animation maps and changes to the scene it is given, as the real
// one does) and the resume popup; helpers for touches, time and the match's objects.

#include "tests/foundation/mediaFixture.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/money.hpp"
#include "game/combat/archer.hpp"
#include "game/combat/arrow.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/objectile.hpp"
#include "game/combat/obstacle.hpp"
#include "game/content/animationsLoader.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/modes/twoplayer/matchPauseScreen.hpp"
#include "game/modes/twoplayer/matchSchedule.hpp"
#include "game/modes/twoplayer/multiplayerButton.hpp"
#include "game/modes/twoplayer/multiplayerController.hpp"
#include "game/modes/twoplayer/multiplayerGameOver.hpp"
#include "game/modes/twoplayer/multiplayerHud.hpp"
#include "game/modes/twoplayer/multiplayerLevel.hpp"
#include "game/modes/twoplayer/twoPlayerRules.hpp"
#include "game/modes/twoplayer/twoPlayerStart.hpp"

#include "engine/native/native.hpp"
#include "engine/particles/particleSystem.hpp"

#include <any>
#include <string>
#include <vector>

namespace velmar::testing {

using twoplayer::MultiplayerButton;
using twoplayer::MultiplayerGameController;
using twoplayer::MultiplayerHud;
using twoplayer::MultiplayerLevel;

class MatchFixture : public MediaFixture {
protected:
    explicit MatchFixture(engine::HarnessSettings settings = {}) : MediaFixture(settings) {}

    void SetUp() override {
        MediaFixture::SetUp();
        if (HasFatalFailure()) return;
        particles = engine::particles::ParticleSystem::create(3);
        random.seed(7);
        installBattlePlatform({&harness.runtime(), particles.get(), audio.get(), &native, &random});
        stats = makeStats();
        props = makeProps();
        options = makeOptions();
        options.multiplayerHelp = false;
        deathmatchStats = makeDeathmatchStats();
        prepareMagic();
        levelsLoader::ensureRun();
        stages = MULTIPLAYER_LEVELS;
        spawns = MULTIPLAYER_SPAWNS;
        VELMAR.showEnemy = [this](std::function<void()> continuation) {
            ++advertGates;
            if (!gateAnswers) return false;
            continuation();
            return true;
        };
        registerScenes();
        loadAnimations();
        lines.clear();
    }

    void TearDown() override {
        if (auto level = this->level()) level->cleanupLevel();
        game.reset();
        MULTIPLAYER_LEVELS = stages;
        MULTIPLAYER_SPAWNS = spawns;
        VELMAR.showEnemy = nullptr;
        VELMAR.gameType.reset();
        VELMAR.multiType.reset();
        uninstallBattlePlatform();
        MediaFixture::TearDown();
    }

    void registerScenes() {
        auto& scenes = harness.runtime().scenes();
        for (const char* name : {"mainMenuScene", "resumeScene", "loadingScene"}) {
            scenes.registerScene(name, engine::makeScene([this, name](const std::any& params) {
                entered.push_back(name);
                if (std::string(name) == "loadingScene") enterBattleAfterLoading(params);
                if (std::string(name) == "resumeScene") restoreAfterSuspend();
                return engine::Group::create();
            }));
        }
        // The two-player scenes as registerScenes makes them, recording their entries.
        auto& real = harness.runtime().scenes();
        real.registerScene(twoplayer::levelSceneName, engine::makeScene([this](const std::any&) {
            entered.push_back(twoplayer::levelSceneName);
            auto level = MultiplayerLevel::create();
            return level ? level->group() : engine::Group::create();
        }));
        real.registerScene(twoplayer::gameOverSceneName, engine::makeScene([this](const std::any&) {
            entered.push_back(twoplayer::gameOverSceneName);
            return twoplayer::buildMultiplayerGameOver();
        }));
    }

    // The stand-in loading screen: the maps on `game`, then the battle scene named by the params.
    void enterBattleAfterLoading(const std::any& params) {
        publishAnimations();
        const auto* next = std::any_cast<std::string>(&params);
        if (next) harness.runtime().scenes().gotoScene(*next, "crossfade");
    }

    // The stand-in resume popup binds the sheets again and closes itself.
    void restoreAfterSuspend() {
        ++resumePopups;
        if (!closeResumePopup) return;
        harness.runtime().mainQueue().post([this] { harness.runtime().scenes().hidePopup(); });
    }

    void loadAnimations() {
        bool done = false;
        animationsLoader.load([&done] { done = true; });
        for (int i = 0; i < 600 && !done; ++i) harness.stepFrames(1);
        ASSERT_TRUE(done);
    }

    void publishAnimations() {
        if (!game) return;
        game->otherAnimations = animationsLoader.otherAnimations;
        game->animations = animationsLoader.enemyAnimations;
        game->arrowAnimations = animationsLoader.arrowAnimations;
        game->obstacleAnimations = animationsLoader.obstacleAnimations;
    }

    // The two-player start, then the battlefield built by its scene (as the loading screen leads there).
    void startMatch(bool help = false) {
        options.multiplayerHelp = help;
        const std::string next = twoplayer::prepareMatch();
        publishAnimations();
        harness.runtime().scenes().gotoScene(next);
        harness.stepFrames(1);
        ASSERT_TRUE(level());
        lines.clear();
    }

    std::shared_ptr<MultiplayerGameController> controller() const { return twoplayer::matchController(); }
    std::shared_ptr<MultiplayerLevel> level() const {
        return game ? std::dynamic_pointer_cast<MultiplayerLevel>(game->levelInstance) : nullptr;
    }
    std::shared_ptr<MultiplayerHud> hudOf(int player) const {
        return game ? std::dynamic_pointer_cast<MultiplayerHud>(game->hud(player)) : nullptr;
    }
    std::shared_ptr<Archer> archerOf(int player) const {
        auto c = controller();
        return c && c->archers.count(player) ? c->archers.at(player) : nullptr;
    }
    std::shared_ptr<MultiplayerButton> buttonOf(int player) const {
        auto c = controller();
        return c && c->buttons.count(player) ? c->buttons.at(player) : nullptr;
    }

    std::vector<EnemyPtr> enemies() const { return game && game->enemiesGroup ? enemiesOfLayer() : std::vector<EnemyPtr>{}; }
    std::vector<EnemyPtr> enemiesOf(int player) const {
        std::vector<EnemyPtr> out;
        for (const auto& e : enemies())
            if (e->player == player) out.push_back(e);
        return out;
    }
    std::size_t arrowCount() const { return game && game->arrowsGroup ? actorsOf(game->arrowsGroup).size() : 0; }
    std::vector<std::shared_ptr<Drop>> drops() const {
        std::vector<std::shared_ptr<Drop>> out;
        if (!game || !game->collectablesGroup) return out;
        for (const auto& a : actorsOf(game->collectablesGroup))
            if (auto d = std::dynamic_pointer_cast<Drop>(a)) out.push_back(d);
        return out;
    }

    // An enemy of `player` out of its portal and walking.
    EnemyPtr aliveEnemy(int player) {
        auto e = level()->createEnemy(player);
        EXPECT_TRUE(e);
        harness.stepMs(1550);
        EXPECT_TRUE(e && e->isAlive());
        return e;
    }

    void kill(const EnemyPtr& e) {
        HitRecord h;
        h.amount = 100000;
        h.type = ElementCode::regular;
        e->hit(h);
    }

    // A wall at 0 hit points lets every enemy pass.
    static void knockDown(const std::shared_ptr<Fortification>& wall) {
        ASSERT_TRUE(wall);
        wall->setHp(0);
        wall->setProperFrame(false);
    }

    // Enemies that crawl, so that none reaches an edge during a test.
    static void slowEnemies() {
        for (auto& stage : MULTIPLAYER_LEVELS) stage.enemy.speed = 0.01;
    }

    // Stops an enemy's walk where it stands.
    static void halt(const EnemyPtr& e) {
        if (e->transition) e->transition->cancel();
        e->transition.reset();
        e->settings->isMoving = false;
    }

    // A one-stage schedule that makes no scheduled enemy for a long while.
    static void quietSchedule() {
        for (auto& stage : MULTIPLAYER_LEVELS) stage.timeBeforeLevel = 10000000;
    }

    int enteredCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : entered) n += e == name ? 1 : 0;
        return n;
    }

    bool tapAt(const std::shared_ptr<engine::DisplayObject>& object, engine::TouchId id) {
        const auto at = object->localToContent({0, 0});
        return harness.tap(at.x, at.y, id);
    }
    // A press on a game button: tap, then the frames the click sound needs before the action runs.
    void press(const std::shared_ptr<engine::DisplayObject>& button) {
        tapAt(button, ++touchIds);
        harness.stepFrames(2);
    }

    engine::native::NativeServices native;
    std::shared_ptr<engine::particles::ParticleSystem> particles;
    engine::Random random;
    std::vector<MultiplayerStage> stages;
    std::vector<double> spawns;
    std::vector<std::string> entered;
    int advertGates = 0;
    int resumePopups = 0;
    bool gateAnswers = true;
    bool closeResumePopup = true;
    engine::TouchId touchIds = 100;
};

} // namespace velmar::testing
