#include "game/foundation/advertGate.hpp"

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/ads/adverts.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/text.hpp"
#include "engine/input/touch.hpp"
#include "tests/support/gameLogCapture.hpp"

#include "tests/support/clockStepper.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using velmar::AdvertEvent;
using velmar::AdvertGate;
using velmar::GateEnd;

// A gate on its own tnt, a manual clock in 10 ms frames, an SDK stand-in that keeps every listener,
// and a cover that is a plain group on the stage.
class AdvertGateTest : public ::testing::Test {
public:
    // The gate gets both functions at construction but calls them when a gate opens. By then the
    // body has attached the timer and tween services to the registry, which the gate needs for its
    // guard.
    AdvertGateTest()
        : stage(engine::Group::create()),
          gate(registry,
               [this](velmar::AdvertListener listener) {
                   // The listener is kept even when it is answered at once, so a test can send it
                   // further reports after its gate has ended.
                   adverts.push_back(listener);
                   // With a preset answer the listener runs inside showEnemy, before that call has
                   // returned. This covers an SDK that answers synchronously.
                   if (answerAtOnce) listener(*answerAtOnce);
               },
               [this] {
                   auto cover = engine::Group::create();
                   stage->insert(cover);
                   return cover;
               }) {
        registry.attach(timers, tweens);
    }

    void run(double ms) { stepper.run(ms); }
    // Opens a gate whose continuation records when it ran.
    bool open() {
        return gate.showEnemy([this] { ranAt.push_back(clock.nowMs()); });
    }
    // Adverts are numbered in the order they were asked for, so 0 is the first gate since the list
    // was last cleared. An index without a request throws from at() and fails the test.
    void report(AdvertEvent event, std::size_t advert = 0) { adverts.at(advert)(event); }
    // Nothing but the cover is put on this stage, so having a child means the cover is up.
    bool coverShown() const { return stage->numChildren() > 0; }

    test_support::ClockStepper stepper{10};
    // These three are references into the stepper and must stay declared after it.
    engine::ManualClock& clock = stepper.clock;
    engine::TimerService& timers = stepper.timers;
    engine::TweenService& tweens = stepper.tweens;
    velmar::Tnt registry;
    std::shared_ptr<engine::Group> stage;
    std::vector<velmar::AdvertListener> adverts;
    std::optional<AdvertEvent> answerAtOnce;
    AdvertGate gate;
    std::vector<double> ranAt;
    testsupport::GameLogCapture capture;
    std::vector<std::string>& lines = capture.lines;
};

TEST_F(AdvertGateTest, NoAdvertObtainableEndsTheGateRightAfterTheReport) {
    answerAtOnce = AdvertEvent::NotReceived;
    EXPECT_TRUE(open());
    // The clock has not moved, so an end time of 0 proves that the continuation ran within the
    // call and did not wait for a frame.
    EXPECT_EQ(ranAt, std::vector<double>{0});
    EXPECT_FALSE(coverShown());
    EXPECT_FALSE(gate.isShowing());
    EXPECT_EQ(gate.lastEnd(), GateEnd::NotReceived);
    EXPECT_TRUE(registry.timers().empty()) << "the guard is gone";
    // Twice the guard's ten seconds: a guard left behind would add a second entry to ranAt.
    run(20000);
    EXPECT_EQ(ranAt.size(), 1u);
}

TEST_F(AdvertGateTest, WithoutAnyReportTheGuardEndsTheGateAfterTenSeconds) {
    ASSERT_TRUE(open());
    EXPECT_TRUE(coverShown());
    // One 10 ms frame short of the guard's 10000 ms, so the next run(10) lands exactly on the
    // limit.
    run(9990);
    EXPECT_TRUE(ranAt.empty());
    EXPECT_TRUE(coverShown());
    run(10);
    EXPECT_EQ(ranAt, std::vector<double>{10000});
    EXPECT_FALSE(coverShown());
    EXPECT_EQ(gate.lastEnd(), GateEnd::GuardExpired);
}

