/*
 * Drives a SceneManager through scene changes, effects and popups, and checks the order in which
 * scenes are called. The recorder scenes write to one shared log, so their order across scenes can
 * be compared as a single list. A change asked for with gotoScene happens in applyPending, while
 * popups open and close within the call itself. Time moves only through step, so an effect can be
 * inspected at an exact point halfway.
 */
#include "engine/scene/sceneManager.hpp"
#include "tests/support/logCapture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Group;
using engine::SceneManager;

// A scene that notes its calls in a shared log.
class Recorder : public engine::Scene {
public:
    // Logging from the constructor makes the setUp entry mark the moment the manager runs the
    // scene's factory.
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {
        log_.push_back(name_ + ":setUp");
    }
    std::shared_ptr<Group> create(const std::any& params) override {
        // The pointer form of any_cast gives null instead of throwing when params are empty or
        // hold another type. Callers must therefore pass a real std::string: a bare literal would
        // be stored as const char* and logged without its text.
        const auto* text = std::any_cast<std::string>(&params);
        log_.push_back(name_ + ":new" + (text ? "(" + *text + ")" : ""));
        auto group = Group::create();
        group->name = name_ + "Group";
        return group;
    }
    void clean() override { log_.push_back(name_ + ":clean"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

struct SceneTest : ::testing::Test {
    engine::ManualClock clock;
    // Members are built in declaration order, so the clock must stay above the tweens, and the
    // tweens above the manager that uses them.
    engine::TweenService tweens{clock};
    testsupport::EngineLogCapture capture;
    std::vector<std::string>& errors = capture.texts;
    // The 320 is the distance a moveFrom effect travels: with three quarters covered, 80 remain,
    // as the effect table expects.
    SceneManager scenes{tweens, 320};
    std::vector<std::string> log;

    SceneTest() {
        for (const char* name : {"menu", "level", "savePopup", "other"}) {
            // The factory runs later than this loop, so name is captured by value; it points to a
            // string literal, which lives as long as the program.
            scenes.registerScene(name, [this, name] { return std::make_shared<Recorder>(name, log); });
        }
    }
    ~SceneTest() override { }
    void step(double ms) {
        // The clock moves first, because update works from the clock's current time.
        clock.advance(ms);
        tweens.update();
    }
    std::vector<std::string> sceneGroups() const {
        std::vector<std::string> names;
        const auto layer = std::dynamic_pointer_cast<Group>(scenes.view()->child(0));
        for (const auto& g : layer->children()) names.push_back(g->name);
        return names;
    }
};

using Log = std::vector<std::string>;

TEST_F(SceneTest, ChangeWaitsForTheSafePointAndCleanRunsBeforeNew) {
    EXPECT_TRUE(scenes.gotoScene("menu"));
    EXPECT_EQ(scenes.currentSceneName(), ""); // deferred
    EXPECT_TRUE(log.empty());
    scenes.applyPending();
    EXPECT_EQ(scenes.currentSceneName(), "menu");

    scenes.gotoScene("level", "", std::string("level 2"));
    EXPECT_EQ(scenes.currentSceneName(), "menu");
    scenes.applyPending();
    // The new scene's factory runs before the old scene is cleaned, but its group is built only
    // afterwards. The log was not cleared, so the list starts with the first entry into menu.
    EXPECT_EQ(log, (Log{"menu:setUp", "menu:new", "level:setUp", "menu:clean", "level:new(level 2)"}));
    EXPECT_EQ(sceneGroups(), (std::vector<std::string>{"levelGroup"}));
}

TEST_F(SceneTest, SceneObjectIsSetUpOnceAndBuildsAFreshGroupAtEveryEntry) {
    scenes.gotoScene("level");
    scenes.applyPending();
    const auto first = scenes.currentGroup();
    const auto object = scenes.sceneObject("level");
    scenes.gotoScene("menu");
    scenes.gotoScene("level"); // two asked before one safe point: both run, in order
    scenes.applyPending();
    EXPECT_EQ(scenes.currentSceneName(), "level");
    // Holding first keeps the old group alive, so the new one cannot reuse its address and make
    // this comparison misleading.
    EXPECT_NE(scenes.currentGroup(), first);
    EXPECT_TRUE(first->isRemoved());
    EXPECT_EQ(scenes.sceneObject("level"), object);
    EXPECT_EQ(std::count(log.begin(), log.end(), "level:setUp"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "level:new"), 2);
}

TEST_F(SceneTest, ChangeAskedDuringAChangeWaitsForTheNextSafePoint) {
    // The request comes from inside create, while applyPending is still working. It must stay
    // queued: running it in the same pass would skip past redirect, and two scenes redirecting to
    // each other would never finish.
    scenes.registerScene("redirect", engine::makeScene([this](const std::any&) {
        scenes.gotoScene("menu");
        return Group::create();
    }));
    scenes.gotoScene("redirect");
    scenes.applyPending();
    EXPECT_EQ(scenes.currentSceneName(), "redirect");
    EXPECT_TRUE(scenes.hasPending());
    scenes.applyPending();
    EXPECT_EQ(scenes.currentSceneName(), "menu");
}

TEST_F(SceneTest, UnknownSceneLogsAnErrorAndChangesNothing) {
    scenes.gotoScene("menu");
    scenes.applyPending();
    EXPECT_FALSE(scenes.gotoScene("nowhere", "fade"));
    EXPECT_FALSE(scenes.showPopup("nowhere"));
    scenes.applyPending();
    EXPECT_EQ(scenes.currentSceneName(), "menu");
    EXPECT_EQ(scenes.currentPopupName(), "");
    // One error comes from gotoScene and one from showPopup; the applyPending between adds none,
    // as a refused name is never queued. The ASSERT also protects the index below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("nowhere"), std::string::npos);
}

TEST_F(SceneTest, EffectsKeepTheOldSceneUntilTheyEnd) {
    struct Case {
        const char* effect;
        float newAlphaAtHalf;
        float newXAtHalf;
        bool oldThereAtHalf;
    };
    const Case cases[] = {
        {"crossfade", 0.5f, 0.0f, true},
        {"fade", 0.0f, 0.0f, false}, // first half: the old fades out; then the new fades in
        {"moveFromRight", 1.0f, 80.0f, true},
        {"moveFromLeft", 1.0f, -80.0f, true},
    };
    for (const auto& c : cases) {
        // Going back to menu without an effect gives each case the same start, whatever the
        // previous one left.
        scenes.gotoScene("menu");
        scenes.applyPending();
        const auto old = scenes.currentGroup();
        scenes.gotoScene("level", c.effect, {}, 400);
        scenes.applyPending();
        // The incoming group is already the current one while its effect runs, so the old group
        // has to be fetched before the change.
        const auto incoming = scenes.currentGroup();
        EXPECT_TRUE(scenes.isChanging()) << c.effect;
        step(200);
        EXPECT_NEAR(incoming->alpha, c.newAlphaAtHalf, 1e-4) << c.effect;
        EXPECT_NEAR(incoming->x, c.newXAtHalf, 1e-3) << c.effect; // outQuad at 0.5 covers 3/4 of the way
        EXPECT_EQ(!old->isRemoved(), c.oldThereAtHalf) << c.effect;
        step(200);
        EXPECT_FALSE(scenes.isChanging()) << c.effect;
        EXPECT_TRUE(old->isRemoved()) << c.effect;
        EXPECT_FLOAT_EQ(incoming->alpha, 1.0f) << c.effect;
        EXPECT_FLOAT_EQ(incoming->x, 0.0f) << c.effect;
        EXPECT_EQ(sceneGroups(), (std::vector<std::string>{"levelGroup"})) << c.effect;
    }
}

TEST_F(SceneTest, ChangeDuringAnEffectEndsItAtOnce) {
    scenes.gotoScene("menu");
    scenes.applyPending();
    scenes.gotoScene("level", "crossfade", {}, 1000);
    scenes.applyPending();
    const auto level = scenes.currentGroup();
    step(300);
    scenes.gotoScene("other", "moveFromRight", {}, 1000);
    scenes.applyPending();
    EXPECT_FLOAT_EQ(level->alpha, 1.0f); // the scene being left stands at its end state
    // menuGroup is gone because the cut-off crossfade was finished, not dropped. levelGroup stays,
    // as the new effect still needs it as its old scene.
    EXPECT_EQ(sceneGroups(), (std::vector<std::string>{"levelGroup", "otherGroup"}));
    step(1000);
    EXPECT_EQ(sceneGroups(), (std::vector<std::string>{"otherGroup"}));
}

TEST_F(SceneTest, PopupOpensAboveAndClosingRunsCleanThenOnClose) {
    scenes.gotoScene("level");
    scenes.applyPending();
    log.clear();
    // Starting from "unset" tells a callback that never ran apart from one that saw an empty name.
    std::string nameSeenOnClose = "unset";
    EXPECT_TRUE(scenes.showPopup("savePopup", std::string("load"), [&] {
        log.push_back("onClose");
        nameSeenOnClose = scenes.currentPopupName();
    }));
    EXPECT_EQ(scenes.currentPopupName(), "savePopup");
    EXPECT_EQ(scenes.currentSceneName(), "level");
    const auto popup = scenes.popupGroup();
    // The popup layer is drawn after (above) the scene layer.
    EXPECT_EQ(popup->parent(), scenes.view()->child(1));
    scenes.hidePopup();
    EXPECT_EQ(log, (Log{"savePopup:setUp", "savePopup:new(load)", "savePopup:clean", "onClose"}));
    EXPECT_EQ(nameSeenOnClose, "");
    EXPECT_TRUE(popup->isRemoved());
    scenes.hidePopup(); // nothing open: nothing happens
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(SceneTest, OnCloseMayOpenTheNextPopupAndASceneChangeClosesTheOpenOne) {
    scenes.gotoScene("level");
    scenes.applyPending();
    // The callback opens a popup while hidePopup is still running, so hidePopup must not reset the
    // popup state after calling it.
    scenes.showPopup("savePopup", {}, [&] { scenes.showPopup("other"); });
    scenes.hidePopup();
    EXPECT_EQ(scenes.currentPopupName(), "other");
    log.clear();
    scenes.gotoScene("menu");
    scenes.applyPending();
    EXPECT_EQ(scenes.currentPopupName(), "");
    // The open popup is cleaned before the scene beneath it, and both before the new group is
    // built.
    EXPECT_EQ(log, (Log{"menu:setUp", "other:clean", "level:clean", "menu:new"}));
}

TEST_F(SceneTest, APopupOpenedByAnOnCloseGivesWayToThePopupAskedFor) {
    scenes.gotoScene("level");
    scenes.applyPending();
    int otherClosed = 0;
    scenes.showPopup("savePopup", {}, [&] { scenes.showPopup("other", {}, [&] { ++otherClosed; }); });
    const auto popupLayer = std::dynamic_pointer_cast<Group>(scenes.view()->child(1));
    log.clear();
    // Closing savePopup runs its callback, which opens other, so one close is not enough: the
    // manager has to close again until no popup is left, and only then build menu.
    EXPECT_TRUE(scenes.showPopup("menu"));
    EXPECT_EQ(scenes.currentPopupName(), "menu");
    EXPECT_EQ(otherClosed, 1);
    ASSERT_EQ(popupLayer->numChildren(), 1u); // nothing left behind under the new popup
    EXPECT_EQ(popupLayer->child(0), scenes.popupGroup());
    EXPECT_EQ(log, (Log{"menu:setUp", "savePopup:clean", "other:setUp", "other:new", "other:clean", "menu:new"}));
}

} // namespace
