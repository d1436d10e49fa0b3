/*
 * Drives a touch manager with made-up touches on a small display tree and checks which handlers
 * hear of them and in what order. A touch without focus is offered to registered objects under the
 * finger, from the front backwards, until a handler claims it by returning true; what is left goes
 * to the stage listeners. Focus ties one touch id to one object, wherever the finger goes, until
 * it is released, the touch ends or the object is removed. Handlers write to a log, which the
 * tests compare and empty step by step.
 */
#include "engine/input/touch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::DisplayObject;
using engine::Group;
using engine::TouchEvent;
using engine::TouchManager;
using engine::TouchPhase;

// A plain box of a given size, centred on its position.
class Box : public DisplayObject {
public:
    Box(float w, float h) : w_(w), h_(h) {}
    float width() const override { return w_; }
    float height() const override { return h_; }

private:
    float w_;
    float h_;
};

// Sets the name before returning, because listen() copies it when it registers the object.
// Inserting puts the box in front of its earlier siblings, so the order of calls in a test is the
// stacking order.
std::shared_ptr<Box> box(const std::shared_ptr<Group>& parent, const std::string& name, float x, float y, float w,
                         float h) {
    auto b = std::make_shared<Box>(w, h);
    b->name = name;
    b->x = x;
    b->y = y;
    parent->insert(b);
    return b;
}

struct TouchTest : ::testing::Test {
    std::shared_ptr<Group> stage = Group::create();
    // Must stay below the stage: members are initialised in the order of declaration, and this one
    // is built from it.
    TouchManager touch{stage};
    std::vector<std::string> log;

    // Registers a handler that notes "<name>:<phase>:<id>" and answers `claim`.
    void listen(const std::shared_ptr<DisplayObject>& object, bool claim = true) {
        // The handler holds a copy of the name instead of the object, so registering does not make
        // the handler an owner of its target.
        const std::string name = object->name;
        touch.registerTouch(object, [this, name, claim](const TouchEvent& e) {
            log.push_back(name + ":" + e.phaseName() + ":" + std::to_string(e.id));
            return claim;
        });
    }
    // Empties the log as it returns it, so each comparison sees just what happened since the last
    // one.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST_F(TouchTest, TopMostRegisteredObjectFirstThroughNestedGroups) {
    auto back = box(stage, "back", 100, 100, 200, 200);
    auto layer = Group::create();
    stage->insert(layer);
    auto inLayer = box(layer, "inLayer", 100, 100, 50, 50);
    auto front = box(stage, "front", 100, 100, 20, 20); // the last sibling is on top
    // Registered from back to front, the reverse of the expected order, so the result has to come
    // from the display tree. Not claiming lets the touch travel through all three.
    for (const auto& o : std::vector<std::shared_ptr<DisplayObject>>{back, inLayer, front}) listen(o, false);

    touch.began(1, {100, 100});
    EXPECT_EQ(take(), (Log{"front:began:1", "inLayer:began:1", "back:began:1"}));
    // "back" spans 0 to 200 on both axes, "inLayer" 75 to 125 and "front" 90 to 110.
    touch.began(2, {130, 130}); // outside "front" and "inLayer"
    EXPECT_EQ(take(), (Log{"back:began:2"}));
}

TEST_F(TouchTest, ClaimStopsTheOfferAndChildrenComeBeforeTheirParent) {
    auto parent = Group::create();
    parent->name = "parent";
    stage->insert(parent);
    auto child = box(parent, "child", 50, 50, 40, 40);
    // The group has no size of its own; its box comes from the child, so the touch point lies in
    // both. The child's claim then keeps the parent out of the log.
    listen(parent, true);
    listen(child, true);
    EXPECT_TRUE(touch.began(1, {50, 50}));
    EXPECT_EQ(take(), (Log{"child:began:1"}));
}

