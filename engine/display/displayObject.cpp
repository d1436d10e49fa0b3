/*
 * Implements the tree of display objects: placement, hit testing, ownership and the drawing walk.
 * A point is tested by inverting the chain of local transforms up to the root, while drawing
 * multiplies the same transforms on the way down, so both agree on where an object lies. Groups
 * hold their children strongly and children point back weakly; insert() and detach() change both
 * sides of that link together. Removal is final: a removed object cannot be inserted again.
 */
#include "engine/display/displayObject.hpp"

#include "engine/display/drawContext.hpp"
#include "engine/display/mask.hpp"

#include <algorithm>
#include <limits>

namespace engine {

// Only the anchors change, so x and y stay and the box shifts around them: a 100 wide object going
// from Center to TopLeft has its left edge move from -50 to 0 in its own coordinates. Groups take
// their box from their children, so anchors do not move them.
void DisplayObject::setReferencePoint(ReferencePoint point) {
    switch (point) {
    case ReferencePoint::Center: anchorX = 0.5f; anchorY = 0.5f; break;
    case ReferencePoint::TopLeft: anchorX = 0.0f; anchorY = 0.0f; break;
    case ReferencePoint::TopCenter: anchorX = 0.5f; anchorY = 0.0f; break;
    case ReferencePoint::TopRight: anchorX = 1.0f; anchorY = 0.0f; break;
    case ReferencePoint::CenterLeft: anchorX = 0.0f; anchorY = 0.5f; break;
    case ReferencePoint::CenterRight: anchorX = 1.0f; anchorY = 0.5f; break;
    case ReferencePoint::BottomLeft: anchorX = 0.0f; anchorY = 1.0f; break;
    case ReferencePoint::BottomCenter: anchorX = 0.5f; anchorY = 1.0f; break;
    case ReferencePoint::BottomRight: anchorX = 1.0f; anchorY = 1.0f; break;
    }
}

float DisplayObject::get(Property p) const {
    switch (p) {
    case Property::X: return x;
    case Property::Y: return y;
    case Property::XScale: return xScale;
    case Property::YScale: return yScale;
    case Property::Rotation: return rotation;
    case Property::Alpha: return alpha;
    case Property::MaskX: return maskX;
    case Property::MaskY: return maskY;
    }
    // Reached only by a value outside the enum.
    return 0.0f;
}

void DisplayObject::set(Property p, float value) {
    switch (p) {
    case Property::X: x = value; break;
    case Property::Y: y = value; break;
    case Property::XScale: xScale = value; break;
    case Property::YScale: yScale = value; break;
    case Property::Rotation: rotation = value; break;
    case Property::Alpha: alpha = value; break;
    case Property::MaskX: maskX = value; break;
    case Property::MaskY: maskY = value; break;
    }
}

// The anchor plays no part here: boxOrigin() offsets the box instead, so (x, y) is where local (0,
// 0) lands in the parent.
Affine DisplayObject::localTransform() const {
    if (rotation == 0.0f) return {xScale, 0.0f, 0.0f, yScale, x, y};
    const Affine r = Affine::rotationDegrees(rotation);
    return {r.a * xScale, r.b * xScale, r.c * yScale, r.d * yScale, x, y};
}

Affine DisplayObject::worldTransform() const {
    Affine world = localTransform();
    // Each parent multiplies from the left, so the innermost transform applies first. An object at
    // x 10 inside a group at x 100 with xScale 2 lands at 100 + 2 * 10 = 120.
    for (auto p = parent(); p; p = p->parent()) world = p->localTransform() * world;
    return world;
}

Vec2 DisplayObject::contentToLocal(Vec2 content) const { return worldTransform().inverse().apply(content); }

Vec2 DisplayObject::localToContent(Vec2 local) const { return worldTransform().apply(local); }

// The object's own box is tested first, then its mask, then the masks and clips of its parents.
// Visibility is not looked at; isEffectivelyVisible() answers that separately.
bool DisplayObject::hitTest(Vec2 content) const {
    const Vec2 local = contentToLocal(content);
    if (!localBox().contains(local)) return false;
    // What a mask hides (this object's or a parent's) cannot be touched.
    if (mask && maskCoverageAt(*this, content) <= 0.0f) return false;
    for (auto p = parent(); p; p = p->parent()) {
        if (p->mask && maskCoverageAt(*p, content) <= 0.0f) return false;
        if (p->clipsOut(content)) return false;
    }
    return true;
}

// Alpha is not considered, so a fully transparent object still counts as visible here, although
// Group::draw() skips it.
bool DisplayObject::isEffectivelyVisible() const {
    if (removed_ || !isVisible) return false;
    for (auto p = parent(); p; p = p->parent()) {
        if (p->removed_ || !p->isVisible) return false;
    }
    return true;
}

// Going through the parent also takes the object out of its child list; an object without a parent
// only needs the mark.
void DisplayObject::removeSelf() {
    if (auto p = parent()) {
        p->remove(shared_from_this());
    } else {
        markRemoved();
    }
}

void DisplayObject::draw(DrawContext&, const Affine&, float) const {}

void DisplayObject::markRemoved() {
    if (removed_) return;
    // Set before onRemoved(), so that a removal started from inside that callback stops at the
    // check above.
    removed_ = true;
    onRemoved();
}

std::shared_ptr<Group> Group::create() { return std::make_shared<Group>(); }

void Group::insert(const std::shared_ptr<DisplayObject>& child) { insert(children_.size(), child); }

void Group::insert(std::size_t index, const std::shared_ptr<DisplayObject>& child) {
    // A removed object has already run onRemoved(), so it is refused along with null and the group
    // itself.
    if (!child || child.get() == this || child->removed_) return;
    if (auto old = child->parent()) old->detach(*child);
    child->parent_ = std::static_pointer_cast<Group>(shared_from_this());
    // Clamped after the detach, because a move within one group shortens the list first: with
    // three children, insert(3, first) finds two left and puts it at index 2.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), child);
}

// Breaks the link on both sides without marking the child removed, so moves can use it and
// onRemoved() does not run.
void Group::detach(DisplayObject& child) {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [&](const auto& c) { return c.get() == &child; });
    if (it != children_.end()) children_.erase(it);
    child.parent_.reset();
}

