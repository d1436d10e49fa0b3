/*
 * Checks the rules of the display tree: child order, moves between groups, removal and visibility.
 * A group keeps its children in a list, the later ones in front, and a child knows its parent, so
 * inserting, moving or removing has to change both sides. Moving keeps an object usable, while
 * removal is final and reaches its descendants.
 */
#include "engine/display/displayObject.hpp"
#include "engine/display/shapes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

// The children's names from back to front, so an expected order reads as one short word.
std::string order(const Group& g) {
    std::string s;
    for (const auto& c : g.children()) s += c->name;
    return s;
}

std::shared_ptr<Rectangle> named(const char* name) {
    auto r = Rectangle::create(1, 1);
    r->name = name;
    return r;
}

class Children : public ::testing::Test {
protected:
    std::shared_ptr<Group> group = Group::create();
    std::shared_ptr<Rectangle> a = named("a"), b = named("b"), c = named("c");
    void SetUp() override {
        group->insert(a);
        group->insert(b);
        group->insert(c);
    }
};

TEST_F(Children, InsertAppendsOrGoesToAClampedIndex) {
    EXPECT_EQ(order(*group), "abc");
    group->insert(1, named("x"));
    // 99 is past the end and is cut to the number of children, so y is appended.
    group->insert(99, named("y"));
    EXPECT_EQ(order(*group), "axbcy");
    EXPECT_EQ(group->indexOf(*b), 2u);
    EXPECT_EQ(b->parent(), group);
}

TEST_F(Children, InsertingAChildOfAnotherGroupMovesIt) {
    auto other = Group::create();
    // No removal first: the insert takes b out of its old group and, unlike remove, leaves it
    // unmarked.
    other->insert(b);
    EXPECT_EQ(order(*group), "ac");
    EXPECT_EQ(order(*other), "b");
    EXPECT_EQ(b->parent(), other);
    EXPECT_FALSE(b->isRemoved());
    group->insert(a); // re-inserting moves it to the top
    EXPECT_EQ(order(*group), "ca");
}

TEST_F(Children, ToFrontAndToBackReorder) {
    group->toFront(a);
    EXPECT_EQ(order(*group), "bca");
    group->toBack(c);
    EXPECT_EQ(order(*group), "cba");
    group->toFront(named("stranger")); // not a child: ignored
    EXPECT_EQ(order(*group), "cba");
}

TEST_F(Children, RemovedObjectsAreMarkedForGoodWithTheirChildren) {
    auto inner = Group::create();
    auto leaf = named("leaf");
    inner->insert(leaf);
    group->insert(inner);
    inner->removeSelf();
    EXPECT_EQ(order(*group), "abc");
    EXPECT_TRUE(inner->isRemoved());
    EXPECT_TRUE(leaf->isRemoved());
    EXPECT_EQ(inner->parent(), nullptr);
    group->insert(inner); // a removed object stays out
    EXPECT_EQ(order(*group), "abc");

    group->remove(b);
    EXPECT_EQ(order(*group), "ac");
    EXPECT_TRUE(b->isRemoved());
    EXPECT_FALSE(b->isEffectivelyVisible());
    b->removeSelf(); // twice is harmless
    EXPECT_TRUE(b->isRemoved());
}

TEST_F(Children, ChildrenOfAnInvisibleParentAreNotEffectivelyVisible) {
    auto root = Group::create();
    root->insert(group);
    EXPECT_TRUE(a->isEffectivelyVisible());
    // a is two levels down and its own flag is unchanged, so the answer must take in its
    // ancestors.
    root->isVisible = false;
    EXPECT_FALSE(a->isEffectivelyVisible());
}

TEST_F(Children, RemovingFromInsideALoopOverASnapshotIsSafe) {
    // A copy of the list; removing while walking the group's own list would change it under the
    // loop.
    const auto snapshot = group->children();
    for (const auto& child : snapshot) child->removeSelf();
    EXPECT_EQ(group->numChildren(), 0u);
    EXPECT_TRUE(a->isRemoved() && b->isRemoved() && c->isRemoved());
}

} // namespace
} // namespace engine
