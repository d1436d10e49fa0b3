/*
 * Turns display objects' geometry into SDL draw calls, or into copies written straight onto the
 * software renderer's surface. beginFrame sets the output transform and target size that the draws
 * that follow use; each bitmap or shape call multiplies its own transform by that one and picks
 * the cheapest primitive that still fits. Two queues exist side by side, SDL's own batch and the
 * blits waiting in blits_, and neither knows of the other. Picture order therefore depends on
 * emptying one before adding to the other: flushBlits runs before SDL draws, and directSurface
 * flushes SDL before blits are queued. Masked objects swap the render target, transform and target
 * size for the length of a nested draw and then put them back.
 */
#include "engine/display/drawContext.hpp"

#include "engine/display/bitmap.hpp"
#include "engine/display/displayLog.hpp"
#include "engine/display/mask.hpp"
#include "engine/display/render/bandedBlit.hpp"
#include "engine/display/render/modulatedBlit.hpp"
#include "engine/display/render/sdlHandles.hpp"
#include "engine/display/render/textureCache.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// A size within a thousandth of a pixel of a whole one is that whole one.
float nearWhole(float v) {
    const float whole = std::round(v);
    return std::fabs(v - whole) < 1e-3f ? whole : v;
}

// The negated test sends NaN to 0 along with negatives, so the cast only sees values in range.
// Others round to nearest: 127.5 becomes 128, and 0.4 becomes 0, which callers take as nothing to
// draw.
std::uint8_t toByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<std::uint8_t>(v + 0.5f);
}

// (a, b) is where the local x axis goes and (c, d) where the y axis goes. The path choices in
// drawBitmap and the row stepping in drawMasked rest on this layout.
SDL_FPoint toPoint(const Affine& m, float x, float y) {
    return {m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty};
}

bool isPlain(SDL_Color c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// SDL's software renderer truncates the target: a copy is unscaled when the whole pixels match.
bool isUnscaled(const SDL_Rect& source, const SDL_FRect& target) {
    // The cast drops the fraction, so a 32 pixel source into a target 32.7 wide counts as
    // unscaled, while one 31.9 wide does not.
    return static_cast<int>(target.w) == source.w && static_cast<int>(target.h) == source.h;
}

// Gives exactly (0, 0) for a vector too short to have a direction; strokePolyline compares against
// that zero to spot repeated points and open ends.
Vec2 normalized(Vec2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1e-6f ? Vec2{v.x / len, v.y / len} : Vec2{0.0f, 0.0f};
}

} // namespace

// One masked draw goes round all three buffers: the object is rendered into target, read back into
// pixels, multiplied by the mask there, and uploaded to stream for the copy to the outer target.
struct DrawContext::Scratch {
    UniqueTexture target;
    UniqueTexture stream;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    void release() {
        target.reset();
        stream.reset();
        width = height = 0;
    }
    bool ensure(SDL_Renderer* renderer, int w, int h) {
        // Buffers are reused when they are large enough, so a region may fill only their top left
        // corner; drawMasked passes explicit rectangles for that reason.
        if (target && stream && w <= width && h <= height) return true;
        release();
        // Sizes go up to the next multiple of 64, so a region that grows by a few pixels a frame
        // does not make new textures each time: 100 gives 163 / 64 * 64 = 128, and 64 stays 64.
        const int cw = (std::max(w, 1) + 63) / 64 * 64;
        const int ch = (std::max(h, 1) + 63) / 64 * 64;
        target.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, cw, ch));
        stream.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, cw, ch));
        if (!target || !stream) {
            display::displayLog.error("Mask buffers unavailable: {}", SDL_GetError());
            release();
            return false;
        }
        // drawMasked uploads straight, not premultiplied, colour, which is what SDL's blend mode
        // expects. The copy is one to one, so nearest sampling keeps the pixels as they are.
        SDL_SetTextureBlendMode(stream.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(stream.get(), SDL_ScaleModeNearest);
        width = cw;
        height = ch;
        return true;
    }
};

// Without a renderer, or when the query fails, software_ stays false: opaque fills keep blending
// and turned copies go to SDL.
DrawContext::DrawContext(SDL_Renderer* renderer, TextureCache& textures) : renderer_(renderer), textures_(textures) {
    vertices_.reserve(64);
    indices_.reserve(96);
    SDL_RendererInfo info{};
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
}

