/*
 * Drives a whole runtime through a harness, with a renderer that only keeps a record, and checks
 * what happens within a frame and in what order. Most tests hook callbacks that append to a log,
 * step some frames and compare the log. Time moves only by the stepped frames, so the expected
 * times are exact up to rounding. Other tests cover suspend, scene changes, seeds, the object dump
 * and drawing on demand.
 */
#include "engine/app/runtime.hpp"
#include "engine/testing/harness.hpp"
#include "fakeRenderer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::FrameEvent;
using engine::Group;
using engine::Harness;
using engine::HarnessSettings;
using engine::TouchEvent;
using engine::TouchPhase;
using enginetest::FakeRenderer;
using enginetest::RenderLog;

// A plain object with a fixed size, enough to be hit by touches and listed in a dump.
class Box : public engine::DisplayObject {
public:
    float width() const override { return 100; }
    float height() const override { return 100; }
};

struct RuntimeTest : ::testing::Test {
    std::shared_ptr<RenderLog> renders = std::make_shared<RenderLog>();
    std::unique_ptr<Harness> harness;
    std::vector<std::string> log;

    // Each test starts with a 30 fps harness.
    explicit RuntimeTest(int fps = 30) { make(fps); }
    // Replaces the harness, so objects and listeners of the former runtime go with it, while
    // renders and log carry on.
    void make(int fps) {
        HarnessSettings settings;
        settings.framesPerSecond = fps;
        harness = std::make_unique<Harness>(settings, std::make_unique<FakeRenderer>(renders));
    }
    engine::Runtime& rt() { return harness->runtime(); }
};

using Log = std::vector<std::string>;

TEST_F(RuntimeTest, FrameRunsItsPhasesInOrder) {
    auto object = Group::create();
    rt().stage()->insert(object);
    rt().addInputHook([&] { log.push_back("input"); });
    rt().mainQueue().post([&] { log.push_back("queue"); });
    rt().addPollHook([&] { log.push_back("poll"); });
    // A delay of 0 is due in the first frame, but still waits for the timer phase instead of
    // firing inside start.
    rt().timers().start(0, [&] { log.push_back("timer"); });
    engine::TweenParams tween;
    // A tween of no length completes in its first update, so one frame is enough to see it.
    tween.timeMs = 0;
    tween.to = {{engine::Property::X, 5}};
    tween.onComplete = [&](engine::DisplayObject&) { log.push_back("tween"); };
    rt().tweens().start(object, tween);
    engine::SheetLayout layout;
    layout.frames = {{"a", 0, 0, 10, 10}, {"b", 10, 0, 10, 10}};
    layout.sheetContentWidth = 20;
    layout.sheetContentHeight = 10;
    const auto sheet = engine::ImageSheet::create(engine::Bitmap::placeholder(20, 10), layout);
    engine::SpriteSequence run;
    run.name = "run";
    run.count = 2;
    // Two pictures in 100 ms last 50 ms each, and the frame stepped below is only 33 ms long, so
    // no change of picture adds a second entry.
    run.time = 100;
    const auto sprite = engine::Sprite::create(rt().spriteAnimator(), sheet, {run});
    rt().stage()->insert(sprite);
    sprite->addListener([&](const engine::SpriteEvent&) { log.push_back("sprites"); });
    // Must not send its event at once: the log would then begin with "sprites" instead of "input".
    sprite->play();
    rt().addEnterFrame([&](const FrameEvent&) { log.push_back("enterFrame"); });
    rt().setParticlesHook([&](const FrameEvent&) { log.push_back("particles"); });
    renders->onRender = [&] { log.push_back("draw"); };

    harness->stepFrames(1);
    // Each name appears once, so this checks both the order of the phases and that none runs twice
    // in a frame.
    EXPECT_EQ(log, (Log{"input", "queue", "poll", "timer", "tween", "sprites", "enterFrame", "particles", "draw"}));
}

