/*
 * Draws one emitter's particles, kind by kind, in batches that share a bitmap. draw() combines the
 * transforms and the alpha and calls drawKind() for each type; that picks the picture from a sheet
 * frame or a whole bitmap, and works out each particle's alpha, scale and turn from its age. The
 * results gather as turned copies or as quads of four vertices, and go out whenever the bitmap
 * changes and once at the end. The buffers are members shared by all kinds, so each kind starts by
 * emptying them.
 */
#include "engine/particles/particleLayer.hpp"

#include "engine/display/drawContext.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::particles {

namespace {

constexpr float radiansPerDegree = 3.14159265358979323846f / 180.0f;

// Adding a half before the cut rounds to nearest: 127.5 gives 128, and 255 stays 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Where a type's picture comes from: the bitmap, its pixel rectangle as texture coordinates, and
// the drawn rectangle around the reference point at scale 1.
struct Picture {
    const Bitmap* bitmap = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    SDL_Rect source{}; // the same rectangle in pixels
    Rect box{};
};

// Rounds the edges rather than the size, so neighbouring frames share an edge without gap or
// overlap: 10.4 to 20.6 becomes left 10, width 11.
SDL_Rect pixelRect(float x0, float y0, float x1, float y1) {
    const int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
    return {left, top, static_cast<int>(std::lround(x1)) - left, static_cast<int>(std::lround(y1)) - top};
}

// The uniform scale and the turn (degrees) of a transform that neither skews nor mirrors.
bool similarity(const Affine& m, float& scale, float& degrees) {
    const float sx2 = m.a * m.a + m.b * m.b, sy2 = m.c * m.c + m.d * m.d;
    const float det = m.a * m.d - m.b * m.c;
    // The axes must be equally long and at right angles, within a tolerance that grows with the
    // scale. Written as a negation, the first test also refuses a NaN, besides mirrored and
    // flattened transforms.
    if (!(det > 0.0f) || std::fabs(sx2 - sy2) > 1e-4f * sx2 || std::fabs(m.a * m.c + m.b * m.d) > 1e-4f * det) {
        return false;
    }
    scale = std::sqrt(sx2);
    degrees = (m.b == 0.0f && m.a > 0.0f) ? 0.0f : std::atan2(m.b, m.a) / radiansPerDegree;
    return true;
}

bool framePicture(const ParticleType& type, std::size_t index, Picture& out) {
    const SheetFrame* f = type.sheet ? type.sheet->frame(index) : nullptr;
    const Bitmap* bitmap = type.sheet ? type.sheet->bitmap().get() : nullptr;
    if (!f || !bitmap || bitmap->pixelWidth() <= 0 || bitmap->pixelHeight() <= 0) return false;
    // Frame coordinates times this scale are bitmap pixels: x = 64 at scale 2 in a bitmap 512
    // pixels wide gives u0 = 128 / 512 = 0.25.
    const float scale = type.sheet->pixelScale();
    const float pw = static_cast<float>(bitmap->pixelWidth()), ph = static_cast<float>(bitmap->pixelHeight());
    const float fullW = static_cast<float>(f->fullWidth()), fullH = static_cast<float>(f->fullHeight());
    const float w = type.width > 0.0f ? type.width : fullW;
    const float h = type.height > 0.0f ? type.height : fullH;
    // The type's size applies to the full frame, and the part held in the sheet shrinks or grows
    // with it. A full width of 100 drawn 50 wide gives sx = 0.5, so a part 40 wide at offset 20 is
    // drawn 20 wide at offset 10.
    const float sx = fullW > 0.0f ? w / fullW : 1.0f, sy = fullH > 0.0f ? h / fullH : 1.0f;
    out.bitmap = bitmap;
    out.u0 = static_cast<float>(f->x) * scale / pw;
    out.v0 = static_cast<float>(f->y) * scale / ph;
    out.u1 = static_cast<float>(f->x + f->width) * scale / pw;
    out.v1 = static_cast<float>(f->y + f->height) * scale / ph;
    out.source = pixelRect(static_cast<float>(f->x) * scale, static_cast<float>(f->y) * scale,
                           static_cast<float>(f->x + f->width) * scale, static_cast<float>(f->y + f->height) * scale);
    // The anchor is measured on the full frame, so animation frames trimmed differently keep the
    // same reference point.
    const float left = -type.anchorX * w, top = -type.anchorY * h;
    const float offsetX = f->sourceWidth > 0 ? static_cast<float>(f->sourceX) : 0.0f;
    const float offsetY = f->sourceHeight > 0 ? static_cast<float>(f->sourceY) : 0.0f;
    out.box = {left + offsetX * sx, top + offsetY * sy, static_cast<float>(f->width) * sx,
               static_cast<float>(f->height) * sy};
    return true;
}

bool filePicture(const ParticleType& type, Picture& out) {
    const Bitmap* bitmap = type.bitmap.get();
    if (!bitmap || bitmap->pixelWidth() <= 0) return false;
    // A size of 0 or less in the type means the bitmap's own content size.
    const float w = type.width > 0.0f ? type.width : bitmap->contentWidth();
    const float h = type.height > 0.0f ? type.height : bitmap->contentHeight();
    out.bitmap = bitmap;
    out.u0 = 0.0f;
    out.v0 = 0.0f;
    out.u1 = 1.0f;
    out.v1 = 1.0f;
    out.source = {0, 0, bitmap->pixelWidth(), bitmap->pixelHeight()};
    out.box = {-type.anchorX * w, -type.anchorY * h, w, h};
    return true;
}

} // namespace