// Defined here because Scratch and BandedBlit are only declared in the header, and unique_ptr
// needs the complete types to destroy them.
DrawContext::~DrawContext() = default;

// blits_ exists exactly when surface_ is set. drawCopies relies on this when it uses blits_ after
// testing only direct_. The surface is borrowed, so its owner must keep it alive while it is set
// here.
void DrawContext::setSoftwareSurface(SDL_Surface* surface, int blitThreads) {
    surface_ = surface;
    blits_ = surface ? std::make_unique<BandedBlit>(blitThreads) : nullptr;
}

int DrawContext::blitThreads() const { return blits_ ? blits_->threads() : 1; }

// Must run before the frame's draws: until it does, the target size is 0 by 0 and drawMasked clips
// every region away. Blending set here is the resting draw mode, which fillConvex and drawMasked
// return to after switching it off.
void DrawContext::beginFrame(const Affine& contentToOutput, int targetWidth, int targetHeight) {
    toOutput_ = contentToOutput;
    targetWidth_ = targetWidth;
    targetHeight_ = targetHeight;
    maskDepth_ = 0;
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// A mask with no pixels counts as no mask: the object is drawn whole, not hidden.
void DrawContext::drawObject(const DisplayObject& object, const Affine& toContent, float alpha) {
    if (object.mask && object.mask->pixelWidth() > 0 && object.mask->pixelHeight() > 0) {
        drawMasked(object, toContent, alpha);
    } else {
        object.draw(*this, toContent, alpha);
    }
}

// Colour channels multiply and truncate, so 200 tinted by 128 gives 25600 / 255 = 100. Alpha is
// rounded instead: opacity 0.5 on two full alphas gives 127.5, then 128.
SDL_Color DrawContext::vertexColor(Color color, Color tint, float alpha) const {
    return {static_cast<std::uint8_t>(color.r * tint.r / 255), static_cast<std::uint8_t>(color.g * tint.g / 255),
            static_cast<std::uint8_t>(color.b * tint.b / 255),
            toByte(alpha * static_cast<float>(color.a) * static_cast<float>(tint.a) / 255.0f)};
}

// Rounds the two edges, not the size, so neighbouring rectangles still meet. With x 10.4 and width
// 5.3 the edges are 10 and 16, giving width 6, and a neighbour starting at 15.7 also begins at 16.
SDL_Rect DrawContext::wholePixels(const SDL_FRect& source) {
    const int x0 = static_cast<int>(std::lround(source.x));
    const int y0 = static_cast<int>(std::lround(source.y));
    return {x0, y0, static_cast<int>(std::lround(source.x + source.w)) - x0,
            static_cast<int>(std::lround(source.y + source.h)) - y0};
}

void DrawContext::drawBitmap(const Bitmap& bitmap, const SDL_FRect& source, const Rect& target,
                             const Affine& toContent, float alpha, Color tint) {
    drawBitmap(bitmap, source, wholePixels(source), target, toContent, alpha, tint);
}

// The combined matrix picks the path: a plain or mirrored copy, a rotated copy, or a textured quad
// when the axes are skewed. Copies read the whole-pixel src, while the quad takes its texture
// coordinates from the unrounded source, so both are passed.
void DrawContext::drawBitmap(const Bitmap& bitmap, const SDL_FRect& source, const SDL_Rect& src, const Rect& target,
                             const Affine& toContent, float alpha, Color tint) {
    // A negative target size is allowed and mirrors the picture; only zero is refused. The source
    // must have a positive size.
    if (!renderer_ || target.w == 0.0f || target.h == 0.0f || source.w <= 0.0f || source.h <= 0.0f) return;
    const std::uint8_t a = toByte(alpha * static_cast<float>(tint.a));
    if (a == 0) return;
    SDL_Texture* texture = textures_.get(bitmap);
    if (!texture) return;
    const Affine m = toOutput_ * toContent;

    // Exact zeros are wanted. A half turn whose sine comes out as a tiny non-zero number simply
    // takes the rotated path below.
    if (m.b == 0.0f && m.c == 0.0f) {
        // Axis-aligned: a plain (possibly mirrored) copy.
        float x = m.a * target.x + m.tx;
        float y = m.d * target.y + m.ty;
        float w = m.a * target.w;
        float h = m.d * target.h;
        int flip = SDL_FLIP_NONE;
        // SDL needs positive sizes, so a mirrored span is moved to its other end and flipped. With
        // a = -1, tx = 100, target.x = 10 and width 20, x is 90 and w is -20, which becomes x =
        // 70, w = 20.
        if (w < 0.0f) { x += w; w = -w; flip |= SDL_FLIP_HORIZONTAL; }
        if (h < 0.0f) { y += h; h = -h; flip |= SDL_FLIP_VERTICAL; }
        const SDL_FRect dst{x, y, w, h};
        const bool plain = flip == SDL_FLIP_NONE && a == 255 && tint.r == 255 && tint.g == 255 && tint.b == 255;
        // Tried before flushBlits so that a run of unscaled copies gathers in one queue; flushing
        // first would draw them one by one.
        if (plain && queueUnscaled(bitmap, texture, src, dst)) return;
        flushBlits(); // SDL draws over what is queued
        // Modulation stays on the cached texture after a draw, so each path sets it anew instead
        // of relying on what the last one left.
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, a);
        if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(renderer_, texture, &src, &dst);
        } else {
            SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
        return;
    }

    const float det = m.a * m.d - m.b * m.c;
    // The dot product over the determinant is the cotangent of the angle between the two axes, so
    // the limit means the same at any scale.
    if (std::fabs(m.a * m.c + m.b * m.d) <= 1e-4f * std::fabs(det)) {
        // Turned and scaled along its own axes (no skew): one rotated copy, about the target's centre.
        const float sx = std::sqrt(m.a * m.a + m.b * m.b);
        const float sy = std::sqrt(m.c * m.c + m.d * m.d);
        // With a null centre SDL turns a copy about the middle of its target. The unturned
        // rectangle is therefore laid around the transformed centre, the one point the turn leaves
        // in place.
        const SDL_FPoint centre = toPoint(m, target.x + target.w * 0.5f, target.y + target.h * 0.5f);
        // The axes' lengths come out a hair under 1 at some angles, and SDL cuts 31.99998 pixels to 31.
        const float w = nearWhole(std::fabs(sx * target.w)), h = nearWhole(std::fabs(sy * target.h));
        const SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        // The local x axis gives the angle; a mirrored transform flips the picture along it first.
        int flip = det < 0.0f ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        // Exclusive or, because two mirrorings along one axis cancel: a mirrored transform with a
        // negative target height ends with no vertical flip.
        if (target.w < 0.0f) flip ^= SDL_FLIP_HORIZONTAL;
        if (target.h < 0.0f) flip ^= SDL_FLIP_VERTICAL;
        // The x axis lands on (a, b), and with y pointing down a positive angle is clockwise, as
        // SDL takes it: a = 0, b = 1 gives 90 degrees.
        const double angle = std::atan2(static_cast<double>(m.b), static_cast<double>(m.a)) * 180.0 / 3.14159265358979323846;
        flushBlits();
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, a);
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }

    // Skewed (a non-uniformly scaled, turned parent): a textured quad; the colour rides on the vertices.
    flushBlits();
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const float tw = static_cast<float>(bitmap.pixelWidth());
    const float th = static_cast<float>(bitmap.pixelHeight());
    const float u0 = source.x / tw, v0 = source.y / th;
    const float u1 = (source.x + source.w) / tw, v1 = (source.y + source.h) / th;
    const SDL_Color c{tint.r, tint.g, tint.b, a};
    const float x0 = target.x, y0 = target.y, x1 = target.x + target.w, y1 = target.y + target.h;
    const SDL_Vertex quad[4] = {{toPoint(m, x0, y0), c, {u0, v0}},
                                {toPoint(m, x1, y0), c, {u1, v0}},
                                {toPoint(m, x1, y1), c, {u1, v1}},
                                {toPoint(m, x0, y1), c, {u0, v1}}};
    static constexpr int order[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, quad, 4, order, 6);
}

