#pragma once
// A headless menu for the scene tests: the media fixture's harness, tnt, audio and sheets; a storage
// database in memory with the boxes opened; the battle platform and the menu services on the harness
// (a particle system, native stand-ins, a more-games link the test answers); the menu scenes
// registered; stand-ins for the scenes the menus lead to, recording that they were entered; and an
// advert gate the test steers (refuse, hold the continuation, or run it at once).

#include "tests/foundation/mediaFixture.hpp"

#include "game/battle/battlePlatform.hpp"
#include "game/battle/gameController.hpp"
#include "game/battle/sceneParams.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/foundation/achievements.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/scenes/mainMenuScene.hpp"
#include "game/scenes/menuMusic.hpp"
#include "game/scenes/menuScenes.hpp"
#include "game/scenes/menuServices.hpp"

#include "engine/display/text.hpp"
#include "engine/native/native.hpp"
#include "engine/particles/particleSystem.hpp"
#include "engine/storage/storage.hpp"

#include <any>
#include <map>
#include <string>
#include <vector>

namespace velmar::testing {

enum class Gate { RunsAtOnce, Refuses, Holds };

class MenuFixture : public MediaFixture {
protected:
    explicit MenuFixture(engine::HarnessSettings settings = {}) : MediaFixture(settings) {}

    void SetUp() override {
        MediaFixture::SetUp();
        useStorageDatabase(engine::storage::Database::openInMemory());
        stats = makeStats();
        props = makeProps();
        options = makeOptions();
        options.init();
        statistics.init();
        achievements.prepare();
        prepareArmory();
        prepareMagic();
        particles = engine::particles::ParticleSystem::create(3);
        particles->startAutoUpdate(harness.runtime().frameHooks());
        installBattlePlatform({&harness.runtime(), particles.get(), audio.get(), &native, nullptr});
        installMenuServices({&harness.runtime(), particles.get(), &native,
                             [this](engine::ads::AdvertListener listener) {
                                 ++moreGamesAsked;
                                 moreGamesListener = std::move(listener);
                             }});
        VELMAR.showEnemy = [this](std::function<void()> continuation) {
            ++gates;
            if (gate == Gate::Refuses) return false;
            if (gate == Gate::Holds) {
                heldContinuation = std::move(continuation);
                return true;
            }
            continuation();
            return true;
        };
        VELMAR.rateThisApp = [this] { ++ratings; };
        mainBackgroundMusic.reset();
        auto& scenes = harness.runtime().scenes();
        registerMenuScenes(scenes);
        for (const char* name : {"loadingScene", "saveGameScene", "level"}) {
            scenes.registerScene(name, engine::makeScene([this, name](const std::any& params) {
                entered.push_back(name);
                enteredParams[name] = params;
                auto group = engine::Group::create();
                group->name = name;
                return group;
            }));
        }
        lines.clear();
    }

    void TearDown() override {
        game.reset();
        VELMAR.showEnemy = nullptr;
        VELMAR.rateThisApp = nullptr;
        VELMAR.gameType.reset();
        mainBackgroundMusic.reset();
        harness.runtime().scenes().gotoScene("level");
        harness.stepFrames(1);
        uninstallMenuServices();
        uninstallBattlePlatform();
        engine::particles::ParticleSystem::stopAutoUpdate(harness.runtime().frameHooks());
        MediaFixture::TearDown();
        useStorageDatabase(nullptr);
    }

    void enter(const std::string& scene, std::string_view effect = "") {
        harness.runtime().scenes().gotoScene(scene, effect);
        harness.stepFrames(1);
    }
    std::string currentScene() { return harness.runtime().scenes().currentSceneName(); }

    std::shared_ptr<MainMenu> menu() { return MainMenu::current(); }

    int enteredCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : entered) n += e == name ? 1 : 0;
        return n;
    }

    // Taps a display object's centre.
    bool tapOn(const std::shared_ptr<engine::DisplayObject>& object) {
        const auto at = object->localToContent({0, 0});
        return harness.tap(at.x, at.y, ++touchIds);
    }
    // A press on a game button: the tap, then the frames the click sound needs before the action runs.
    void press(const std::shared_ptr<engine::DisplayObject>& button) {
        tapOn(button);
        harness.stepFrames(2);
    }

    // Every text shown under the stage, joined by spaces.
    std::string shownTexts() const {
        std::string out;
        std::function<void(const std::shared_ptr<engine::DisplayObject>&)> walk =
            [&](const std::shared_ptr<engine::DisplayObject>& object) {
                if (auto text = std::dynamic_pointer_cast<engine::Text>(object)) out += text->text() + " ";
                if (auto group = std::dynamic_pointer_cast<engine::Group>(object)) {
                    for (const auto& child : group->children()) walk(child);
                }
            };
        walk(harness.stage());
        return out;
    }

    engine::native::NativeServices native;
    std::shared_ptr<engine::particles::ParticleSystem> particles;
    Gate gate = Gate::RunsAtOnce;
    int gates = 0;
    std::function<void()> heldContinuation;
    int ratings = 0;
    int moreGamesAsked = 0;
    engine::ads::AdvertListener moreGamesListener;
    std::vector<std::string> entered;
    std::map<std::string, std::any> enteredParams;
    engine::TouchId touchIds = 100;
};

} // namespace velmar::testing
