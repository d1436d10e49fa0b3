#pragma once
// A headless battle for the controller, HUD and drop tests: the media fixture's harness, tnt, audio
// and sheets; the battle platform on the harness (with a particle system and native stand-ins); a
// campaign controller in `game` with the twelve layers on the stage and the effect animations; a
// stand-in level scene; and stand-in scenes that record that they were entered or opened.

#include "tests/foundation/mediaFixture.hpp"

#include "game/battle/actor.hpp"
#include "game/battle/battlePlatform.hpp"
#include "game/battle/campaignController.hpp"
#include "game/battle/hud.hpp"
#include "game/battle/levelScene.hpp"
#include "game/battle/money.hpp"
#include "game/battle/pauseScreen.hpp"
#include "game/battle/sceneParams.hpp"
#include "game/battle/spellButtonSlot.hpp"
#include "game/content/animationsLoader.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/magicShopProperties.hpp"
#include "game/content/otherAnimations.hpp"

#include "engine/native/native.hpp"
#include "engine/particles/particleSystem.hpp"

#include <any>
#include <map>
#include <string>
#include <vector>

namespace velmar::testing {

// A layer member that counts what the controller asks of it.
class CountingActor : public Actor {
public:
    int pauses = 0;
    int resumes = 0;
    int removes = 0;
    int released = 0;
    int restored = 0;
    void pauseActor() override { ++pauses; }
    void resumeActor() override { ++resumes; }
    // Unlike the other overrides this one also acts: the actor leaves its layer, as a test of
    // emptied layers needs. The count stays readable through the pointer that addActor returned.
    void removeActor() override {
        ++removes;
        removeSelf();
    }
    void removeAnimation() override { ++released; }
    void restoreAnimation() override { ++restored; }
};

// Keeps the on/off state and the number of calls apart, so starting twice without a stop shows as
// two starts while `animating` is simply true.
class FakeSpellButton : public PowerSpellButton {
public:
    bool animating = false;
    int starts = 0;
    int stops = 0;
    void powerSpellAnimation() override {
        animating = true;
        ++starts;
    }
    void stopPowerSpellAnimation() override {
        animating = false;
        ++stops;
    }
    bool powerSpellAnimating() const override { return animating; }
};

class FakeWall : public Fortification {
public:
    double hitPoints = 0;
    int frames = 0;
    // Starts as true so that a silent call shows; `frames` tells whether there was a call at all.
    bool lastWithSound = true;
    double hp() const override { return hitPoints; }
    // Stores the value as given, without limits, so a test sees exactly what the controller wrote.
    void setHp(double hp) override { hitPoints = hp; }
    void setProperFrame(bool withSound) override {
        ++frames;
        lastWithSound = withSound;
    }
};

class FakeGesture : public PowerSpellGesture {
public:
    std::shared_ptr<engine::Group> group = engine::Group::create();
    int removes = 0;
    std::shared_ptr<engine::Group> grp() const override { return group; }
    // Only counts; the group keeps its parent and children.
    void remove() override { ++removes; }
};

// The level scene stand-in: its per-frame listener counts frames; cleanup clears the layers and
// `levelInstance`, as the real teardown does.
class FakeLevelScene : public LevelScene {
public:
    explicit FakeLevelScene(engine::Runtime& runtime) : runtime_(runtime) {}
    // The listener captures `this`, so it must be gone from the runtime before the object is. This
    // also means the runtime has to outlive the scene.
    ~FakeLevelScene() override { removeEnterFrame(); }

    void addEnterFrame() override {
        // A second call while listening does nothing; a second listener would count each frame
        // twice and the first id would be lost.
        if (!listener_) listener_ = runtime_.addEnterFrame([this](const engine::FrameEvent&) { ++frames; });
    }
    void removeEnterFrame() override {
        if (listener_) runtime_.removeEnterFrame(*listener_);
        // Forgetting the id lets a later addEnterFrame register again and makes a repeated removal
        // do nothing.
        listener_.reset();
    }
    void removeTouchesToFollow() override { ++touchReleases; }
    void cleanupLevel() override {
        ++cleanups;
        // The listener goes first, so no frame is counted once the teardown has begun.
        removeEnterFrame();
        if (game) {
            // Takes the addresses of the members so that reset clears the controller's own
            // pointers, not copies. Layers already empty are skipped, which lets cleanup run
            // twice.
            for (auto* layer : {&game->interfaceGroup, &game->collectablesGroup, &game->enemiesGroup}) {
                if (*layer) (*layer)->removeSelf();
                layer->reset();
            }
            // Comes last because it may let go of the scene; after startScene the fixture's
            // `scene` still holds it, so its counters can be read.
            game->levelInstance.reset();
        }
    }
    bool listening() const { return listener_.has_value(); }

    int frames = 0;
    int touchReleases = 0;
    int cleanups = 0;

private:
    engine::Runtime& runtime_;
    std::optional<engine::ListenerId> listener_;
};

class BattleFixture : public MediaFixture {
protected:
    explicit BattleFixture(engine::HarnessSettings settings = {}) : MediaFixture(settings) {}