TEST_F(AdvertGateTest, ADisplayedAdvertHoldsTheGateUntilItIsClosedOrClicked) {
    for (const AdvertEvent end : {AdvertEvent::Closed, AdvertEvent::Clicked}) {
        ranAt.clear();
        // Emptied so that report() with its default index 0 reaches the listener of the gate
        // opened in this round.
        adverts.clear();
        ASSERT_TRUE(open());
        run(2000);
        report(AdvertEvent::Displayed);
        // 2000 + 28000 puts the gate 30 s after its opening, three times the guard's span. The
        // Displayed report must therefore have taken the guard out of play.
        run(28000);
        EXPECT_TRUE(ranAt.empty()) << "no fallback once the advert shows";
        EXPECT_TRUE(gate.isShowing());
        // The clock runs on between the rounds: the first gate closes at 30000 and the second at
        // 60000, so the expected time is read here rather than written as a constant.
        const double closedAt = clock.nowMs();
        report(end);
        EXPECT_EQ(ranAt, std::vector<double>{closedAt});
        EXPECT_FALSE(coverShown());
        EXPECT_EQ(gate.lastEnd(), end == AdvertEvent::Closed ? GateEnd::Closed : GateEnd::Clicked);
    }
}

TEST_F(AdvertGateTest, EveryPathEndsTheGateExactlyOnceAndLaterReportsDoNothing) {
    struct Path {
        const char* name;
        std::function<void(AdvertGateTest&)> end;
        GateEnd how;
    };
    // Closed and Clicked are sent here without a Displayed before them and must still end the
    // gate. The bulk cancel needs a frame of its own, because the end comes with the next timer
    // event and not inside the cancel.
    const std::vector<Path> paths = {
        {"not received", [](AdvertGateTest& t) { t.report(AdvertEvent::NotReceived); }, GateEnd::NotReceived},
        {"closed", [](AdvertGateTest& t) { t.report(AdvertEvent::Closed); }, GateEnd::Closed},
        {"clicked", [](AdvertGateTest& t) { t.report(AdvertEvent::Clicked); }, GateEnd::Clicked},
        {"guard", [](AdvertGateTest& t) { t.run(10000); }, GateEnd::GuardExpired},
        {"bulk cancel", [](AdvertGateTest& t) { t.registry.cancelAllTimers(); t.run(10); }, GateEnd::GuardCancelled},
    };
    for (const auto& path : paths) {
        ranAt.clear();
        adverts.clear();
        ASSERT_TRUE(open()) << path.name;
        // Opens a gap before the end, so the guard path fires 9500 ms into its 10000 ms run, and
        // the other paths end while the guard is still pending.
        run(500);
        path.end(*this);
        EXPECT_EQ(ranAt.size(), 1u) << path.name;
        EXPECT_FALSE(coverShown()) << path.name;
        EXPECT_EQ(gate.lastEnd(), path.how) << path.name;
        // A late advert: displayed, closed, clicked, then the time of the guard and more.
        for (const AdvertEvent late : {AdvertEvent::Displayed, AdvertEvent::Closed, AdvertEvent::Clicked,
                                       AdvertEvent::NotReceived})
            report(late);
        // Long enough for a guard restarted by one of the late reports to expire and show up as a
        // second run.
        run(20000);
        EXPECT_EQ(ranAt.size(), 1u) << path.name;
        EXPECT_FALSE(gate.isShowing()) << path.name;
    }
}

TEST_F(AdvertGateTest, ASecondCallWhileAGateShowsAnswersFalseAndLeavesTheFirstAlone) {
    ASSERT_TRUE(open());
    bool secondRan = false;
    // A refused call must have no side effects: no advert request, no second cover, and its
    // continuation is dropped instead of queued.
    EXPECT_FALSE(gate.showEnemy([&secondRan] { secondRan = true; }));
    EXPECT_EQ(adverts.size(), 1u) << "no second advert asked for";
    EXPECT_EQ(stage->numChildren(), 1u);
    // The first gate's guard still expires ten seconds after its own opening, so the refused call
    // neither restarted nor stopped it.
    run(10000);
    EXPECT_EQ(ranAt.size(), 1u);
    EXPECT_FALSE(secondRan) << "the continuation of a refused call is not taken";
}

// Each listener stays tied to the gate that asked for it. Without that tie the late Closed of
// advert 0 would end the second gate before its own advert had answered.
TEST_F(AdvertGateTest, LateReportsOfAnEndedGateDoNotTouchTheNextGate) {
    ASSERT_TRUE(open());
    run(10000); // the first gate ends by its guard
    ASSERT_TRUE(open());
    report(AdvertEvent::Displayed, 0); // the first advert arrives at last
    report(AdvertEvent::Closed, 0);
    EXPECT_TRUE(gate.isShowing());
    EXPECT_TRUE(coverShown());
    // The one entry is from the first gate's guard. The second follows when advert 1 reports.
    EXPECT_EQ(ranAt.size(), 1u);
    report(AdvertEvent::NotReceived, 1);
    EXPECT_EQ(ranAt.size(), 2u);
}