TEST_F(TouchTest, HitTestThroughAGroupTurned180Degrees) {
    // Player 2's half: a group turned about the centre of the screen.
    auto turned = Group::create();
    // With this turn and position, local (x, y) lands at content (320 - x, 480 - y).
    turned->rotation = 180;
    turned->x = 320;
    turned->y = 480;
    stage->insert(turned);
    auto button = box(turned, "button", 40, 40, 60, 30); // local (10..70, 25..55)
    auto under = box(stage, "under", 160, 240, 320, 480);
    listen(button);
    listen(under);

    // Local (40, 40) is at content (280, 440) after the turn.
    EXPECT_TRUE(touch.began(1, {280, 440}));
    EXPECT_EQ(take(), (Log{"under:began:1"})); // "under" was inserted after the turned group: on top
    // Once the turned group is in front, the button gets the first chance; "under" hears of a
    // touch just where the button is missed.
    stage->toFront(turned);
    touch.began(2, {280, 440});
    touch.began(3, {40, 40}); // where the button would be unturned
    EXPECT_EQ(take(), (Log{"button:began:2", "under:began:3"}));
    touch.began(4, {305, 430}); // local (15, 50): inside, near a corner
    touch.began(5, {305, 400}); // local (15, 80): outside
    EXPECT_EQ(take(), (Log{"button:began:4", "under:began:5"}));
}

TEST_F(TouchTest, InvisibleRemovedAndHiddenParentsAreNotHit) {
    auto hidden = box(stage, "hidden", 50, 50, 100, 100);
    hidden->isVisible = false;
    auto parent = Group::create();
    stage->insert(parent);
    auto inHidden = box(parent, "inHidden", 50, 50, 100, 100);
    parent->isVisible = false;
    auto removed = box(stage, "removed", 50, 50, 100, 100);
    auto detachedHolder = Group::create(); // never on the stage: never drawn, never hit
    auto offStage = box(detachedHolder, "offStage", 50, 50, 100, 100);
    auto bottom = box(stage, "bottom", 50, 50, 100, 100);
    // With "bottom" behind its siblings, a wrongly hit box would be offered the touch first and
    // show up in the log.
    stage->toBack(bottom);
    // Nobody claims, so one wrong hit can't hide another.
    for (const auto& o : std::vector<std::shared_ptr<DisplayObject>>{hidden, inHidden, removed, offStage, bottom}) {
        listen(o, false);
    }
    // Comes after registering, since the point is that removal also drops a registration that
    // already exists.
    removed->removeSelf();
    EXPECT_FALSE(touch.isRegistered(*removed)); // its registration went with it

    touch.began(1, {50, 50});
    EXPECT_EQ(take(), (Log{"bottom:began:1"}));
}

TEST_F(TouchTest, UnregisterAndRegisterDuringDispatch) {
    auto top = box(stage, "top", 50, 50, 100, 100);
    auto middle = box(stage, "middle", 50, 50, 100, 100);
    auto late = box(stage, "late", 50, 50, 100, 100);
    // The stacking is now "late", "middle", "top" from back to front, with "late" not yet
    // registered.
    stage->toBack(late);
    stage->toFront(top);
    listen(middle, false);
    touch.registerTouch(top, [&](const TouchEvent& e) {
        log.push_back(std::string("top:") + e.phaseName());
        // Takes effect within the running dispatch: "middle" lies under the same point and would
        // be next.
        touch.unregisterTouch(*middle);
        touch.unregisterTouch(*top); // itself, while running
        listen(late, false);         // joins from the next touch on
        return false;
    });
    touch.began(1, {50, 50});
    EXPECT_EQ(take(), (Log{"top:began"}));
    touch.began(2, {50, 50});
    // Both unregistered boxes stay silent although they are still on the stage and under the
    // finger.
    EXPECT_EQ(take(), (Log{"late:began:2"}));
}

