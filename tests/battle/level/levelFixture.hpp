#pragma once
// The real level scene, headless on the manual clock with a seeded random source: the battle fixture's
// controller, stand-in scenes and media; a statistics box in memory; combat's enemies and fortification
// with the generated sprites; stand-in archers and spell buttons that record what they are asked; every
// particle type the emitters name; and a small campaign whose levels the test shapes.

#include "tests/battle/battleFixture.hpp"

#include "game/battle/conversation.hpp"
#include "game/battle/levelInstance.hpp"
#include "game/battle/levelLibrary.hpp"
#include "game/battle/statsPresets.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/spellButton.hpp"
#include "game/combat/levelHooks.hpp"
#include "game/content/enemyAnimations.hpp"
#include "game/content/enemyKinds.hpp"
#include "game/content/levelsLoader.hpp"
#include "game/content/obstacleAnimations.hpp"
#include "game/content/sheetDescriptions.hpp"
#include "game/foundation/saveGame.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"

#include "engine/storage/storage.hpp"

namespace velmar::testing {

// Shooting makes the archer unready, and it stays so until the test calls reloaded(); no time is
// involved.
class FakeArcher : public Actor, public LevelArcher {
public:
    double at = 0;
    bool ready = true;
    std::vector<std::pair<double, double>> shots;
    // The scene's answer to a finished reload becomes the new ready state. It replaces the false
    // that shoot() sets, so a callback that shoots has to return false itself.
    std::function<bool(LevelArcher&)> readyCallback;
    int pauses = 0;
    int resumes = 0;
    std::shared_ptr<Actor> actor() const override {
        // In a const method shared_from_this() yields a pointer to const, hence the cast back. The
        // archer must already be owned by a shared_ptr, as the hook's make_shared ensures.
        return std::const_pointer_cast<FakeArcher>(std::static_pointer_cast<const FakeArcher>(shared_from_this()));
    }
    double positionX() const override { return at; }
    bool isReady() const override { return ready; }
    void shoot(double tx, double ty) override {
        shots.emplace_back(tx, ty);
        ready = false;
    }
    // The archer's reload ends.
    void reloaded() { ready = readyCallback(*this); }
    void pauseActor() override { ++pauses; }
    void resumeActor() override { ++resumes; }
};

class FakeLevelButton : public PowerSpellButton {
public:
    explicit FakeLevelButton(std::string element) : type(std::move(element)) {}
    std::string type;
    std::shared_ptr<engine::Group> group = engine::Group::create();
    int pulses = 0;
    int removes = 0;
    int resets = 0;
    bool animating = false;
    void powerSpellAnimation() override {
        ++pulses;
        animating = true;
    }
    void stopPowerSpellAnimation() override { animating = false; }
    bool powerSpellAnimating() const override { return animating; }
    // Not part of the PowerSpellButton interface: the scene reaches it through the function handed
    // over in SpellButtonPieces.
    void remove() {
        ++removes;
        group->removeSelf();
    }
};

class LevelFixture : public BattleFixture {
protected:
    explicit LevelFixture(engine::HarnessSettings settings = {}) : BattleFixture(settings) {}

    void SetUp() override {
        BattleFixture::SetUp();
        // A skip in the base SetUp() only returns from that function, so it has to be asked for
        // here before the setup goes on.
        if (IsSkipped()) return;
        const std::filesystem::path assetDir = VELMAR_ASSET_DIR;
        if (!std::filesystem::exists(assetDir / "animation_skeleton.json")) GTEST_SKIP() << "no generated assets";
        setSheetDescriptionFolder(assetDir);
        // A database in memory starts empty, so no test sees what another one stored.
        useStorageDatabase(engine::storage::Database::openInMemory());
        statistics.init();
        random.seed(7);
        // The platform receives plain pointers to members of this fixture, so it must not be used
        // once the fixture is gone.
        installBattlePlatform({&harness.runtime(), particles.get(), audio.get(), &native, &random});
        VELMAR.setSinglePlayerLines();
        for (const auto& name : particleTypes()) particles->newParticleType(name, {});
        // The real combat hooks are the base; only archers, spell buttons and the spell areas are
        // replaced below.
        auto hooks = combat::levelHooks();
        hooks.makeArcher = [this](const ArcherParams& params) {
            auto archer = std::make_shared<FakeArcher>();
            archer->at = params.x;
            archer->x = static_cast<float>(params.x);
            archer->y = static_cast<float>(params.y);
            archer->readyCallback = params.ready;
            // Both lists grow together, so archerParams[i] holds what madeArchers[i] was made
            // with.
            madeArchers.push_back(archer);
            archerParams.push_back(params);
            return archer;
        };
        hooks.makeSpellButton = [this](const LevelSpellButtonParams& params) {
            auto button = std::make_shared<FakeLevelButton>(params.type);
            buttons.push_back(button);
            return SpellButtonPieces{button, button->group, [button] { button->remove(); },
                                     [button] { ++button->resets; }};
        };
        hooks.spellAreas = [this](LevelInstance&) { ++areaSteps; };
        setLevelHooks(hooks);
        registerLevelScene(harness.runtime().scenes());
        harness.runtime().scenes().registerScene("chooseShopScene", engine::makeScene([this](const std::any&) {
            entered.push_back("chooseShopScene");
            return engine::Group::create();
        }));
        buildEnemyRecords();
        // Level 101 is the last one, and a new game begins at level 2, so setLevel(2, ...) shapes
        // the first level played.
        LEVELS = campaign(101);
        stats = newGameStats();
    }