TEST_F(AdvertGateTest, ABulkCancelTakingTheGuardStillEndsTheGateOnceAtTheNextEvent) {
    ASSERT_TRUE(open());
    run(3000);
    registry.cancelAllTimers();
    // Code that cancels timers in bulk does not expect game code to run in the middle of it, so
    // the end is put off to the next event.
    EXPECT_TRUE(ranAt.empty()) << "never from inside the cancel";
    registry.cancelAllTimers(); // again, before the next event: still one end
    registry.cleanTimersAndTransitions();
    run(10);
    // Cancelled at 3000, ended on the next 10 ms frame at 3010, and not at the guard's original
    // 10000.
    EXPECT_EQ(ranAt, std::vector<double>{3010});
    EXPECT_FALSE(coverShown());
    EXPECT_EQ(gate.lastEnd(), GateEnd::GuardCancelled);
    run(20000);
    EXPECT_EQ(ranAt.size(), 1u);
}

TEST_F(AdvertGateTest, AContinuationThatCancelsEveryTimerIsSafe) {
    // The continuation cancels all timers while the gate is itself ending because of a bulk
    // cancel. That nested cancel must not bring about another end.
    ASSERT_TRUE(gate.showEnemy([this] {
        ranAt.push_back(clock.nowMs());
        registry.cancelAllTimers();
    }));
    // An ordinary timer beside the guard, so the cancel has more than the guard to go through.
    registry.newTimer(5000, [] {});
    registry.cancelAllTimers();
    run(10);
    EXPECT_EQ(ranAt.size(), 1u);
    EXPECT_TRUE(gate.showEnemy([this] { ranAt.push_back(clock.nowMs()); })) << "the gate is free again";
}

TEST_F(AdvertGateTest, ABulkCancelAfterTheAdvertShowsLeavesTheGateToTheAdvert) {
    ASSERT_TRUE(open());
    report(AdvertEvent::Displayed);
    // Once the advert is displayed, losing the timers is no reason to end: 30 s later the gate
    // still waits for the advert's own Closed.
    registry.cancelAllTimers();
    run(30000);
    EXPECT_TRUE(gate.isShowing());
    report(AdvertEvent::Closed);
    EXPECT_EQ(ranAt.size(), 1u);
}

TEST_F(AdvertGateTest, PausedTimersHoldTheGuard) {
    ASSERT_TRUE(open());
    run(4000);
    registry.pauseAllTimers();
    run(20000);
    EXPECT_TRUE(ranAt.empty());
    registry.resumeAllTimers();
    run(6000);
    // 4000 ms before the pause, 20000 paused and 6000 after it make 30000 on the clock, of which
    // the guard counted 10000.
    EXPECT_EQ(ranAt, std::vector<double>{30000});
}

TEST_F(AdvertGateTest, AGateWithoutAContinuationEndsAsUsual) {
    // An empty continuation must be checked before it is called. The gate still ends and removes
    // its cover.
    ASSERT_TRUE(gate.showEnemy({}));
    report(AdvertEvent::NotReceived);
    EXPECT_FALSE(gate.isShowing());
    EXPECT_FALSE(coverShown());
}