std::shared_ptr<ParticleLayer> ParticleLayer::create() {
    auto layer = std::make_shared<ParticleLayer>();
    layer->anchorX = 0.0f;
    layer->anchorY = 0.0f;
    return layer;
}

void ParticleLayer::draw(DrawContext& context, const Affine& toContent, float inheritedAlpha) const {
    const float alpha = inheritedAlpha * this->alpha;
    if (alpha <= 0.0f) return;
    const Affine toOutput = context.contentToOutput() * toContent;
    // Kinds are drawn in index order, so later types lie over earlier ones, and the marker over
    // them all.
    for (std::size_t k = 0; k < kinds.size(); ++k) drawKind(context, toOutput, static_cast<std::uint16_t>(k), alpha);
    if (showMarker) {
        const float r = 3.0f;
        const std::array<Vec2, 4> points{Vec2{markerPosition.x - r, markerPosition.y - r},
                                         Vec2{markerPosition.x + r, markerPosition.y - r},
                                         Vec2{markerPosition.x + r, markerPosition.y + r},
                                         Vec2{markerPosition.x - r, markerPosition.y + r}};
        context.fillConvex(points, toContent, Color{255, 0, 0, 200}, alpha);
    }
}

void ParticleLayer::drawKind(DrawContext& context, const Affine& m, std::uint16_t kind, float alpha) const {
    const ParticleType* type = kinds[kind].get();
    if (!type) return;
    const bool animated = type->sheet && type->frameCount > 1;
    Picture picture;
    // A still picture is the same for every particle and is looked up once; an animated one is
    // looked up per particle below.
    if (!animated) {
        const bool ok = type->sheet ? framePicture(*type, type->frame, picture) : filePicture(*type, picture);
        if (!ok) return;
    }
    const bool turns = type->rotationStart != 0.0f || type->rotationVariation != 0.0f || type->rotationSpeed != 0.0f;
    const Color tint = type->color;
    float outScale = 1.0f, outDegrees = 0.0f;
    const bool copies = context.isSoftware() && similarity(m, outScale, outDegrees);
    const Bitmap* batchBitmap = nullptr;

    // indices_ is left alone on purpose: the indices of quad n are the same in any batch, so the
    // list only ever grows.
    copies_.clear();
    vertices_.clear();
    const auto flush = [&] {
        if (!batchBitmap) return;
        if (!copies_.empty()) {
            context.drawCopies(*batchBitmap, copies_, type->additive);
            copies_.clear();
        }
        if (vertices_.empty()) return;
        const std::size_t quads = vertices_.size() / 4;
        // Adds just the quads not covered yet; quad 1 gets 4, 5, 6, 4, 6, 7.
        for (std::size_t q = indices_.size() / 6; q < quads; ++q) {
            const int b = static_cast<int>(q * 4);
            indices_.insert(indices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        // The index list may be longer than this batch needs, so only the first six per quad are
        // passed.
        context.drawTriangles(*batchBitmap, vertices_, std::span<const int>(indices_.data(), quads * 6),
                              type->additive);
        vertices_.clear();
    };

    for (const Particle& p : particles) {
        if (p.kind != kind) continue;
        if (animated) {
            // The cap keeps a particle at the end of its life on the last frame: with 8 frames,
            // 0.9999 * 8 cuts to 7. At half its life it shows step 4.
            const float progress = p.life > 0.0f ? std::clamp(p.age / p.life, 0.0f, 0.9999f) : 0.0f;
            const auto step = static_cast<std::size_t>(progress * static_cast<float>(type->frameCount));
            if (!framePicture(*type, type->frame + step, picture)) continue;
        }
        if (picture.bitmap != batchBitmap) {
            flush();
            batchBitmap = picture.bitmap;
        }
        const float a = alpha * alphaAt(*type, p.age) * static_cast<float>(tint.a);
        // Below a half the alpha would round to 0, so the particle would not be seen.
        if (a < 0.5f) continue;
        const SDL_Color color{tint.r, tint.g, tint.b, toByte(a)};
        // Growth can be negative; the clamp stops it at 0 instead of letting the picture flip
        // over.
        const float scale = std::clamp(p.scale + scaleGrowth(*type, p.age), 0.0f, type->scaleMax);
        const Vec2 at = p.position();
        // The age is in milliseconds and the speed per second: 90 degrees per second adds 45 after
        // 500 ms.
        const float degrees = turns ? p.rotation + type->rotationSpeed * p.age / 1000.0f : 0.0f;
        const Rect& b = picture.box;

        if (copies) {
            // Turned about the reference point, which lies at the particle's position.
            const Vec2 out = m.apply(at);
            const float k = scale * outScale;
            // The turning centre is given from the rectangle's own corner. With b.x = -16 and k =
            // 2, the rectangle starts 32 left of the particle and the centre lies 32 into it,
            // which is the particle's position again.
            const float left = b.x * k, top = b.y * k;
            float angle = std::fmod(degrees + outDegrees, 360.0f);
            // fmod keeps the sign, so -90 becomes 270.
            if (angle < 0.0f) angle += 360.0f;
            copies_.push_back({picture.source, {out.x + left, out.y + top, b.w * k, b.h * k}, {-left, -top}, angle,
                               color});
            continue;
        }

        // Cosine and sine already carry the scale; without a turn, plain scaling remains.
        float c = scale, s = 0.0f;
        if (turns) {
            c = std::cos(degrees * radiansPerDegree) * scale;
            s = std::sin(degrees * radiansPerDegree) * scale;
        }
        const std::array<Vec2, 4> corners{Vec2{b.x, b.y}, Vec2{b.x + b.w, b.y}, Vec2{b.x + b.w, b.y + b.h},
                                          Vec2{b.x, b.y + b.h}};
        const std::array<SDL_FPoint, 4> uv{SDL_FPoint{picture.u0, picture.v0}, SDL_FPoint{picture.u1, picture.v0},
                                           SDL_FPoint{picture.u1, picture.v1}, SDL_FPoint{picture.u0, picture.v1}};
        // Corners and texture coordinates run in the same order, top left, top right, bottom
        // right, bottom left, which the index pattern in flush relies on.
        for (int i = 0; i < 4; ++i) {
            const Vec2 local{at.x + c * corners[i].x - s * corners[i].y, at.y + s * corners[i].x + c * corners[i].y};
            const Vec2 out = m.apply(local);
            vertices_.push_back({{out.x, out.y}, color, uv[i]});
        }
    }
    // Sends the last batch, which no change of bitmap follows.
    flush();
}

} // namespace engine::particles
