#pragma once
// The display list: every drawable thing is a DisplayObject; a Group owns its children.
// Objects always live in shared_ptrs; a parent owns its children, anyone else holds weak_ptrs.

#include "engine/display/geometry.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Group;
class DrawContext; // supplied by the renderer
class Mask;        // a bitmap mask, supplied by the display module

// Named reference points; any fraction can be set through anchorX/anchorY directly.
enum class ReferencePoint {
    Center, TopLeft, TopCenter, TopRight, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight
};

// Numeric properties that tweens may drive.
enum class Property { X, Y, XScale, YScale, Rotation, Alpha, MaskX, MaskY };

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    DisplayObject() = default;
    virtual ~DisplayObject() = default;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    // Placement in the parent: (x, y) is where the reference point sits. Rotation in degrees, clockwise.
    float x = 0.0f;
    float y = 0.0f;
    float xScale = 1.0f;
    float yScale = 1.0f;
    float rotation = 0.0f;
    float alpha = 1.0f;
    bool isVisible = true;
    // Multiplied into the drawn colour.
    Color tint{};
    // Reference point as fractions of the object's box: (0, 0) top-left, (1, 1) bottom-right.
    float anchorX = 0.5f;
    float anchorY = 0.5f;
    // Optional bitmap mask, positioned in the object's local coordinates.
    std::shared_ptr<const Mask> mask;
    float maskX = 0.0f;
    float maskY = 0.0f;
    float maskScaleX = 1.0f;
    float maskScaleY = 1.0f;
    // Free-form label, handy in tests and logs.
    std::string name;

    void setReferencePoint(ReferencePoint point);

    float get(Property p) const;
    void set(Property p, float value);

    // Unscaled size of the object's box.
    virtual float width() const { return 0.0f; }
    virtual float height() const { return 0.0f; }
    // Top-left of the box in the object's own coordinates (groups keep their origin, so theirs is their bounds).
    virtual Vec2 boxOrigin() const { return {-anchorX * width(), -anchorY * height()}; }
    // The box in the object's own coordinates: boxOrigin() with width() and height(), worked out once
    // (a group's box is its bounds, which its three parts would each gather again).
    virtual Rect localBox() const {
        const Vec2 origin = boxOrigin();
        return {origin.x, origin.y, width(), height()};
    }

    // Transform from this object's coordinates to its parent's.
    Affine localTransform() const;
    // Transform from this object's coordinates to content coordinates.
    Affine worldTransform() const;
    Vec2 contentToLocal(Vec2 content) const;
    Vec2 localToContent(Vec2 local) const;
    // Whether a content point falls inside the object's box (transformed through every parent), and
    // no parent's mask or clip keeps it out.
    virtual bool hitTest(Vec2 content) const;
    // Whether this object keeps a content point from reaching its descendants (a clipped view's outside).
    virtual bool clipsOut(Vec2 /*content*/) const { return false; }
    // Visible, not removed, and every parent visible too.
    bool isEffectivelyVisible() const;

    std::shared_ptr<Group> parent() const { return parent_.lock(); }
    // Detaches from the parent and marks this object and its children removed for good.
    void removeSelf();
    bool isRemoved() const { return removed_; }

    // Draws the object with the given transform to content coordinates and inherited alpha.
    virtual void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const;
    // Called when the object is removed; subclasses release what they hold.
    virtual void onRemoved() {}

protected:
    virtual void markRemoved();

private:
    friend class Group;
    std::weak_ptr<Group> parent_;
    bool removed_ = false;
};

class Group : public DisplayObject {
public:
    static std::shared_ptr<Group> create();

    // Appends, or inserts at a 0-based index (clamped); a child that had a parent moves here.
    void insert(const std::shared_ptr<DisplayObject>& child);
    void insert(std::size_t index, const std::shared_ptr<DisplayObject>& child);
    // Removes and marks removed (see removeSelf).
    void remove(const std::shared_ptr<DisplayObject>& child);
    void toFront(const std::shared_ptr<DisplayObject>& child);
    void toBack(const std::shared_ptr<DisplayObject>& child);

    std::size_t numChildren() const { return children_.size(); }
    // Children in draw order (first drawn first, so the last is on top).
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
    std::shared_ptr<DisplayObject> child(std::size_t index) const;
    std::size_t indexOf(const DisplayObject& child) const; // numChildren() when absent

    // Bounds of the visible children in this group's coordinates.
    Rect bounds() const;
    // A group's box is its bounds unless a kind of group gives a box of its own here.
    Rect localBox() const override { return bounds(); }
    float width() const final { return localBox().w; }
    float height() const final { return localBox().h; }
    Vec2 boxOrigin() const final;

    void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const override;

protected:
    void markRemoved() override;

private:
    void detach(DisplayObject& child);
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

// The bounding box of an object's box in its parent's coordinates.
Rect boundsInParent(const DisplayObject& object);

// Scales the object down so that its width at its scale is at most `room` (a long translation kept off
// its neighbours); `keepAspect` scales its height alike. Nothing changes when it fits or there is no room.
void shrinkToWidth(DisplayObject& object, float room, bool keepAspect = false);

} // namespace engine