TEST(AdvertCover, CoversTheVisibleAreaInBlackWithTheThreeTextsAndSwallowsTouchesUntilRemoved) {
    // The global object is reset here and again at the end, so the geometry set for this test does
    // not carry over into others.
    velmar::VELMAR = {};
    // The visible area runs from (-24, -44) to (344, 524), which reaches past the zero origin on
    // the left and top. A shade starting at 0 would leave strips of the game in view.
    velmar::VELMAR.setGeometry(-24, -44, 368, 568);
    auto stage = engine::Group::create();
    engine::TouchManager touch(stage);
    bool stageTouched = false;
    // Stands for the game beneath the cover: it hears a touch if the cover lets it through.
    touch.addStageListener([&stageTouched](const engine::TouchEvent&) {
        stageTouched = true;
        return true;
    });
    const auto cover = velmar::makeAdvertCover(stage, touch, velmar::gameAssets());
    ASSERT_EQ(stage->numChildren(), 1u);
    ASSERT_EQ(cover->numChildren(), 4u);
    const auto shade = std::dynamic_pointer_cast<engine::Rectangle>(cover->child(0));
    ASSERT_TRUE(shade);
    EXPECT_EQ(shade->fillColor, (engine::Color{0, 0, 0, 255}));
    const auto box = engine::boundsInParent(*shade);
    EXPECT_FLOAT_EQ(box.x, -24);
    EXPECT_FLOAT_EQ(box.y, -44);
    EXPECT_FLOAT_EQ(box.w, 368);
    EXPECT_FLOAT_EQ(box.h, 568);
    struct Expected {
        const char* key;
        float size;
        float y;
    };
    const Expected texts[] = {{"parallaxStory", 18, 160}, {"parallaxStoryDesc", 10, 250}, {"parallaxStoryDesc3", 10, 310}};
    // Child 0 is the shade, so text i is child i + 1. The shade must come first, as later children
    // are drawn over earlier ones.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto text = std::dynamic_pointer_cast<engine::Text>(cover->child(i + 1));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), velmar::VELMAR.l(texts[i].key));
        EXPECT_EQ(text->font(), "Roboto-Regular");
        EXPECT_FLOAT_EQ(text->fontSize(), texts[i].size);
        EXPECT_FLOAT_EQ(text->x, 160);
        EXPECT_FLOAT_EQ(text->y, texts[i].y);
    }
    // The middle of the visible area and two points 4 units inside opposite corners, so the cover
    // must take touches outside the 0-based area too.
    for (const engine::Vec2 at : {engine::Vec2{-20, -40}, engine::Vec2{160, 240}, engine::Vec2{340, 520}}) {
        EXPECT_TRUE(touch.began(1, at));
        EXPECT_TRUE(touch.ended(1, at));
    }
    EXPECT_FALSE(stageTouched);
    cover->removeSelf();
    EXPECT_TRUE(touch.began(2, {160, 240}));
    EXPECT_TRUE(stageTouched) << "once the cover is gone, touches reach the game";
    velmar::VELMAR = {};
}

TEST(AdvertGateInstall, ShowEnemyOfVelmarUsesTheInstalledGate) {
    // The advert function answers within the call and the cover function is empty, so the gate has
    // to work without a cover and the continuation has run by the time showEnemy returns.
    velmar::installAdvertGate([](velmar::AdvertListener listener) { listener(AdvertEvent::NotReceived); }, {});
    int ran = 0;
    ASSERT_TRUE(velmar::VELMAR.showEnemy);
    EXPECT_TRUE(velmar::VELMAR.showEnemy([&ran] { ++ran; }));
    EXPECT_EQ(ran, 1);
    ASSERT_NE(velmar::advertGate(), nullptr);
    EXPECT_FALSE(velmar::advertGate()->isShowing());
}

} // namespace

namespace {

// The gate over the engine's advertising stand-in, as the game runs it.
class AdvertGateOnTheStandInTest : public AdvertGateTest {
public:
    // Must be called before frames() or sdkGate is used, since both pointers start out null. The
    // new gate shares the registry and stage of the base fixture, so run() drives its guard and
    // coverShown() sees its cover.
    void use(engine::ads::AdvertSettings settings) {
        sdk = std::make_unique<engine::ads::Adverts>(settings);
        sdk->startSession("4f2a9c1e7b3d5a6c8e0f1b2d");
        sdkGate = std::make_unique<AdvertGate>(
            registry, [this](velmar::AdvertListener listener) { sdk->showInterstitial(std::move(listener)); },
            [this] {
                auto cover = engine::Group::create();
                stage->insert(cover);
                return cover;
            });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            sdk->update();
            run(10);
        }
    }
    std::unique_ptr<engine::ads::Adverts> sdk;
    std::unique_ptr<AdvertGate> sdkGate;
};

TEST_F(AdvertGateOnTheStandInTest, WithoutAnAdvertServiceTheGameGoesOnAtTheNextFrame) {
    use({});
    int ran = 0;
    ASSERT_TRUE(sdkGate->showEnemy([&ran] { ++ran; }));
    EXPECT_EQ(ran, 0);
    frames(1);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(coverShown());
    EXPECT_EQ(sdkGate->lastEnd(), GateEnd::NotReceived);
}

TEST_F(AdvertGateOnTheStandInTest, ALocalAdvertHoldsTheGatePastTheGuardUntilClosed) {
    use({true});
    int ran = 0;
    ASSERT_TRUE(sdkGate->showEnemy([&ran] { ++ran; }));
    // 1500 frames of 10 ms are 15 s, five more than the guard allows a gate whose advert has not
    // been displayed.
    frames(1500); // 15 s
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(coverShown());
    ASSERT_TRUE(sdk->closeShown());
    frames(1);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(coverShown());
    EXPECT_EQ(sdkGate->lastEnd(), GateEnd::Closed);
}

} // namespace
