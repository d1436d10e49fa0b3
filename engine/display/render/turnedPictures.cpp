/*
 * Turns rectangles of bitmaps ahead of time, at one of kSteps fixed angles, and keeps each result
 * as a surface, a texture and a shape. An entry stands for one bitmap and rectangle and has a
 * place per step, filled when get first needs it. pixels_ is the running total of pixels held:
 * make raises it and empties everything when the budget would be passed, while sweep lowers it as
 * bitmaps die. The sizes stored in each entry must therefore agree with that total.
 */
#include "engine/display/render/turnedPictures.hpp"

#include "engine/display/displayLog.hpp"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180.0;

// Nearest-pixel turn of `source` (RGBA32) clockwise by `degrees` about its centre into a new surface
// just large enough to hold it.
UniqueSurface turnedSurface(const SDL_Surface& from, const SDL_Rect& source, float degrees) {
    const double c = std::cos(degrees * kRadians), s = std::sin(degrees * kRadians);
    // The small subtraction absorbs rounding error. A 10x4 source at 90 degrees gives a width a
    // hair above 4, since the cosine is not quite zero, and ceil alone would make it 5.
    const int w = static_cast<int>(std::ceil(std::fabs(source.w * c) + std::fabs(source.h * s) - 1e-6));
    const int h = static_cast<int>(std::ceil(std::fabs(source.w * s) + std::fabs(source.h * c) - 1e-6));
    UniqueSurface out = makeRgbaSurface(w, h);
    if (!out) return out;
    const auto* in = static_cast<const std::uint8_t*>(from.pixels);
    auto* rows = static_cast<std::uint8_t*>(out->pixels);
    const double halfW = w * 0.5, halfH = h * 0.5, srcHalfW = source.w * 0.5, srcHalfH = source.h * 0.5;
    for (int j = 0; j < h; ++j) {
        auto* row = reinterpret_cast<std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(j) * out->pitch);
        const double dy = j + 0.5 - halfH;
        for (int i = 0; i < w; ++i) {
            const double dx = i + 0.5 - halfW;
            // Back from the turned picture into the source: turn by -degrees.
            const int sx = static_cast<int>(std::floor(dx * c + dy * s + srcHalfW));
            // For a 10x4 source at 90 degrees, output pixel (3, 0) has dx 1.5 and dy -4.5, so sx =
            // floor(-4.5 + 5) = 0 and sy = floor(-1.5 + 2) = 0: the top left corner lands top
            // right. A cast without floor would pull -0.5 to 0 and smear the edge.
            const int sy = static_cast<int>(std::floor(-dx * s + dy * c + srcHalfH));
            if (sx < 0 || sy < 0 || sx >= source.w || sy >= source.h) continue;
            const int px = source.x + sx, py = source.y + sy;
            // The rectangle may reach outside the bitmap; nothing is read or written for those
            // pixels.
            if (px < 0 || py < 0 || px >= from.w || py >= from.h) continue;
            std::memcpy(&row[i], in + static_cast<std::ptrdiff_t>(py) * from.pitch + px * 4, 4);
        }
    }
    return out;
}

} // namespace

TurnedPictures::TurnedPictures(SDL_Renderer* renderer, SDL_ScaleMode scaleMode)
    : renderer_(renderer), scaleMode_(scaleMode) {}

// Rounds to the nearest step and wraps into 0 to kSteps - 1. The remainder keeps the sign of a
// negative angle, hence the added kSteps; an angle just under 360 rounds up to kSteps and wraps to
// 0.
int TurnedPictures::stepOf(float degrees) {
    const long step = std::lround(static_cast<double>(degrees) * kSteps / 360.0) % kSteps;
    return static_cast<int>(step < 0 ? step + kSteps : step);
}

