#include "engine/display/displayObject.hpp"
#include "engine/display/shapes.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(ReferencePoints, PlaceTheBoxAroundTheObjectsPosition) {
    struct Case {
        ReferencePoint point;
        Vec2 topLeft; // content position of the box's top-left for a 40 x 20 box at (100, 100)
    };
    for (const Case c : {Case{ReferencePoint::Center, {80, 90}}, Case{ReferencePoint::TopLeft, {100, 100}},
                         Case{ReferencePoint::TopCenter, {80, 100}}, Case{ReferencePoint::TopRight, {60, 100}},
                         Case{ReferencePoint::CenterLeft, {100, 90}}, Case{ReferencePoint::CenterRight, {60, 90}},
                         Case{ReferencePoint::BottomLeft, {100, 80}}, Case{ReferencePoint::BottomCenter, {80, 80}},
                         Case{ReferencePoint::BottomRight, {60, 80}}}) {
        auto rect = Rectangle::create(40, 20);
        rect->setReferencePoint(c.point);
        rect->x = 100;
        rect->y = 100;
        expectNear(rect->localToContent(rect->boxOrigin()), c.topLeft);
        EXPECT_TRUE(rect->hitTest({c.topLeft.x + 1, c.topLeft.y + 1}));
        EXPECT_FALSE(rect->hitTest({c.topLeft.x - 1, c.topLeft.y + 1}));
    }
}

class RotatedGroup : public ::testing::Test {
protected:
    // A group at (100, 50), turned 90 degrees clockwise and scaled 2, inside a group moved by (10, 0).
    std::shared_ptr<Group> outer = Group::create();
    std::shared_ptr<Group> group = Group::create();
    std::shared_ptr<Rectangle> child = Rectangle::create(20, 10);

    void SetUp() override {
        outer->x = 10;
        outer->insert(group);
        group->x = 100;
        group->y = 50;
        group->rotation = 90;
        group->xScale = group->yScale = 2;
        child->setReferencePoint(ReferencePoint::TopLeft);
        child->x = 10;
        group->insert(child);
    }
};

TEST_F(RotatedGroup, LocalToContentGoesThroughEveryParent) {
    // The child's local (0, 0) sits at (10, 0) in the group: scaled to (20, 0), turned to (0, 20).
    expectNear(child->localToContent({0, 0}), {110, 70});
    // Its local x axis points down the screen, its y axis to the left.
    expectNear(child->localToContent({5, 0}), {110, 80});
    expectNear(child->localToContent({0, 5}), {100, 70});
}

TEST_F(RotatedGroup, ContentToLocalIsTheInverse) {
    for (const Vec2 p : {Vec2{0, 0}, Vec2{13.5f, -2}, Vec2{20, 10}}) {
        expectNear(child->contentToLocal(child->localToContent(p)), p);
    }
    expectNear(group->contentToLocal({110, 70}), {10, 0});
}

TEST_F(RotatedGroup, HitTestFollowsTheTurnedBox) {
    // The 20 x 10 box becomes 20 wide (x 90..110) and 40 high (y 70..110) on screen.
    EXPECT_TRUE(child->hitTest({100, 90}));
    EXPECT_TRUE(child->hitTest({92, 108}));
    EXPECT_FALSE(child->hitTest({115, 90}));
    EXPECT_FALSE(child->hitTest({100, 65}));
    child->rotation = 90; // turned once more: screen x 70..110, y 50..70
    EXPECT_TRUE(child->hitTest({75, 60}));
    EXPECT_FALSE(child->hitTest({100, 100}));
}

TEST_F(RotatedGroup, ReferencePointIsThePivotOfRotation) {
    auto centred = Rectangle::create(20, 10); // centre reference point
    centred->x = 30;
    centred->y = 40;
    const Vec2 before = centred->localToContent({0, 0});
    centred->rotation = 33;
    centred->xScale = 3;
    expectNear(centred->localToContent({0, 0}), before);
}

TEST(GroupBounds, CoverTheTransformedChildren) {
    auto group = Group::create();
    auto a = Rectangle::create(10, 10);
    a->x = 5;
    a->y = 5;
    auto b = Rectangle::create(20, 4);
    b->rotation = 90;
    b->x = 50;
    b->y = 0;
    group->insert(a);
    group->insert(b);
    const Rect r = group->bounds();
    EXPECT_NEAR(r.x, 0, 1e-3f);
    EXPECT_NEAR(r.y, -10, 1e-3f);
    EXPECT_NEAR(r.w, 52, 1e-3f);
    EXPECT_NEAR(r.h, 20, 1e-3f);
    b->isVisible = false;
    EXPECT_NEAR(group->bounds().w, 10, 1e-3f);
}

// A 10 x 10 box that counts how often its size is asked for.
class CountedBox : public DisplayObject {
public:
    float width() const override { ++asked; return 10.0f; }
    float height() const override { return 10.0f; }
    mutable int asked = 0;
};

TEST(GroupBounds, NestedGroupsGatherEachChildsBoxOnceForAHitTest) {
    // Eight groups deep, a box at the bottom: the group's box is gathered once per level, so the
    // hit test of the outermost group asks the box for its size once, not once per path.
    auto box = std::make_shared<CountedBox>();
    std::shared_ptr<DisplayObject> inner = box;
    std::shared_ptr<Group> outer;
    for (int depth = 0; depth < 8; ++depth) {
        outer = Group::create();
        outer->x = 1;
        outer->insert(inner);
        inner = outer;
    }
    EXPECT_TRUE(outer->hitTest({8 + 1, 1}));
    EXPECT_EQ(box->asked, 2); // its own box: its origin and its width
    box->asked = 0;
    EXPECT_FALSE(outer->hitTest({8 - 6, 1}));
    EXPECT_EQ(box->asked, 2);
    const Rect r = outer->localBox();
    EXPECT_NEAR(r.x, 2, 1e-3f); // seven groups inside, one unit each, less half the box
    EXPECT_NEAR(r.w, 10, 1e-3f);
    EXPECT_NEAR(outer->width(), 10, 1e-3f);
    EXPECT_NEAR(outer->boxOrigin().y, -5, 1e-3f);
}

TEST(ShrinkToWidth, NarrowsOnlyWhatIsWiderThanItsRoomAtItsScale) {
    struct Case {
        float startScale;
        float room;
        bool keepAspect;
        float xScale;
        float yScale;
    };
    // A 100-unit-wide rectangle.
    for (const Case c : {Case{1, 120, false, 1, 1},    // fits: unchanged
                         Case{1, 80, false, 0.8f, 1},  // narrowed, height kept
                         Case{1, 80, true, 0.8f, 0.8f}, // shrunk whole
                         Case{2, 100, false, 1, 2},    // the scale it has counts
                         Case{1, 0, true, 1, 1},       // no room: left alone
                         Case{1, -5, false, 1, 1}}) {
        auto rect = Rectangle::create(100, 10);
        rect->xScale = rect->yScale = c.startScale;
        shrinkToWidth(*rect, c.room, c.keepAspect);
        EXPECT_FLOAT_EQ(rect->xScale, c.xScale) << c.room;
        EXPECT_FLOAT_EQ(rect->yScale, c.yScale) << c.room;
    }
}

} // namespace
} // namespace engine