    void TearDown() override {
        // Runs also after a skipped SetUp() or when the level has already been torn down, hence
        // the checks. A scene still standing is cleaned up while its game and hooks exist.
        if (auto scene = LevelInstance::current(); scene && game && game->levelInstance) scene->cleanupLevel();
        // The hooks capture this fixture and would point to a destroyed object if they stayed
        // installed.
        setLevelHooks({});
        LEVELS = LevelList{};
        BattleFixture::TearDown();
        useStorageDatabase(nullptr);
        forgetSheetDescriptions();
    }

    static std::vector<std::string> particleTypes() {
        return {"iceBallParticleType", "snowParticleType", "snowSuperSpellHitType", "snowWallParticleType",
                "fireballParticleType", "fireRingParticleType", "fireWallParticleType", "swampParticleType",
                "poisonSuperSpellHitType", "swampLineParticleType", "lightningParticleType", "cloudsParticleType"};
    }

    void buildEnemyRecords() {
        auto enemies = std::make_shared<AnimationMap>();
        // The records are stored under the kind's name, the same name by which a wave refers to
        // its enemy.
        for (const EnemyKind& kind : enemyKinds()) (*enemies)[kind.name] = enemyAnimations::buildKind(kind, effects);
        game->animations = enemies;
    }

    // A level with one skeleton wave: `count` lines of `amount`, `delay` ms apart, from `start`.
    static std::shared_ptr<LevelDefinition> level(int count = 1, double delay = 0, int amount = 1, double start = 0) {
        auto l = std::make_shared<LevelDefinition>();
        EnemyDefinition skeleton;
        skeleton.image = "skeleton";
        skeleton.hp = 50;
        skeleton.money = 10;
        skeleton.damage = 5;
        // The total over all lines: three lines of one make 3, one line of four makes 4.
        skeleton.enemyCount = count * amount;
        skeleton.resistances = std::make_shared<const Resistances>();
        l->enemies["skeleton"] = skeleton;
        SpawnWave wave;
        wave.name = "skeleton";
        wave.start = start;
        wave.amount = amount;
        // A single line leaves count and delay unset. With level(3, 2000) the lines come 0, 2000
        // and 4000 ms after the start of the spawning.
        if (count > 1) {
            wave.count = count;
            wave.delay = delay;
        }
        l->order.push_back(wave);
        l->timeBeforeNextLevel = 500;
        return l;
    }

    static LevelList campaign(int size) {
        LevelList list;
        for (int i = 1; i <= size; ++i) list.push_back(level());
        return list;
    }
    // Replaces one level of the campaign.
    static void setLevel(int index, std::shared_ptr<LevelDefinition> def) {
        LevelList list;
        // Levels count from 1. The other levels are carried over as the same objects, and an index
        // outside the list changes nothing.
        for (int i = 1; i <= LEVELS.size(); ++i) list.push_back(i == index ? LevelPtr(def) : LEVELS.at(i));
        LEVELS = list;
    }

    // Enters the scene "level" (the frame that applies the change runs).
    void enterLevel() {
        harness.runtime().scenes().gotoScene("level");
        harness.stepFrames(1);
        battle = LevelInstance::current();
        ASSERT_TRUE(battle);
    }

    // The help overlay closed, its fade and the banner (1000 + 1000 ms) over: the waves are scheduled.
    void closeHelpAndBanner() {
        ASSERT_TRUE(battle->help);
        tapOn(battle->help->children().front());
        // The extra 40 ms let the last timers fire even when they end between two frames.
        harness.stepMs(500 + 2000 + 40);
    }

    // Gives 0 once the scene is torn down, when the game or its enemies layer no longer exists.
    int enemyCount() const { return game && game->enemiesGroup ? static_cast<int>(enemiesOfLayer().size()) : 0; }

    void killAll() {
        for (const auto& e : enemiesOfLayer()) e->removeEnemy();
    }

    template <typename F>
    bool until(F done, int limit = 3000) {
        // The condition is checked before each frame, so one that already holds costs no time.
        // After the limit it is checked once more and the result returned, which lets the caller
        // fail instead of hanging.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            harness.stepFrames(1);
        }
        return done();
    }

    engine::Random random{7};
    // Keeps the scene object alive, so a test can still look at it after the level has ended.
    std::shared_ptr<LevelInstance> battle;
    // These lists are not emptied when a level is entered again within one test, so index 0
    // remains the first scene's archer.
    std::vector<std::shared_ptr<FakeArcher>> madeArchers;
    std::vector<ArcherParams> archerParams;
    std::vector<std::shared_ptr<FakeLevelButton>> buttons;
    int areaSteps = 0;
};

} // namespace velmar::testing