TEST_F(TouchTest, HandlerRemovingAnotherTargetMidDispatchSkipsIt) {
    auto top = box(stage, "top", 50, 50, 100, 100);
    auto below = box(stage, "below", 50, 50, 100, 100);
    stage->toFront(top);
    listen(below, false);
    touch.registerTouch(top, [&](const TouchEvent&) {
        // Removed before its turn, while the dispatch that would have reached it is still going
        // on.
        below->removeSelf();
        return false;
    });
    EXPECT_FALSE(touch.began(1, {50, 50}));
    EXPECT_TRUE(take().empty());
}

TEST_F(TouchTest, FocusRoutesLaterPhasesPerTouchWithTwoTouchesAtOnce) {
    auto left = box(stage, "left", 80, 240, 160, 480);
    auto right = box(stage, "right", 240, 240, 160, 480);
    for (const auto& side : {left, right}) {
        const std::string name = side->name;
        // Weak, so that the handler kept by the manager does not own the very object it is
        // registered for.
        const std::weak_ptr<DisplayObject> weak = side;
        touch.registerTouch(side, [this, name, weak](const TouchEvent& e) {
            log.push_back(name + ":" + e.phaseName() + ":" + std::to_string(e.id) + "@" +
                          std::to_string(static_cast<int>(e.x)) + "," + std::to_string(static_cast<int>(e.xStart)));
            // Focus is set per touch id, which is what lets two players hold their own objects at
            // the same time.
            if (e.phase == TouchPhase::Began) touch.setFocus(weak.lock(), e.id);
            return true;
        });
    }
    touch.began(1, {50, 100});  // player one
    touch.began(2, {300, 100}); // player two, at the same time
    // "left" covers x 0 to 160, so at 290 a hit test would pick "right"; the focus decides
    // instead. The start position, 50, stays the same.
    touch.moved(1, {290, 100}); // finger 1 crosses into the right half: stays with "left"
    touch.moved(2, {10, 100});
    touch.ended(2, {10, 100});
    touch.ended(1, {290, 100});
    EXPECT_EQ(take(), (Log{"left:began:1@50,50", "right:began:2@300,300", "left:moved:1@290,50",
                           "right:moved:2@10,300", "right:ended:2@10,300", "left:ended:1@290,50"}));
    // The focus ended with the touch: the same id starts afresh where it lands.
    touch.began(1, {300, 100});
    EXPECT_EQ(take(), (Log{"right:began:1@300,300"}));
    // The new began set the focus again, this time to the object it landed on.
    EXPECT_EQ(touch.focus(1), right);
}

TEST_F(TouchTest, WithoutFocusLaterPhasesGoToWhatIsUnderTheFinger) {
    auto a = box(stage, "a", 50, 50, 100, 100);
    auto b = box(stage, "b", 250, 50, 100, 100);
    listen(a);
    listen(b);
    touch.began(7, {50, 50});
    // Claiming the began is not enough to keep the touch: without focus, each phase is hit-tested
    // anew and "b" gets the move.
    touch.moved(7, {250, 50});
    touch.ended(7, {250, 50});
    EXPECT_EQ(take(), (Log{"a:began:7", "b:moved:7", "b:ended:7"}));
}

TEST_F(TouchTest, FocusGivenToAnotherObjectDuringBeganHandsItTheBegan) {
    auto area = box(stage, "area", 50, 50, 100, 100);
    auto button = box(stage, "button", 250, 250, 40, 40);
    listen(button);
    touch.registerTouch(area, [&](const TouchEvent& e) {
        log.push_back(std::string("area:") + e.phaseName());
        // The lower touch area forwards to the button; even unclaimed, the touch is the button's now.
        if (e.phase == TouchPhase::Began) touch.setFocus(button, e.id);
        return false;
    });
    // True although the area's handler returns false, because the button is handed the same began
    // and claims it.
    EXPECT_TRUE(touch.began(1, {50, 50}));
    touch.moved(1, {60, 60});
    // Back to hit testing: (60, 60) is in the area, which spans 0 to 100, and far from the button,
    // which spans 230 to 270.
    touch.releaseFocus(1);
    touch.ended(1, {60, 60});
    EXPECT_EQ(take(), (Log{"area:began", "button:began:1", "button:moved:1", "area:ended"}));
}