std::size_t TurnedPictures::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::uint64_t>{}(k.bitmap);
    // Multiplying before each mix makes order count, so swapped values such as x 1, y 2 and x 2, y
    // 1 hash differently.
    for (int v : {k.x, k.y, k.w, k.h}) h = h * 1000003u ^ std::hash<int>{}(v);
    return h;
}

// The pointers returned belong to the entry. They last until a sweep drops it or a later call
// makes a picture that passes the budget, so use them before asking for more.
TurnedPictures::Turned TurnedPictures::get(const Bitmap& bitmap, const SDL_Rect& source, int step) {
    if (!renderer_ || !bitmap.surface() || step < 0 || step >= kSteps || source.w <= 0 || source.h <= 0) return {};
    const Key key{bitmap.id(), source.x, source.y, source.w, source.h};
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        std::weak_ptr<const Bitmap> owner = bitmap.weak_from_this();
        if (owner.expired()) return {}; // bitmaps live in shared_ptrs; anything else is not cached
        it = entries_.emplace(key, Entry{}).first;
        it->second.bitmap = std::move(owner);
    }
    Entry& entry = it->second;
    // A texture in place marks the step as made; if make failed, the place is still empty and the
    // next call tries again.
    if (entry.textures[static_cast<std::size_t>(step)]) {
        const SDL_Point size = entry.sizes[static_cast<std::size_t>(step)];
        const auto i = static_cast<std::size_t>(step);
        return {entry.textures[i].get(), entry.surfaces[i].get(), &entry.shapes[i], size.x, size.y};
    }
    return make(bitmap, source, step, entry);
}

// Only looks: unlike get, it makes no picture and adds no entry.
bool TurnedPictures::holds(const Bitmap& bitmap, const SDL_Rect& source, int step) const {
    if (step < 0 || step >= kSteps) return false;
    const auto it = entries_.find(Key{bitmap.id(), source.x, source.y, source.w, source.h});
    return it != entries_.end() && it->second.textures[static_cast<std::size_t>(step)] != nullptr;
}

TurnedPictures::Turned TurnedPictures::make(const Bitmap& bitmap, const SDL_Rect& source, int step, Entry& entry) {
    UniqueSurface surface = turnedSurface(*bitmap.surface(), source, degreesOf(step));
    if (!surface) return {};
    const std::size_t pixels = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h);
    // Entries are emptied, not erased, because `entry` refers into the map. Sizes are zeroed along
    // with the total, or a later sweep would subtract pixels no longer counted. A picture larger
    // than the whole budget is still made, after the clearing.
    if (pixels_ + pixels > kPixelBudget) {
        // Past the budget: start again with the pictures in use now (entry stays: the caller holds it).
        for (auto& [key, other] : entries_) {
            for (auto& t : other.textures) t.reset();
            for (auto& t : other.surfaces) t.reset();
            other.shapes = {};
            other.sizes = {};
        }
        pixels_ = 0;
    }
    UniqueTexture texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) {
        display::displayLog.error("Turned picture not made: {}", SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), scaleMode_);
    // Counted only once the texture exists, so a failure above leaves no pixels in the total
    // without a picture.
    pixels_ += pixels;
    const auto i = static_cast<std::size_t>(step);
    entry.sizes[i] = {surface->w, surface->h};
    entry.textures[i] = std::move(texture);
    // The shape is taken before the surface is moved into the entry, as `surface` is null
    // afterwards.
    entry.shapes[i] = shapeOf(*surface);
    entry.surfaces[i] = std::move(surface);
    const SDL_Surface* pixelsCopy = entry.surfaces[i].get();
    return {entry.textures[i].get(), pixelsCopy, &entry.shapes[i], pixelsCopy->w, pixelsCopy->h};
}

void TurnedPictures::sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.bitmap.expired()) {
            // Steps that were never made have a size of 0 by 0 and take nothing off the total.
            for (const SDL_Point& s : it->second.sizes) pixels_ -= static_cast<std::size_t>(s.x) * static_cast<std::size_t>(s.y);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
