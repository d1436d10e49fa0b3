#pragma once
// Pictures turned ahead of time at fixed angle steps, for renderers that rasterise on the CPU: there
// a turned copy re-samples its picture into a fresh surface each time, while a pre-turned one is a
// plain scaled copy. Made lazily per bitmap rectangle and step; dropped with their bitmap, or all at
// once past a pixel budget.

#include "engine/display/bitmap.hpp"
#include "engine/display/render/modulatedBlit.hpp"
#include "engine/display/render/sdlHandles.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class TurnedPictures {
public:
    static constexpr int kSteps = 64; // 5.625 degrees apart
    static constexpr std::size_t kPixelBudget = std::size_t{4} << 20; // 4 M pixels, kept as texture and surface

    TurnedPictures(SDL_Renderer* renderer, SDL_ScaleMode scaleMode);

    // The step nearest to an angle in degrees (any sign), 0 to kSteps - 1, and that step's angle.
    static int stepOf(float degrees);
    static float degreesOf(int step) { return static_cast<float>(step) * (360.0f / kSteps); }

    struct Turned {
        SDL_Texture* texture = nullptr;
        const SDL_Surface* surface = nullptr; // the same pixels, for copies blitted on the CPU
        const PictureShape* shape = nullptr;  // where those pixels are not clear
        int width = 0;  // the turned picture's box in source pixels, centred on the source's centre
        int height = 0;
    };
    // The bitmap's pixel rectangle `source` turned clockwise by `step` about its centre; no texture
    // when SDL cannot make it.
    Turned get(const Bitmap& bitmap, const SDL_Rect& source, int step);
    // True when get() would return a picture already made: making one may drop the others.
    bool holds(const Bitmap& bitmap, const SDL_Rect& source, int step) const;
    // Drops the pictures whose bitmaps no longer exist.
    void sweep();
    std::size_t pixels() const { return pixels_; }

private:
    struct Key {
        std::uint64_t bitmap;
        int x, y, w, h;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        std::weak_ptr<const Bitmap> bitmap;
        std::array<UniqueTexture, kSteps> textures{};
        std::array<UniqueSurface, kSteps> surfaces{};
        std::array<PictureShape, kSteps> shapes{};
        std::array<SDL_Point, kSteps> sizes{};
    };
    Turned make(const Bitmap& bitmap, const SDL_Rect& source, int step, Entry& entry);

    SDL_Renderer* renderer_;
    SDL_ScaleMode scaleMode_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::size_t pixels_ = 0;
};

} // namespace engine
