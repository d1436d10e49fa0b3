/*
 * Turns each shape into points in its own local units and passes them to the draw context to be
 * filled and stroked. Rectangle, RoundedRectangle and Circle rebuild a closed outline on each
 * draw, in the context's reusable point buffer, and share drawOutline() for colour and tint. Line
 * strokes its stored points directly. Curves become straight segments, more of them the larger the
 * curve appears on the output.
 */
#include "engine/display/shapes.hpp"

#include "engine/display/drawContext.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Output pixels per local unit, for choosing how finely to approximate curves.
float pixelsPerUnit(const DrawContext& context, const Affine& toContent) {
    const Affine m = context.contentToOutput() * toContent;
    // The root of the determinant is the mean scale of both axes: 2 by 8 gives 4. A mirrored
    // transform has a negative determinant, hence fabs.
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

void drawOutline(const Shape& shape, DrawContext& context, const std::vector<Vec2>& outline, const Affine& toContent,
                 float alpha) {
    // Tint scales each channel: 200 with a tint of 128 gives 100. The tint's alpha is left out of
    // the colour and multiplied into the alpha argument instead.
    const Color fill{static_cast<std::uint8_t>(shape.fillColor.r * shape.tint.r / 255),
                     static_cast<std::uint8_t>(shape.fillColor.g * shape.tint.g / 255),
                     static_cast<std::uint8_t>(shape.fillColor.b * shape.tint.b / 255), shape.fillColor.a};
    context.fillConvex(outline, toContent, fill, alpha * static_cast<float>(shape.tint.a) / 255.0f);
    if (shape.strokeWidth > 0.0f) {
        const Color stroke{static_cast<std::uint8_t>(shape.strokeColor.r * shape.tint.r / 255),
                           static_cast<std::uint8_t>(shape.strokeColor.g * shape.tint.g / 255),
                           static_cast<std::uint8_t>(shape.strokeColor.b * shape.tint.b / 255), shape.strokeColor.a};
        // The flag is true for these outlines, whose builders do not repeat the first point at the
        // end, and false for the open points of a Line.
        context.strokePolyline(outline, true, shape.strokeWidth, toContent, stroke,
                               alpha * static_cast<float>(shape.tint.a) / 255.0f);
    }
}

// Appends a quarter turn with both its ends, so 4 segments give 5 points 22.5 degrees apart. The
// segment count must be above 0.
void appendArc(std::vector<Vec2>& points, Vec2 centre, float radius, float fromRadians, int segments) {
    const float step = std::numbers::pi_v<float> * 0.5f / static_cast<float>(segments);
    for (int i = 0; i <= segments; ++i) {
        const float t = fromRadians + step * static_cast<float>(i);
        points.push_back({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)});
    }
}

} // namespace

std::shared_ptr<Rectangle> Rectangle::create(float width, float height) {
    return std::make_shared<Rectangle>(width, height);
}

void Rectangle::draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const {
    const Vec2 o = boxOrigin();
    auto& outline = context.pointBuffer();
    // The buffer may still hold another shape's points; assign() replaces them all.
    outline.assign({{o.x, o.y}, {o.x + width_, o.y}, {o.x + width_, o.y + height_}, {o.x, o.y + height_}});
    drawOutline(*this, context, outline, toContent, inheritedAlpha);
}

std::shared_ptr<RoundedRectangle> RoundedRectangle::create(float width, float height, float cornerRadius) {
    return std::make_shared<RoundedRectangle>(width, height, cornerRadius);
}

void RoundedRectangle::draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const {
    const Vec2 o = boxOrigin();
    // At most half the shorter side: radius 30 on a 100 x 40 box becomes 20. fabs keeps the upper
    // bound from falling below 0, which std::clamp does not allow.
    const float r = std::clamp(cornerRadius, 0.0f, std::min(std::fabs(width_), std::fabs(height_)) * 0.5f);
    auto& outline = context.pointBuffer();
    outline.clear();
    if (r <= 0.0f) {
        outline.assign({{o.x, o.y}, {o.x + width_, o.y}, {o.x + width_, o.y + height_}, {o.x, o.y + height_}});
    } else {
        // Radius 10 at 2 pixels per unit gives 10 segments for each corner.
        const int segments = std::clamp(static_cast<int>(r * pixelsPerUnit(context, toContent) * 0.5f), 2, 16);
        const float pi = std::numbers::pi_v<float>;
        // The corners follow one another around the box, each arc starting a quarter turn after
        // the last. The straight sides are simply the joins between one arc's end and the next
        // one's start, so changing the order would cross the outline.
        appendArc(outline, {o.x + width_ - r, o.y + r}, r, -pi * 0.5f, segments);
        appendArc(outline, {o.x + width_ - r, o.y + height_ - r}, r, 0.0f, segments);
        appendArc(outline, {o.x + r, o.y + height_ - r}, r, pi * 0.5f, segments);
        appendArc(outline, {o.x + r, o.y + r}, r, pi, segments);
    }
    drawOutline(*this, context, outline, toContent, inheritedAlpha);
}

std::shared_ptr<Circle> Circle::create(float radius) { return std::make_shared<Circle>(radius); }

void Circle::draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const {
    // Written as a negation so that a NaN radius is turned away too.
    if (!(radius > 0.0f)) return;
    const Vec2 o = boxOrigin();
    const Vec2 centre{o.x + radius, o.y + radius};
    // Radius 10 at 2 pixels per unit gives 30 segments for the whole circle.
    const int segments = std::clamp(static_cast<int>(radius * pixelsPerUnit(context, toContent) * 1.5f), 12, 128);
    auto& outline = context.pointBuffer();
    outline.clear();
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    // Stops one short of the full turn, where the point would repeat the first.
    for (int i = 0; i < segments; ++i) {
        const float t = step * static_cast<float>(i);
        outline.push_back({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)});
    }
    drawOutline(*this, context, outline, toContent, inheritedAlpha);
}

std::shared_ptr<Line> Line::create(Vec2 from, Vec2 to) { return std::make_shared<Line>(from, to); }

Line::Line(Vec2 from, Vec2 to) : points_{from, to} { strokeWidth = 1.0f; }

// The constructor stores two points and append() only adds, so front() is valid here and in
// width() and height(). Points (10, 5) and (4, 9) give the origin (4, 5), width 6 and height 4.
Vec2 Line::boxOrigin() const {
    Vec2 lo = points_.front();
    for (const Vec2& p : points_) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    return lo;
}

float Line::width() const {
    float lo = points_.front().x, hi = lo;
    for (const Vec2& p : points_) { lo = std::min(lo, p.x); hi = std::max(hi, p.x); }
    return hi - lo;
}

float Line::height() const {
    float lo = points_.front().y, hi = lo;
    for (const Vec2& p : points_) { lo = std::min(lo, p.y); hi = std::max(hi, p.y); }
    return hi - lo;
}

void Line::draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const {
    const Color stroke{static_cast<std::uint8_t>(strokeColor.r * tint.r / 255),
                       static_cast<std::uint8_t>(strokeColor.g * tint.g / 255),
                       static_cast<std::uint8_t>(strokeColor.b * tint.b / 255), strokeColor.a};
    context.strokePolyline(points_, false, strokeWidth, toContent, stroke,
                           inheritedAlpha * static_cast<float>(tint.a) / 255.0f);
}

} // namespace engine
