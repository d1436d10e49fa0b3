#pragma once
// A headless battle for the combatants: the harness's runtime and manual clock, tnt on them, the
// generated sprite records, a controller with real layers, a HUD that records what it is paid, an
// in-memory statistics box, and the log and the sounds asked for captured.

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/hud.hpp"
#include "game/combat/combatServices.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/obstacle.hpp"
#include "game/content/enemyAnimations.hpp"
#include "game/content/obstacleAnimations.hpp"
#include "game/content/otherAnimations.hpp"
#include "game/content/sheetDescriptions.hpp"
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/tnt.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/storage/storage.hpp"
#include "engine/testing/harness.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace velmar::testing {

// Money and score are running sums, so a test can detect a double reward; it may set them back to
// 0 between cases.
class RecordingHud : public Hud {
public:
    void addMoney(long long amount) override { money += amount; }
    void scoreUp(long long amount) override { score += amount; }
    // Keeps each amount separately, so the size of red is the number of calls. It reports success
    // each time.
    bool depleteRed(double amount) override {
        red.push_back(amount);
        return true;
    }
    void updateRed() override {}
    long long money = 0;
    long long score = 0;
    std::vector<double> red;
};

// Has no behaviour of its own; the tests need it as the object that holds the wall.
class TestLevel : public LevelScene {
public:
    void addEnterFrame() override {}
    void removeEnterFrame() override {}
    void removeTouchesToFollow() override {}
    void cleanupLevel() override {}
};

// Pausing and resuming do real work here, since tests depend on them; the other overrides are
// empty or record the request.
class TestController : public GameController {
public:
    // Timers, transitions and actors are three separate things to stop: leaving one out would let
    // part of an enemy run on during the pause. resume() undoes them in the same order.
    void pause() override {
        tnt.pauseAllTimers();
        tnt.pauseAllTransitions();
        pauseActors();
        paused = true;
    }
    void resume() override {
        tnt.resumeAllTimers();
        tnt.resumeAllTransitions();
        resumeActors();
        paused = false;
    }
    bool pauseScreen(std::function<void()>, std::optional<int>) override { return false; }
    void attachCallbacks() override {}
    void detachCallbacks() override {}
    void exitGame(bool, std::optional<std::string>) override {}
    void remove() override {}
    // Records the request and creates no drop, so callers get null and a test counts requests, not
    // objects on the stage.
    std::shared_ptr<Drop> createMoney(const DropRequest& request) override {
        drops.push_back(request);
        return nullptr;
    }
    // Runs the callback at once, as if the cards had been closed, so whatever waits for it goes
    // on.
    void showAchievementsCards(std::function<void()> callback) override {
        if (callback) callback();
    }
    void startAnimatingPowerSpell() override {}
    void resetSpellButton(PowerSpellButton&) override {}
    void resetPowerSpellTimer() override {}
    void resetStats() override {}
    void resetStatsToZero() override {}
    std::vector<DropRequest> drops;
};

class CombatFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path assets = VELMAR_ASSET_DIR;
        // The skip only leaves this function. GoogleTest doesn't run the test body then, but it
        // does call TearDown, and a derived SetUp goes on unless it checks IsSkipped() itself.
        if (!std::filesystem::exists(assets / "animation_skeleton.json")) GTEST_SKIP() << "no generated assets";
        engine::AssetSettings settings;
        settings.assetDir = assets;
        useGameAssets(std::make_shared<engine::AssetStore>(settings));
        setSheetDescriptionFolder(assets);
        useStorageDatabase(engine::storage::Database::openInMemory());
        stats = makeStats();
        props = makeProps();
        options = makeOptions();
        options.sound = false; // the observer still sees every sound asked for
        deathmatchStats = makeDeathmatchStats();
        VELMAR.setSinglePlayerLines();
        // The same seed for each test makes scales, spreads and ranges repeatable from run to run.
        random.seed(42);
        // The platform gets raw pointers to members of this fixture, so it has to be uninstalled
        // before the fixture is destroyed.
        BattlePlatform platform;
        platform.runtime = &harness.runtime();
        platform.random = &random;
        installBattlePlatform(platform);
        tnt.attach(harness.runtime().timers(), harness.runtime().tweens());
        // Keeps only errors and copies their text, so a test can ask whether something was logged
        // after the message is gone. The callback captures this and is taken out again in
        // TearDown.
        log.setAppender([this](const engine::log::Message& m) {
            if (m.level == engine::log::Level::Error) errors.emplace_back(m.text);
            return true;
        });
        combat::setSoundObserver([this](std::string_view name) { sounds.emplace_back(name); });

        controller = std::make_shared<TestController>();
        game = controller;
        // Works on the addresses of the controller's own members, so the new groups replace its
        // layers instead of filling copies.
        for (auto* layer : {&game->obstaclesGroup, &game->enemiesGroup, &game->objectilesGroup}) {
            *layer = engine::Group::create();
            harness.stage()->insert(*layer);
        }
        hud = std::make_shared<RecordingHud>();
        game->setHud(1, hud);
        level = std::make_shared<TestLevel>();
        game->levelInstance = level;
        buildRecords();
    }

    void TearDown() override {
        for (const EnemyPtr& e : enemiesOfLayer()) e->removeEnemy();
        // The global and the member share ownership of the controller; both must let go for it to
        // be destroyed here.
        game.reset();
        controller.reset();
        combat::setSoundObserver({});
        // Everything pending is cancelled before tnt lets go of the harness's clock, which ends
        // with the fixture.
        tnt.cancelAllTimers();
        tnt.cancelAllTransitions();
        tnt.detach();
        uninstallBattlePlatform();
        log.resetAppender();
        useStorageDatabase(nullptr);
        forgetSheetDescriptions();
        VELMAR.gameType.reset();
    }

    // The effects come first because buildKind takes their map for each enemy kind.
    void buildRecords() {
        auto effects = std::make_shared<AnimationMap>();
        for (const char* key : {"missile", "fireball", "chain_lightning", "fire"})
            (*effects)[key] = otherAnimations::buildEffect(key);
        game->otherAnimations = effects;
        auto enemies = std::make_shared<AnimationMap>();
        for (const EnemyKind& kind : enemyKinds()) (*enemies)[kind.name] = enemyAnimations::buildKind(kind, effects);
        (*enemies)["dark_boss"] = enemyAnimations::buildDarkBoss();
        game->animations = enemies;
        bool built = false;
        // The obstacle records arrive through a callback while frames run, so the loop steps up to
        // 60 of them. The callback writes to the local flag by reference, so it must come before
        // this function returns. A failed ASSERT here counts as fatal and keeps the test body from
        // running.
        auto build = obstacleAnimations::loadAnimations([&](AnimationMapPtr map) {
            game->obstacleAnimations = map;
            built = true;
        });
        for (int i = 0; i < 60 && !built; ++i) harness.stepFrames(1);
        ASSERT_TRUE(built);
    }

    // Damage 10 is the base of the 8 to 12 that blows are expected to cost. Each call makes its
    // own default resistances, and three kinds also get the enemy type that decides their
    // behaviour.
    static EnemyDefinition definition(const std::string& kind, double hp = 100, long long money = 10) {
        EnemyDefinition d;
        d.image = kind;
        d.hp = hp;
        d.money = money;
        d.damage = 10;
        d.speed = 1;
        d.delayBetweenAttacks = 1000;
        d.resistances = std::make_shared<const Resistances>();
        if (kind == "runner") d.enemyType = "suicidal";
        if (kind == "dragon") d.enemyType = "flying";
        if (kind == "dark_boss") {
            d.enemyType = "dark_boss";
            d.darkBoss = true;
        }
        return d;
    }

    // An enemy in the layer at (x, y), not walking.
    EnemyPtr spawn(const EnemyDefinition& def, double x, double y, Enemy::LifeLost lifeLost = {}) {
        EnemyPtr e = Enemy::create(def, std::move(lifeLost));
        EXPECT_TRUE(e);
        // EXPECT_TRUE records the failure but doesn't stop, so the null return keeps the lines
        // below from using an empty pointer.
        if (!e) return nullptr;
        e->x = static_cast<float>(x);
        e->y = static_cast<float>(y);
        e->settings->darkBoss = def.darkBoss;
        game->enemiesGroup->insert(e);
        return e;
    }

    // A wall of `hp` full hit points standing as the level's fortification.
    std::shared_ptr<Obstacle> buildWall(double hp = 2500, double dmg = 0, const std::string& kind = "wall") {
        // dmg is what the wall gives back to an attacker; at its default of 0 an attacker loses
        // nothing. The wall goes both into the layer and into the level.
        SkillLevelRow row;
        row.hp = hp;
        row.dmg = dmg;
        row.image = kind;
        auto wall = Obstacle::decorate(row);
        EXPECT_TRUE(wall);
        game->obstaclesGroup->insert(wall);
        level->wall = wall;
        return wall;
    }

    void frames(int n) { harness.stepFrames(n); }
    void ms(double t) { harness.stepMs(t); }
    int soundCount(const std::string& name) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }
    // Steps frames until `done` holds or `limit` frames have run; answers whether it held.
    template <typename F>
    bool until(F done, int limit = 3000) {
        // The condition is checked before each step, so the clock stops in the very frame in which
        // it first holds; tests read animation frames right afterwards and rely on this. The last
        // check covers the final step.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    // Declared first and so destroyed last, after the members that may still refer to its stage
    // and clock.
    engine::Harness harness{engine::HarnessSettings{}};
    engine::Random random{42};
    std::shared_ptr<TestController> controller;
    std::shared_ptr<RecordingHud> hud;
    std::shared_ptr<TestLevel> level;
    std::vector<std::string> errors;
    std::vector<std::string> sounds;
};

} // namespace velmar::testing
