#pragma once
// A picture in memory: an RGBA SDL surface plus how many pixels make one content unit.
// Renderers turn bitmaps into textures lazily and remember the texture in the bitmap's slot.

#include "engine/support/handle.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace engine {

using UniqueSurface = Handle<SDL_Surface, SDL_FreeSurface>;

// An empty RGBA32 surface (transparent), or nullptr when SDL cannot make it.
UniqueSurface makeRgbaSurface(int width, int height);

class Bitmap : public std::enable_shared_from_this<Bitmap> {
public:
    // Takes the surface, converted to RGBA32; `scale` is pixels per content unit (1.5 for "-hdpi").
    // A null surface gives a 1 x 1 placeholder.
    static std::shared_ptr<Bitmap> fromSurface(UniqueSurface surface, float scale = 1.0f);
    // A magenta rectangle of the given content size, standing in for a missing picture. Sizes are
    // taken from 1 to maxPlaceholderSize (a size that is not a number counts as 1); a side past
    // maxPlaceholderPixels is held at a lower density, so a stand-in never takes more than a few MB.
    static std::shared_ptr<Bitmap> placeholder(float width, float height);
    static constexpr float maxPlaceholderSize = 16384.0f;
    static constexpr float maxPlaceholderPixels = 1024.0f;

    explicit Bitmap(UniqueSurface surface, float scale, bool placeholder);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    SDL_Surface* surface() const { return surface_.get(); }
    int pixelWidth() const { return surface_ ? surface_->w : 0; }
    int pixelHeight() const { return surface_ ? surface_->h : 0; }
    float scale() const { return scale_; }
    float contentWidth() const { return static_cast<float>(pixelWidth()) / scale_; }
    float contentHeight() const { return static_cast<float>(pixelHeight()) / scale_; }
    bool isPlaceholder() const { return placeholder_; }
    // Unique for the run; never reused.
    std::uint64_t id() const { return id_; }

    // Where a renderer keeps this bitmap's texture: valid only for the cache whose id is `owner`.
    struct TextureSlot {
        std::uint64_t owner = 0;
        SDL_Texture* texture = nullptr;
    };
    TextureSlot& textureSlot() const { return slot_; }

private:
    UniqueSurface surface_;
    float scale_;
    bool placeholder_;
    std::uint64_t id_;
    mutable TextureSlot slot_;
};

} // namespace engine
