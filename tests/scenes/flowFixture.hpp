#pragma once
// A headless game for the flow-scene tests: the media fixture's harness, tnt, audio and sheets; the
// texts in English; the battle platform with a particle system; a fresh storage database in a
// temporary folder; a campaign controller in `game`; the flow scenes registered for real and
// stand-ins for the scenes they lead to ("level", "mainMenuScene", ...) that record their entries.

#include "tests/foundation/mediaFixture.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/campaignController.hpp"
#include "game/battle/conversation.hpp"
#include "game/content/animationsLoader.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/saveGame.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/texts.hpp"
#include "game/scenes/flowScenes.hpp"

#include "engine/native/native.hpp"
#include "engine/particles/particleSystem.hpp"
#include "engine/storage/storage.hpp"

#include <any>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace velmar::testing {

// An enemy that counts its sprite's release and rebuild.
class SpriteCountingActor : public Actor {
public:
    int released = 0;
    int restored = 0;
    void removeAnimation() override { ++released; }
    void restoreAnimation() override { ++restored; }
};

class FlowFixture : public MediaFixture {
protected:
    static constexpr engine::storage::DatabaseSettings quickLock{.busyTimeoutMs = 20};

    explicit FlowFixture(engine::HarnessSettings settings = {}) : MediaFixture(settings) {}

    void SetUp() override {
        MediaFixture::SetUp();
        openStorage();
        VELMAR.info = true;
        setLanguage("en");
        ASSERT_TRUE(loadTexts());
        particles = engine::particles::ParticleSystem::create(3);
        installBattlePlatform({&harness.runtime(), particles.get(), audio.get(), &native, nullptr});
        stats = makeStats();
        props = makeProps();
        options = makeOptions();
        options.init();
        statistics.init();
        prepareArmory();
        prepareDeathmatchArmory();
        prepareMagic();
        VELMAR.gameType = "single";
        VELMAR.showEnemy = [this](std::function<void()> continuation) {
            ++advertGates;
            continuation();
            return true;
        };
        registerStandIns();
        registerFlowScenes(harness.runtime().scenes(), flowOptions());
        game = gameController::create(1234);
        enemies = engine::Group::create();
        harness.stage()->insert(enemies);
        game->enemiesGroup = enemies;
        lines.clear();
    }

    void TearDown() override {
        if (game) game->exitGame(false, std::string(exitLoadPauseMenu));
        game.reset();
        VELMAR.showEnemy = nullptr;
        VELMAR.info = false;
        VELMAR.gameType.reset();
        VELMAR.storyline.reset();
        uninstallBattlePlatform();
        MediaFixture::TearDown();
        useStorageDatabase(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    virtual FlowSceneOptions flowOptions() {
        FlowSceneOptions o;
        o.makeParticleTypes = [this] {
            ++particleTypeRuns;
            makeBattleParticleTypes();
        };
        return o;
    }

    void openStorage() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("velmar-flow-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                  std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "velmar.db";
        useStorageDatabase(engine::storage::Database::open(file, quickLock));
    }

    void registerStandIns() {
        auto& scenes = harness.runtime().scenes();
        for (const char* name : {"mainMenuScene", "level", "tutorialLevel", "multiplayerLevel"}) {
            scenes.registerScene(name, engine::makeScene([this, name](const std::any& params) {
                entered.push_back(name);
                enteredParams[name] = params;
                return engine::Group::create();
            }));
        }
    }

    // Goes to a scene and applies the change.
    void enter(const std::string& name, std::any params = {}) {
        harness.runtime().scenes().gotoScene(name, "", std::move(params));
        harness.stepFrames(1);
    }

    int enteredCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : entered) n += e == name ? 1 : 0;
        return n;
    }
    const std::string& currentScene() { return harness.runtime().scenes().currentSceneName(); }
    const std::string& currentPopup() { return harness.runtime().scenes().currentPopupName(); }

    // Steps the manual clock in frames of about 33 ms until `ms` have passed.
    void advance(double ms) { harness.stepMs(ms); }

    // Every animation map loaded, so later loads answer at once (the steps' timers fire on frames).
    void loadAllAnimations() {
        animationsLoader.load([] {});
        for (int i = 0; i < 100 && (animationsLoader.isLoading() || !animationsLoader.obstacleAnimations); ++i) advance(100);
        ASSERT_TRUE(animationsLoader.obstacleAnimations && animationsLoader.enemyAnimations);
    }

    bool tapOn(const std::shared_ptr<engine::DisplayObject>& object) {
        if (!object) return false;
        const auto at = object->localToContent({0, 0});
        return harness.tap(at.x, at.y, ++touchIds);
    }
    // A game button's press: the tap, then the frames its click needs before the action runs.
    void press(const std::shared_ptr<engine::DisplayObject>& button) {
        ASSERT_TRUE(button) << "no such button";
        tapOn(button);
        harness.stepFrames(3);
    }
    // The popup's OK (the frame "popup_ok_double_wings.png"), then the frames its close needs.
    void pressPopupOk() {
        auto ok = harness.find("popup_ok_double_wings.png");
        ASSERT_TRUE(ok) << "no popup with an OK";
        tapOn(ok);
        harness.stepFrames(3);
    }
    // The text of the open simple popup, or "".
    std::string popupText() {
        auto text = std::dynamic_pointer_cast<engine::Text>(harness.find("popupText"));
        return text ? text->text() : std::string();
    }
    std::string textOf(const std::string& name) {
        auto text = std::dynamic_pointer_cast<engine::Text>(harness.find(name));
        return text ? text->text() : std::string("<none>");
    }
    void writeSlotForSession(int slot, long long session) {
        Stats record = makeStats();
        record.level = 5;
        record.session = session;
        ASSERT_TRUE(saveGame::save(slot, record));
    }
    std::shared_ptr<CampaignController> controllerOf() const { return std::static_pointer_cast<CampaignController>(game); }
    int infoLines(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    engine::native::NativeServices native;
    std::shared_ptr<engine::particles::ParticleSystem> particles;
    std::shared_ptr<engine::Group> enemies;
    std::filesystem::path folder;
    std::filesystem::path file;
    std::vector<std::string> entered;
    std::map<std::string, std::any> enteredParams;
    int advertGates = 0;
    int particleTypeRuns = 0;
    engine::TouchId touchIds = 100;
};

} // namespace velmar::testing