TEST_F(TouchTest, FocusedObjectRemovedFallsBackToHitTesting) {
    auto top = box(stage, "top", 50, 50, 100, 100);
    auto under = box(stage, "under", 50, 50, 200, 200);
    stage->toBack(under);
    listen(under);
    touch.registerTouch(top, [&](const TouchEvent& e) {
        log.push_back(std::string("top:") + e.phaseName());
        touch.setFocus(top, e.id);
        return true;
    });
    touch.began(1, {50, 50});
    // The focus goes with the object, so the end of the touch is hit-tested and finds "under",
    // which spans -50 to 150.
    top->removeSelf();
    touch.ended(1, {50, 50});
    EXPECT_EQ(take(), (Log{"top:began", "under:ended:1"}));
}

TEST_F(TouchTest, StageListenersGetWhatNoObjectClaims) {
    auto a = box(stage, "a", 50, 50, 100, 100);
    listen(a, false);
    std::vector<std::string> stageLog;
    touch.addStageListener([&](const TouchEvent& e) {
        // A stage listener gets an event without a target, even when the touch was first offered
        // to an object, as for touch 1.
        stageLog.push_back(std::string(e.phaseName()) + (e.target ? ":target" : ":stage"));
        return true;
    });
    EXPECT_TRUE(touch.began(1, {50, 50}));  // unclaimed by "a"
    EXPECT_TRUE(touch.began(2, {300, 300})); // on nothing
    EXPECT_EQ(take(), (Log{"a:began:1"}));
    EXPECT_EQ(stageLog, (std::vector<std::string>{"began:stage", "began:stage"}));
}

TEST_F(TouchTest, CancelAllCancelsEveryLiveTouchAtItsLastPosition) {
    auto a = box(stage, "a", 160, 240, 320, 480);
    std::vector<std::pair<int, float>> cancelled;
    touch.registerTouch(a, [&](const TouchEvent& e) {
        // The focus ties each touch to this object, so its cancellation is delivered here.
        if (e.phase == TouchPhase::Began) touch.setFocus(a, e.id);
        if (e.phase == TouchPhase::Cancelled) cancelled.emplace_back(static_cast<int>(e.id), e.x);
        return true;
    });
    touch.began(1, {10, 10});
    touch.began(2, {20, 20});
    touch.moved(2, {30, 30});
    touch.began(3, {40, 40});
    // Ends touch 3 before the cancelling, so it must be missing from the result.
    touch.ended(3, {40, 40});
    touch.cancelAll();
    // Touch 2 reports 30, where it last moved, not 20, where it began.
    EXPECT_EQ(cancelled, (std::vector<std::pair<int, float>>{{1, 10.0f}, {2, 30.0f}}));
    EXPECT_TRUE(touch.liveTouches().empty());
    EXPECT_FALSE(touch.moved(1, {50, 50})); // a cancelled touch is over
}

TEST_F(TouchTest, PhasesCarryStartPositionAndReRegisteringReplacesTheHandler) {
    auto a = box(stage, "a", 160, 240, 320, 480);
    std::vector<float> starts;
    // Records nothing, so the four values at the end can come just from the handler that replaced
    // it.
    touch.registerTouch(a, [&](const TouchEvent&) { return true; });
    touch.registerTouch(a, [&](const TouchEvent& e) {
        starts.push_back(e.xStart);
        starts.push_back(e.yStart);
        return true;
    });
    touch.began(1, {11, 12});
    touch.moved(1, {100, 100});
    // Two pairs, one per phase: the move to (100, 100) still carries the start (11, 12).
    EXPECT_EQ(starts, (std::vector<float>{11, 12, 11, 12}));
}

} // namespace