// Triangles fan out from the first point, which covers the polygon exactly only when it is convex.
void DrawContext::fillConvex(std::span<const Vec2> points, const Affine& toContent, Color color, float alpha) {
    if (!renderer_ || points.size() < 3) return;
    const SDL_Color c = vertexColor(color, Color{}, alpha);
    if (c.a == 0) return;
    flushBlits();
    const Affine m = toOutput_ * toContent;
    // Recognises only corners listed with a horizontal edge first. The same rectangle started
    // along a vertical edge is drawn as a fan instead.
    if (points.size() == 4 && m.b == 0.0f && m.c == 0.0f && points[0].y == points[1].y &&
        points[1].x == points[2].x && points[2].y == points[3].y && points[3].x == points[0].x) {
        // An axis-aligned rectangle.
        const SDL_FPoint p0 = toPoint(m, points[0].x, points[0].y);
        const SDL_FPoint p2 = toPoint(m, points[2].x, points[2].y);
        // A mirroring transform or the other winding can put corner 0 to the right of or below
        // corner 2, hence the minimum and the absolute sizes.
        const SDL_FRect r{std::min(p0.x, p2.x), std::min(p0.y, p2.y), std::fabs(p2.x - p0.x), std::fabs(p2.y - p0.y)};
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        // An opaque fill covers what lies beneath: on the CPU a plain fill beats blending each pixel,
        // and blending at alpha 255 gives the same bytes.
        const bool opaque = software_ && c.a == 255;
        if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRectF(renderer_, &r);
        if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    vertices_.clear();
    indices_.clear();
    for (const Vec2& p : points) vertices_.push_back({toPoint(m, p.x, p.y), c, {0.0f, 0.0f}});
    // Four points give (0, 1, 2) and (0, 2, 3); n points give n - 2 triangles.
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        indices_.push_back(0);
        indices_.push_back(i);
        indices_.push_back(i + 1);
    }
    flushGeometry(nullptr);
}