    void SetUp() override {
        MediaFixture::SetUp();
        particles = engine::particles::ParticleSystem::create(3);
        // The platform gets plain pointers to objects the fixture owns, so it must be uninstalled
        // while they still exist.
        installBattlePlatform({&harness.runtime(), particles.get(), audio.get(), &native, nullptr});
        stats = makeStats();
        props = makeProps();
        options = makeOptions();
        prepareArmory();
        prepareMagic();
        VELMAR.gameType = "single";
        // Counts the call and continues at once, so code waiting behind this gate runs within the
        // same call and needs no extra frames.
        VELMAR.showEnemy = [this](std::function<void()> continuation) {
            ++advertGates;
            continuation();
            return true;
        };
        registerStandIns();
        // The cast is unchecked: create has to return a CampaignController here, or using
        // `controller` is undefined.
        controller = std::static_pointer_cast<CampaignController>(gameController::create(1234));
        game = controller;
        // Needs `game` to be set, since it writes the layers into it.
        buildLayers();
        effects = std::make_shared<AnimationMap>();
        for (const char* key : {"money", "hammer", "fire_drawing", "pointing_effect"}) {
            (*effects)[key] = otherAnimations::buildEffect(key);
        }
        // The same map is shared, so an effect a test adds through `effects` is there for the
        // controller too. `animations` below starts empty.
        game->otherAnimations = effects;
        game->animations = std::make_shared<AnimationMap>();
        // Drops what the setup itself has recorded, so a test starts from an empty list.
        lines.clear();
    }

    void TearDown() override {
        // The references to the scene are dropped before the base TearDown, because the scene's
        // destructor still calls the runtime to remove its listener. The check allows for a test
        // that has already cleared `game`.
        if (game) game->levelInstance.reset();
        game.reset();
        controller.reset();
        scene.reset();
        // The function captures the fixture and would otherwise outlive it in the global.
        VELMAR.showEnemy = nullptr;
        VELMAR.gameType.reset();
        uninstallBattlePlatform();
        MediaFixture::TearDown();
    }

    // The twelve layers in one root group on the stage.
    void buildLayers() {
        root = engine::Group::create();
        harness.stage()->insert(root);
        // The list holds pointers to the members, so the loop assigns each layer in place. Layers
        // enter the root in the order listed, from interfaceBottomGroup to interfaceGroup.
        for (auto* layer : {&game->interfaceBottomGroup, &game->collectablesGroup, &game->specialsGroup,
                            &game->spellEffectGround, &game->obstaclesGroup, &game->enemiesGroup,
                            &game->arrowsGroup, &game->archersGroup, &game->spellEffectAir,
                            &game->objectilesGroup, &game->interfaceTopGroup, &game->interfaceGroup}) {
            *layer = engine::Group::create();
            root->insert(*layer);
        }
    }

    // A running battle scene with its listener.
    void startScene() {
        scene = std::make_shared<FakeLevelScene>(harness.runtime());
        game->levelInstance = scene;
        scene->addEnterFrame();
    }

    void registerStandIns() {
        auto& scenes = harness.runtime().scenes();
        for (const char* name : {"mainMenuScene", "saveGameScene", "prologueFailedScene", "loadingScene",
                                 "resumeScene", "gameOverScene", "level"}) {
            // Capturing `name` as a pointer is enough, as it points to a string literal. Each
            // entry is appended to `entered` in order, while `enteredParams` keeps only the latest
            // parameters for a name.
            scenes.registerScene(name, engine::makeScene([this, name](const std::any& params) {
                entered.push_back(name);
                enteredParams[name] = params;
                return engine::Group::create();
            }));
        }
    }

    int enteredCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : entered) n += e == name ? 1 : 0;
        return n;
    }

    // Taps a display object's centre.
    bool tapOn(const std::shared_ptr<engine::DisplayObject>& object, engine::TouchId id = 1) {
        // The position is worked out at the time of the tap, so an object moved since its creation
        // is still hit where it is now.
        const auto at = object->localToContent({0, 0});
        return harness.tap(at.x, at.y, id);
    }
    // A press on a game button: tap, then the frames the click sound needs before the action runs.
    void press(const std::shared_ptr<engine::DisplayObject>& button) {
        // Each press has a fresh id, the first being 101, so it is not mistaken for an earlier
        // press or for tapOn's default id 1.
        tapOn(button, ++touchIds);
        harness.stepFrames(2);
    }

    std::shared_ptr<CountingActor> addActor(const std::shared_ptr<engine::Group>& layer) {
        auto actor = std::make_shared<CountingActor>();
        layer->insert(actor);
        return actor;
    }

    engine::native::NativeServices native;
    std::shared_ptr<engine::particles::ParticleSystem> particles;
    std::shared_ptr<CampaignController> controller;
    std::shared_ptr<FakeLevelScene> scene;
    std::shared_ptr<engine::Group> root;
    std::shared_ptr<AnimationMap> effects;
    std::vector<std::string> entered;
    std::map<std::string, std::any> enteredParams;
    // How many times the controller's code has asked for VELMAR.showEnemy.
    int advertGates = 0;
    engine::TouchId touchIds = 100;
};

} // namespace velmar::testing