TEST_F(RuntimeTest, HeadlessFramesMoveTheClockByExactlyOneFrame) {
    for (const int fps : {30, 60, 45}) {
        // A new runtime for each rate. It also drops the previous listener, which refers to a
        // frames vector that ended with the previous pass.
        make(fps);
        const double frameMs = fps == 60 ? 1000.0 / 60 : 1000.0 / 30; // anything else runs at 30
        std::vector<FrameEvent> frames;
        rt().addEnterFrame([&](const FrameEvent& e) { frames.push_back(e); });
        harness->stepFrames(3);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(rt().frameRate(), fps == 60 ? 60 : 30);
        EXPECT_EQ(frames[2].frame, 3u);
        EXPECT_NEAR(frames[0].timeMs, frameMs, 1e-9);
        EXPECT_NEAR(frames[2].timeMs, 3 * frameMs, 1e-9);
        EXPECT_NEAR(frames[2].deltaMs, frameMs, 1e-9);
        harness->stepMs(1000);
        EXPECT_NEAR(harness->nowMs(), 3 * frameMs + 1000, frameMs);
        // Stepping may go past the time asked for by up to a frame but must not stop short of it;
        // 1e-6 allows for the rounding of added frame times.
        EXPECT_GE(harness->nowMs(), 3 * frameMs + 1000 - 1e-6);
    }
}

TEST_F(RuntimeTest, EnterFrameListenersAddedAndRemovedDuringDispatch) {
    // Declared before the first listener so that it can be captured; the real id is assigned
    // before any frame runs.
    engine::ListenerId second = 0;
    rt().addEnterFrame([&](const FrameEvent& e) {
        log.push_back("first" + std::to_string(e.frame));
        if (e.frame == 1) {
            rt().removeEnterFrame(second);
            rt().addEnterFrame([&](const FrameEvent& f) { log.push_back("added" + std::to_string(f.frame)); });
        }
    });
    second = rt().addEnterFrame([&](const FrameEvent& e) { log.push_back("second" + std::to_string(e.frame)); });
    harness->stepFrames(2);
    // A listener removed during dispatch is skipped at once, so "second1" is missing. One added
    // during dispatch waits for the next frame, so "added1" is missing too.
    EXPECT_EQ(log, (Log{"first1", "first2", "added2"}));
}

TEST_F(RuntimeTest, SuspendCancelsTouchesAndStopsTimeUntilResume) {
    auto target = std::make_shared<Box>();
    target->x = 50;
    target->y = 50;
    rt().stage()->insert(target);
    rt().touch().registerTouch(target, [&](const TouchEvent& e) {
        log.push_back(std::string("touch:") + e.phaseName());
        return true;
    });
    rt().events().addSuspendListener([&] { log.push_back("suspend"); });
    rt().events().addResumeListener([&] { log.push_back("resume"); });
    int frames = 0;
    int polls = 0;
    rt().addEnterFrame([&](const FrameEvent&) { ++frames; });
    rt().addPollHook([&] { ++polls; });
    bool fired = false;
    rt().timers().start(200, [&] { fired = true; });

    harness->stepMs(100);
    // Left down on purpose: suspending has to cancel this touch, and does so before the suspend
    // listeners run.
    harness->touchBegan(1, 50, 50);
    EXPECT_TRUE(harness->suspend());
    EXPECT_FALSE(harness->suspend()); // once
    const double frozen = harness->nowMs();
    const int framesBefore = frames;
    const int pollsBefore = polls;
    const int drawsBefore = renders->frames;
    // 5000 ms of frames while suspended would fire the 200 ms timer many times over if engine time
    // still moved.
    harness->stepMs(5000);
    EXPECT_DOUBLE_EQ(harness->nowMs(), frozen);
    EXPECT_EQ(frames, framesBefore);
    EXPECT_GT(polls, pollsBefore); // services keep answering while away
    EXPECT_EQ(renders->frames, drawsBefore);
    EXPECT_FALSE(fired);
    EXPECT_FALSE(harness->touchBegan(2, 50, 50)); // nothing is touched while away
    EXPECT_TRUE(harness->resume());
    harness->stepMs(90);
    EXPECT_FALSE(fired); // 100 + 90 of engine time
    harness->stepMs(20);
    EXPECT_TRUE(fired);
    // The second suspend and the refused touch leave no trace here.
    EXPECT_EQ(log, (Log{"touch:began", "touch:cancelled", "suspend", "resume"}));
}