// Builds a strip in ring_ with two points for each input point, the left and right edge of the
// line at indices 2i and 2i + 1. The offsets are made in local units before the transform, so the
// width scales and skews with the object.
void DrawContext::strokePolyline(std::span<const Vec2> points, bool closed, float width, const Affine& toContent,
                                 Color color, float alpha) {
    const std::size_t n = points.size();
    if (!renderer_ || n < 2 || !(width > 0.0f)) return;
    const SDL_Color c = vertexColor(color, Color{}, alpha);
    if (c.a == 0) return;
    const Affine m = toOutput_ * toContent;
    const float half = width * 0.5f;

    // Offset each point along the mitred normal of its two segments.
    ring_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const bool first = i == 0, last = i + 1 == n;
        const Vec2 p = points[i];
        // At an open end the missing neighbour is the point itself, which gives a zero direction.
        // The checks below then borrow the other segment's direction, so the line ends square; a
        // single repeated point is bridged the same way.
        const Vec2 prev = first ? (closed ? points[n - 1] : p) : points[i - 1];
        const Vec2 next = last ? (closed ? points[0] : p) : points[i + 1];
        Vec2 d0 = normalized({p.x - prev.x, p.y - prev.y});
        Vec2 d1 = normalized({next.x - p.x, next.y - p.y});
        if (d0.x == 0.0f && d0.y == 0.0f) d0 = d1;
        if (d1.x == 0.0f && d1.y == 0.0f) d1 = d0;
        const Vec2 n0{-d0.y, d0.x}, n1{-d1.y, d1.x};
        Vec2 miter = normalized({n0.x + n1.x, n0.y + n1.y});
        // A line that doubles straight back has normals that cancel out, so the next segment's
        // normal is used alone.
        if (miter.x == 0.0f && miter.y == 0.0f) miter = n1;
        const float cosine = miter.x * n1.x + miter.y * n1.y;
        // Dividing by the cosine keeps the stroke's width through a bend: at a right angle the
        // cosine is 0.707 and the offset 1.414 times half. The floor of 0.25 stops spikes at sharp
        // bends, holding the offset to four times half.
        const float length = std::min(half / std::max(cosine, 0.25f), half * 4.0f);
        ring_.push_back({p.x + miter.x * length, p.y + miter.y * length});
        ring_.push_back({p.x - miter.x * length, p.y - miter.y * length});
    }
    vertices_.clear();
    indices_.clear();
    for (const Vec2& p : ring_) vertices_.push_back({toPoint(m, p.x, p.y), c, {0.0f, 0.0f}});
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const int a0 = static_cast<int>(2 * s), a1 = a0 + 1;
        // The modulo joins the last segment of a closed line to the first pair: with four points,
        // segment 3 runs from pair 6, 7 to pair 0, 1. Neighbouring segments share a pair, so
        // joints leave no gap.
        const int b0 = static_cast<int>(2 * ((s + 1) % n)), b1 = b0 + 1;
        indices_.insert(indices_.end(), {a0, b0, b1, a0, b1, a1});
    }
    flushGeometry(nullptr);
}

