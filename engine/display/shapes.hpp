#pragma once
// Filled and stroked shapes. Colours are 0-255 with alpha; the fill is drawn first, then the stroke,
// centred on the outline. Sizes are in the shape's local units (scaled with the object).

#include "engine/display/displayObject.hpp"

#include <memory>
#include <vector>

namespace engine {

class Shape : public DisplayObject {
public:
    Color fillColor{255, 255, 255, 255};
    Color strokeColor{255, 255, 255, 255};
    float strokeWidth = 0.0f; // 0: no stroke

    void setFillColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) { fillColor = {r, g, b, a}; }
    void setStrokeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) { strokeColor = {r, g, b, a}; }
};

// A rectangle of width x height, placed by its reference point (the centre unless changed).
class Rectangle : public Shape {
public:
    static std::shared_ptr<Rectangle> create(float width, float height);
    Rectangle(float width, float height) : width_(width), height_(height) {}
    void setSize(float width, float height) { width_ = width; height_ = height; }
    float width() const override { return width_; }
    float height() const override { return height_; }
    void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const override;

private:
    float width_;
    float height_;
};

class RoundedRectangle : public Shape {
public:
    static std::shared_ptr<RoundedRectangle> create(float width, float height, float cornerRadius);
    RoundedRectangle(float width, float height, float cornerRadius)
        : width_(width), height_(height), cornerRadius(cornerRadius) {}
    void setSize(float width, float height) { width_ = width; height_ = height; }
    float width() const override { return width_; }
    float height() const override { return height_; }
    void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const override;

private:
    float width_;
    float height_;

public:
    float cornerRadius;
};

// A circle; its box is the square around it, so the default reference point is its centre.
class Circle : public Shape {
public:
    static std::shared_ptr<Circle> create(float radius);
    explicit Circle(float radius) : radius(radius) {}
    float width() const override { return 2.0f * radius; }
    float height() const override { return 2.0f * radius; }
    void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const override;
    float radius;
};

// A polyline through points given in its own coordinates (x and y move it as a whole).
// Drawn with strokeColor and strokeWidth (1 by default); its box is the points' bounds.
class Line : public Shape {
public:
    static std::shared_ptr<Line> create(Vec2 from, Vec2 to);
    Line(Vec2 from, Vec2 to);
    void append(Vec2 point) { points_.push_back(point); }
    const std::vector<Vec2>& points() const { return points_; }
    float width() const override;
    float height() const override;
    Vec2 boxOrigin() const override;
    void draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const override;

private:
    std::vector<Vec2> points_;
};

} // namespace engine