TEST_F(RuntimeTest, TimeScaleMovesTheEngineTimeThatManyFrameTimesAFrameAndSuspendStillHoldsIt) {
    rt().setTimeScale(100);
    std::vector<FrameEvent> frames;
    rt().addEnterFrame([&](const FrameEvent& e) { frames.push_back(e); });
    std::vector<double> fired;
    // Due exactly where three frames at scale 100 land: 3 * 100 * 1000/30 = 10000 ms. The test
    // ends at 10100 ms, well before another firing could be due.
    rt().timers().start(10000, [&] { fired.push_back(harness->nowMs()); }, 2);
    harness->stepFrames(3);
    EXPECT_NEAR(harness->nowMs(), 10000, 1e-6);
    EXPECT_NEAR(frames.back().deltaMs, 100000.0 / 30, 1e-6);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0], 10000, 1e-6);
    harness->suspend();
    // Thirty frames at this scale would add 100000 ms, so even a small leak of time through
    // suspend would show.
    harness->stepFrames(30);
    EXPECT_NEAR(harness->nowMs(), 10000, 1e-6);
    harness->resume();
    rt().setTimeScale(1);
    harness->stepFrames(3);
    // Back at scale 1, three frames add 100 ms to the held 10000.
    EXPECT_NEAR(harness->nowMs(), 10100, 1e-6);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(RuntimeTest, BackKeyIsConsumedByAListenerOrNot) {
    // With no listener nothing consumes the key, so the result is false.
    EXPECT_FALSE(harness->backKey());
    std::vector<std::string> phases;
    rt().events().addKeyListener([&](const engine::KeyEvent& e) {
        phases.push_back(std::string(e.phaseName()) + ":" + e.keyName);
        // The return value decides: true consumes the key, so "a" reaches the listener but is
        // still reported as not consumed.
        return e.keyName == "back";
    });
    EXPECT_TRUE(harness->backKey());
    EXPECT_FALSE(harness->key(engine::KeyPhase::Down, "a"));
    EXPECT_EQ(phases, (std::vector<std::string>{"down:back", "up:back", "down:a"}));
}

// A scene that notes in the test's log when it is created and cleaned, so that the order of a
// change can be compared.
struct Flow : engine::Scene {
    Flow(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    std::shared_ptr<Group> create(const std::any&) override {
        log.push_back(name + ":new");
        auto g = Group::create();
        g->name = name;
        return g;
    }
    void clean() override { log.push_back(name + ":clean"); }
    std::string name;
    std::vector<std::string>& log;
};

TEST_F(RuntimeTest, SceneChangeAskedDuringATouchRunsAfterTheTouch) {
    for (const char* name : {"menu", "level"}) {
        rt().scenes().registerScene(name, [this, name] { return std::make_shared<Flow>(name, log); });
    }
    rt().scenes().gotoScene("menu");
    // Only makes the first scene current, so that it has a group to put the button in.
    harness->stepFrames(1);
    ASSERT_EQ(rt().scenes().currentSceneName(), "menu");

    auto button = std::make_shared<Box>();
    button->x = 50;
    button->y = 50;
    rt().scenes().currentGroup()->insert(button);
    rt().touch().registerTouch(button, [&](const TouchEvent&) {
        rt().scenes().gotoScene("level", "crossfade");
        // The change is only asked for here. The menu must still be current, because its button is
        // in the middle of handling this touch.
        log.push_back("in touch, scene " + rt().scenes().currentSceneName());
        return true;
    });
    harness->touchBegan(1, 50, 50);
    // No frame is stepped in between: the change is done by the time touchBegan returns.
    EXPECT_EQ(rt().scenes().currentSceneName(), "level");
    EXPECT_EQ(log, (Log{"menu:new", "in touch, scene menu", "menu:clean", "level:new"}));
}

TEST_F(RuntimeTest, SceneChangeAskedByATimerIsInPlaceBeforeTheFramesListeners) {
    for (const char* name : {"menu", "level"}) {
        rt().scenes().registerScene(name, [this, name] { return std::make_shared<Flow>(name, log); });
    }
    // The first frame is at 33 ms, so the timer fires in the second.
    rt().timers().start(50, [&] {
        rt().scenes().gotoScene("level");
        log.push_back("timer");
    });
    rt().addEnterFrame([&](const FrameEvent&) {
        if (rt().scenes().currentSceneName() == "level") log.push_back("enterFrame sees level");
    });
    harness->stepMs(60);
    // No scene was shown before, so there is no clean entry. The listener sees the level in the
    // very frame in which the timer fired.
    EXPECT_EQ(log, (Log{"timer", "level:new", "enterFrame sees level"}));
}

TEST_F(RuntimeTest, SeedGivesTheSameNumbers) {
    HarnessSettings settings;
    settings.seed = 99;
    Harness a(settings, std::make_unique<FakeRenderer>(renders));
    Harness b(settings, std::make_unique<FakeRenderer>(renders));
    // Drawing from both in turn also shows that each runtime has its own generator: with a shared
    // one the two would take different numbers of the same row.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(a.runtime().random().integer(1, 100), b.runtime().random().integer(1, 100));
    }
}