// Vertices are taken as they are, without toOutput_, so the caller must have placed them in output
// pixels.
void DrawContext::drawTriangles(const Bitmap& bitmap, std::span<const SDL_Vertex> vertices,
                                std::span<const int> indices, bool additive) {
    if (!renderer_ || vertices.empty() || indices.size() < 3) return;
    SDL_Texture* texture = textures_.get(bitmap);
    if (!texture) return;
    flushBlits();
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (additive) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    // The texture is shared through the cache, so the mode has to go back: left additive, it would
    // make later draws of this bitmap add, and queueUnscaled would refuse it.
    if (additive) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

// Writing onto the surface skips SDL's target, viewport, clip and scale, so it is offered only
// while all of these are neutral. Inside a masked draw the render target is a buffer, and copies
// go to SDL.
SDL_Surface* DrawContext::directSurface() {
    if (!software_ || !surface_ || SDL_GetRenderTarget(renderer_) || SDL_RenderIsClipEnabled(renderer_)) return nullptr;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (viewport.x != 0 || viewport.y != 0 || viewport.w != surface_->w || viewport.h != surface_->h) return nullptr;
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (sx != 1.0f || sy != 1.0f) return nullptr;
    SDL_RenderFlush(renderer_); // what is queued lies beneath
    return surface_;
}

// Copies SDL blends with blitters of its own, whose sums differ by a level, stay with SDL so that
// every picture keeps its bytes.
bool DrawContext::direct(const SDL_Rect& source, const SDL_FRect& target, SDL_Color color, bool additive) const {
    return direct_ && blitsAsSdl(source, target, color, additive, *direct_);
}

// Needs direct_ to be set, so callers ask direct() first. The source pixels must last until the
// queue is flushed: drawCopies flushes before it returns, and drawTurned before it makes a new
// turned picture.
bool DrawContext::queueBlit(const SDL_Surface& from, const SDL_Rect& source, const SDL_FRect& target, SDL_Color color,
                            bool additive, const PictureShape* shape) {
    if (!blits_ || !blitAccepts(from, source, *direct_)) return false;
    blits_->add(from, source, target, color, additive, shape);
    return true;
}

// directSurface comes after the cheaper tests because it flushes SDL's batch. The blend mode is
// checked because these copies are always blended, whatever the texture says.
bool DrawContext::queueUnscaled(const Bitmap& bitmap, SDL_Texture* texture, const SDL_Rect& source,
                                const SDL_FRect& target) {
    if (!blits_ || !isUnscaled(source, target)) return false;
    const SDL_Surface* pixels = bitmap.surface();
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (!pixels || SDL_GetTextureBlendMode(texture, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
    SDL_Surface* to = directSurface();
    if (!to || !unscaledAccepts(*pixels, source, *to)) return false;
    // The copy outlives this call, so the bitmap has to be kept alive in held_. One not owned by a
    // shared_ptr cannot be held and goes through SDL.
    std::shared_ptr<const Bitmap> owner = bitmap.weak_from_this().lock();
    if (!owner) return false; // kept until the copy is drawn
    held_.push_back(std::move(owner));
    blits_->addUnscaled(*pixels, source, {target.x, target.y});
    return true;
}

void DrawContext::flush() { flushBlits(); }

// Returns at once when nothing is queued, so the drawing methods can call it freely. The bitmaps
// in held_ are let go only after their pixels have been copied.
void DrawContext::flushBlits() {
    if (!blits_ || blits_->empty() || !surface_) return;
    SDL_RenderFlush(renderer_); // what SDL has queued lies beneath
    blits_->flush(*surface_);
    held_.clear();
}

// Each copy takes the first route that accepts it: a modulated blit, an unscaled blit, then SDL,
// with turned copies going through drawTurned on the software renderer. The surface is looked up
// once, since nothing in the loop changes the target, viewport or clip.
void DrawContext::drawCopies(const Bitmap& bitmap, std::span<const TextureCopy> copies, bool additive) {
    if (!renderer_ || copies.empty()) return;
    SDL_Texture* texture = textures_.get(bitmap);
    if (!texture) return;
    direct_ = directSurface();
    const SDL_Surface* pixels = bitmap.surface();
    if (additive) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
    SDL_Color current{255, 255, 255, 255};
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    for (const TextureCopy& copy : copies) {
        // Unlike drawBitmap, a negative target size does not mirror here; the copy is skipped.
        if (copy.color.a == 0 || copy.target.w <= 0.0f || copy.target.h <= 0.0f) continue;
        const bool upright = copy.angle == 0.0f;
        if (upright && direct(copy.source, copy.target, copy.color, additive) && pixels &&
            queueBlit(*pixels, copy.source, copy.target, copy.color, additive)) {
            continue;
        }
        if (upright && !additive && direct_ && pixels && isPlain(copy.color) && isUnscaled(copy.source, copy.target) &&
            unscaledAccepts(*pixels, copy.source, *direct_)) {
            blits_->addUnscaled(*pixels, copy.source, {copy.target.x, copy.target.y});
            continue;
        }
        // Turned copies do not flush yet, since drawTurned may still add them to the same queue.
        if (upright) flushBlits(); // SDL draws over what is queued
        // Only changes are sent to the texture. This has to come before drawTurned, which draws
        // from this same texture when the angle snaps to no turn.
        if (copy.color.r != current.r || copy.color.g != current.g || copy.color.b != current.b) {
            SDL_SetTextureColorMod(texture, copy.color.r, copy.color.g, copy.color.b);
        }
        if (copy.color.a != current.a) SDL_SetTextureAlphaMod(texture, copy.color.a);
        current = copy.color;
        if (upright) {
            SDL_RenderCopyF(renderer_, texture, &copy.source, &copy.target);
        } else if (!software_ || !drawTurned(bitmap, texture, copy, additive)) {
            flushBlits();
            SDL_RenderCopyExF(renderer_, texture, &copy.source, &copy.target, copy.angle, &copy.centre, SDL_FLIP_NONE);
        }
    }
    // The queue refers to this bitmap's pixels without holding the bitmap, so it must be empty
    // before the caller gets control back.
    flushBlits();
    if (additive) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    direct_ = nullptr;
}

// False means nothing was drawn and the caller must turn the copy through SDL. The angle snaps to
// the nearest step that TurnedPictures offers, so the result can differ slightly from an exact
// turn.
bool DrawContext::drawTurned(const Bitmap& bitmap, SDL_Texture* texture, const TextureCopy& copy, bool additive) {
    if (copy.source.w <= 0 || copy.source.h <= 0) return false;
    const float kx = copy.target.w / static_cast<float>(copy.source.w);
    const float ky = copy.target.h / static_cast<float>(copy.source.h);
    // The turned picture is scaled after turning, which gives the same result only when both
    // factors match. One percent is let through: 50 by 50 into 100 by 99.5 gives 2 and 1.99 and
    // passes.
    if (std::fabs(kx - ky) > 0.01f * kx) return false; // turning and scaling unevenly do not swap
    const int step = TurnedPictures::stepOf(copy.angle);
    if (step == 0) {
        if (direct(copy.source, copy.target, copy.color, additive) && bitmap.surface() &&
            queueBlit(*bitmap.surface(), copy.source, copy.target, copy.color, additive)) {
            return true;
        }
        flushBlits();
        SDL_RenderCopyF(renderer_, texture, &copy.source, &copy.target);
        return true;
    }
    // Making a turned picture may drop the others, queued copies' pictures among them.
    if (!textures_.turned().holds(bitmap, copy.source, step)) flushBlits();
    const TurnedPictures::Turned turned = textures_.turned().get(bitmap, copy.source, step);
    if (!turned.texture) return false;
    // The target's centre turned about the pivot, by the step's angle (clockwise, y down).
    const double radians = static_cast<double>(TurnedPictures::degreesOf(step)) * 3.14159265358979323846 / 180.0;
    const float cs = static_cast<float>(std::cos(radians)), sn = static_cast<float>(std::sin(radians));
    const float dx = copy.target.w * 0.5f - copy.centre.x, dy = copy.target.h * 0.5f - copy.centre.y;
    // For a 20 by 10 target at (0, 0) turned 90 degrees about its top left, dx is 10 and dy is 5,
    // so the centre lands at (-5, 10).
    const float cx = copy.target.x + copy.centre.x + dx * cs - dy * sn;
    const float cy = copy.target.y + copy.centre.y + dx * sn + dy * cs;
    // The turned picture has its own size, so it is scaled by the factor the source had and laid
    // around the new centre.
    const float w = static_cast<float>(turned.width) * kx, h = static_cast<float>(turned.height) * kx;
    const SDL_FRect target{cx - w * 0.5f, cy - h * 0.5f, w, h};
    const SDL_Rect whole{0, 0, turned.width, turned.height};
    if (direct(whole, target, copy.color, additive) && turned.surface &&
        queueBlit(*turned.surface, whole, target, copy.color, additive, turned.shape)) {
        return true;
    }
    flushBlits();
    // The turned picture has a texture of its own, apart from the bitmap's, so the modulation set
    // in drawCopies does not reach it and everything is set here for each copy.
    SDL_SetTextureBlendMode(turned.texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(turned.texture, copy.color.r, copy.color.g, copy.color.b);
    SDL_SetTextureAlphaMod(turned.texture, copy.color.a);
    SDL_RenderCopyF(renderer_, turned.texture, nullptr, &target);
    return true;
}

// Shapes without a texture pass nullptr and take their colour from the vertices. The buffers keep
// their contents and storage; the next shape clears them.
void DrawContext::flushGeometry(SDL_Texture* texture) {
    if (vertices_.empty() || indices_.empty()) return;
    flushBlits();
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

// Renders the object into a buffer, reads it back, applies the mask on the CPU and copies the
// result over the current target. The object may hold masked children, so this method can run
// again inside its own draw call.
void DrawContext::drawMasked(const DisplayObject& object, const Affine& toContent, float alpha) {
    const Mask& mask = *object.mask;
    if (!renderer_) return;
    flushBlits(); // the masked object is drawn into a buffer and then over what is queued
    const Affine maskToOutput = toOutput_ * toContent * maskToLocal(object, mask);

    // The part of the current target that the mask picture covers.
    const float mw = static_cast<float>(mask.pixelWidth()), mh = static_cast<float>(mask.pixelHeight());
    // A turned mask is not upright in the output, so the region is the box around all four
    // corners, widened to whole pixels and clipped to the target. Pixels of the object outside it
    // are not covered by the mask anyway.
    const SDL_FPoint corners[4] = {toPoint(maskToOutput, 0, 0), toPoint(maskToOutput, mw, 0),
                                   toPoint(maskToOutput, mw, mh), toPoint(maskToOutput, 0, mh)};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& p : corners) {
        minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
    }
    const int rx = std::max(0, static_cast<int>(std::floor(minX)));
    const int ry = std::max(0, static_cast<int>(std::floor(minY)));
    const int rx1 = std::min(targetWidth_, static_cast<int>(std::ceil(maxX)));
    const int ry1 = std::min(targetHeight_, static_cast<int>(std::ceil(maxY)));
    const int rw = rx1 - rx, rh = ry1 - ry;
    if (rw <= 0 || rh <= 0) return;

    // Depth grows by one per nested mask, so adding one entry is enough. The buffers sit behind
    // pointers, so the reference below stays valid when a nested mask makes the vector grow.
    if (scratch_.size() <= maskDepth_) scratch_.push_back(std::make_unique<Scratch>());
    Scratch& scratch = *scratch_[maskDepth_];
    if (!scratch.ensure(renderer_, rw, rh)) {
        object.draw(*this, toContent, alpha); // no buffers: draw unmasked rather than not at all
        return;
    }

    // Draw the object alone into the buffer, shifted so the region starts at (0, 0).
    SDL_Texture* const previousTarget = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, scratch.target.get());
    const SDL_Rect region{0, 0, rw, rh};
    // With blending on, a fill of alpha 0 would change nothing; only replacing the pixels wipes
    // what the buffer held from an earlier draw.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &region);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    const Affine savedToOutput = toOutput_;
    const int savedWidth = targetWidth_, savedHeight = targetHeight_;
    // Applied last, after the object's own placement: with rx = 120, something at output x 130
    // lands at 10 in the buffer.
    toOutput_ = Affine::translation(static_cast<float>(-rx), static_cast<float>(-ry)) * toOutput_;
    targetWidth_ = rw;
    targetHeight_ = rh;
    // A mask inside this object now takes the next buffers, leaving the ones being drawn into
    // untouched.
    ++maskDepth_;
    object.draw(*this, toContent, alpha);
    --maskDepth_;
    toOutput_ = savedToOutput;
    targetWidth_ = savedWidth;
    targetHeight_ = savedHeight;

    scratch.pixels.resize(static_cast<std::size_t>(rw) * static_cast<std::size_t>(rh));
    const bool read = SDL_RenderReadPixels(renderer_, &region, SDL_PIXELFORMAT_ARGB8888, scratch.pixels.data(),
                                           rw * 4) == 0;
    // Reading works on the current target, so it had to come first. The old target, possibly an
    // outer mask's buffer, is restored before the failure check so that both ways out leave it in
    // place.
    SDL_SetRenderTarget(renderer_, previousTarget);
    if (!read) {
        display::displayLog.error("Mask read-back failed: {}", SDL_GetError());
        return;
    }

    // The buffer holds premultiplied colour (drawn over transparent black): straighten it and
    // multiply its alpha by the mask's coverage at each pixel centre.
    const Affine outputToMask = maskToOutput.inverse();
    for (int py = 0; py < rh; ++py) {
        // Each row starts from an exact position and then steps by the inverse matrix's x axis,
        // which is one output pixel to the right. Starting afresh keeps rounding errors from
        // building up down the picture.
        Vec2 q = outputToMask.apply({static_cast<float>(rx) + 0.5f, static_cast<float>(ry + py) + 0.5f});
        std::uint32_t* row = scratch.pixels.data() + static_cast<std::size_t>(py) * static_cast<std::size_t>(rw);
        for (int px = 0; px < rw; ++px, q.x += outputToMask.a, q.y += outputToMask.b) {
            const std::uint32_t p = row[px];
            const std::uint32_t a = p >> 24;
            // A pixel with alpha 0 blends to nothing as it is, and skipping it keeps the division
            // by a below valid.
            if (a == 0) continue;
            const std::uint32_t coverage =
                mask.coverageAt(static_cast<int>(std::floor(q.x)), static_cast<int>(std::floor(q.y)));
            if (coverage == 0) {
                row[px] = 0;
                continue;
            }
            // Red 64 under alpha 128 straightens to (16320 + 64) / 128 = 128. The cap is for
            // channels that rounding left above their alpha: 129 would give 257.
            const auto straight = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
            const std::uint32_t r = straight((p >> 16) & 255u), g = straight((p >> 8) & 255u), b = straight(p & 255u);
            // Only alpha takes the coverage, as the colour is straight by now: alpha 128 at
            // coverage 128 gives 16511 / 255 = 64.
            const std::uint32_t na = (a * coverage + 127) / 255;
            row[px] = (na << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Only the used corner is uploaded, with rows packed at four bytes a pixel, and the copy goes
    // back to where the region was cut from, at the same size.
    SDL_UpdateTexture(scratch.stream.get(), &region, scratch.pixels.data(), rw * 4);
    const SDL_Rect destination{rx, ry, rw, rh};
    SDL_RenderCopy(renderer_, scratch.stream.get(), &region, &destination);
}

} // namespace engine