void Group::remove(const std::shared_ptr<DisplayObject>& child) {
    if (!child || child->parent().get() != this) return;
    const auto keepAlive = child;
    // Detached before it is marked, so onRemoved() already finds no parent.
    detach(*child);
    child->markRemoved();
}

void Group::toFront(const std::shared_ptr<DisplayObject>& child) {
    if (!child || child->parent().get() != this) return;
    const auto keepAlive = child;
    detach(*child);
    insert(child);
}

void Group::toBack(const std::shared_ptr<DisplayObject>& child) {
    if (!child || child->parent().get() != this) return;
    const auto keepAlive = child;
    detach(*child);
    insert(0, child);
}

std::shared_ptr<DisplayObject> Group::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

std::size_t Group::indexOf(const DisplayObject& child) const {
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == &child) return i;
    }
    return children_.size();
}

void shrinkToWidth(DisplayObject& object, float room, bool keepAspect) {
    const float wide = object.width() * object.xScale;
    // Past this check wide is greater than a positive room, so the division is by a positive
    // number and the factor is below 1. A width of 200 in a room of 150 gives 0.75.
    if (room <= 0 || wide <= room) return;
    const float factor = room / wide;
    object.xScale *= factor;
    if (keepAspect) object.yScale *= factor;
}

Rect boundsInParent(const DisplayObject& object) {
    const Rect box = object.localBox();
    const float w = box.w;
    const float h = box.h;
    const Affine t = object.localTransform();
    // Rotation can make any corner the outermost, so all four are transformed. A centred 100 x 20
    // box turned by 90 degrees spans 20 x 100.
    const Vec2 corners[4] = {t.apply({box.x, box.y}), t.apply({box.x + w, box.y}), t.apply({box.x, box.y + h}),
                             t.apply({box.x + w, box.y + h})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Group::bounds() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& c : children_) {
        if (!c->isVisible) continue;
        const Rect r = boundsInParent(*c);
        // The first visible child sets the box outright; merging it with the zeros above would
        // stretch the bounds to the group's origin.
        if (!any) {
            minX = r.x; minY = r.y; maxX = r.x + r.w; maxY = r.y + r.h;
            any = true;
        } else {
            minX = std::min(minX, r.x); minY = std::min(minY, r.y);
            maxX = std::max(maxX, r.x + r.w); maxY = std::max(maxY, r.y + r.h);
        }
    }
    return any ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{};
}

Vec2 Group::boxOrigin() const {
    const Rect r = localBox();
    return {r.x, r.y};
}

namespace {

// The first lines of an object, where its placement and its drawing fields lie. A long list of
// children is more than the caches hold, so the next child is fetched while this one draws.
void prefetchObject(const DisplayObject* object) {
    const char* bytes = reinterpret_cast<const char*>(object);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + 64);
    __builtin_prefetch(bytes + 128);
}

} // namespace

// Alpha multiplies down the tree: a child at 0.5 in a group drawn at 0.5 gets 0.25. Skipping a
// hidden or transparent group skips its whole subtree. The count is read once, so the child list
// must not change during the walk.
void Group::draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const {
    const std::size_t count = children_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 1 < count) prefetchObject(children_[i + 1].get());
        const DisplayObject& c = *children_[i];
        if (!c.isVisible || c.alpha <= 0.0f) continue;
        context.drawObject(c, toContent * c.localTransform(), inheritedAlpha * c.alpha);
    }
}

// The group's own onRemoved() runs before those of its children, which stay in the list and keep
// their parent link.
void Group::markRemoved() {
    DisplayObject::markRemoved();
    for (const auto& c : children_) c->markRemoved();
}

} // namespace engine