TEST_F(RuntimeTest, HarnessFindsObjectsAndDumpsTheTree) {
    auto panel = Group::create();
    panel->name = "panel";
    panel->x = 10;
    rt().stage()->insert(panel);
    auto ok = std::make_shared<Box>();
    ok->name = "ok";
    // Hidden objects must still be found and listed.
    ok->isVisible = false;
    ok->rotation = 180;
    panel->insert(ok);
    EXPECT_EQ(harness->find("ok"), ok);
    EXPECT_EQ(harness->find("missing"), nullptr);
    EXPECT_EQ(harness->findAll("panel").size(), 1u);
    const std::string tree = harness->dumpTree();
    EXPECT_NE(tree.find("Group \"stage\""), std::string::npos) << tree;
    // Each level is indented by two spaces. "hidden" and "rotation" appear only where they apply,
    // so the panel's line ends after y.
    EXPECT_NE(tree.find("\n  Group \"panel\" x=10 y=0\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("    (anonymous namespace)::Box \"ok\" x=0 y=0 w=100 h=100 hidden rotation=180\n"),
              std::string::npos)
        << tree;
}

TEST_F(RuntimeTest, WithoutDrawingEveryFrameOnlyTheFramesWrittenAreDrawn) {
    auto mover = std::make_shared<Box>();
    rt().stage()->insert(mover);
    std::vector<float> drawnX;
    // Notes the position at the moment of drawing, which shows which state of the stage reached
    // the picture.
    renders->onRender = [&] { drawnX.push_back(mover->x); };
    rt().addEnterFrame([&](const FrameEvent&) { mover->x += 1; });
    rt().setDrawEveryFrame(false);

    harness->stepFrames(5);
    EXPECT_TRUE(drawnX.empty());
    EXPECT_TRUE(harness->screenshot("a.png")); // the stage as frame 5 left it
    EXPECT_TRUE(harness->screenshot("b.png")); // the same frame: not drawn again
    EXPECT_EQ(drawnX, (std::vector<float>{5}));

    harness->stepFrames(2);
    EXPECT_TRUE(harness->suspend());
    harness->stepFrames(3); // suspended frames leave the picture as it was
    // Moved outside any frame. Frames 6 and 7 have run since the last draw, so the next screenshot
    // draws again and shows 100, not 7.
    mover->x = 100;
    EXPECT_TRUE(harness->screenshot("c.png"));
    EXPECT_EQ(drawnX, (std::vector<float>{5, 100}));
    EXPECT_TRUE(harness->screenshot("d.png"));
    EXPECT_EQ(rt().framesDrawn(), 2u);

    EXPECT_TRUE(harness->resume());
    rt().setDrawEveryFrame(true);
    harness->stepFrames(2);
    // The two draws made for screenshots, and one for each of the two frames after resuming.
    EXPECT_EQ(rt().framesDrawn(), 4u);
}

} // namespace
