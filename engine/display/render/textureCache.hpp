#pragma once
// One renderer's textures, made lazily from bitmaps and dropped once their bitmap is gone.
// The lookup is a pointer compare on the bitmap's slot after the first use.

#include "engine/display/bitmap.hpp"
#include "engine/display/render/sdlHandles.hpp"
#include "engine/display/render/turnedPictures.hpp"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

class TextureCache {
public:
    TextureCache(SDL_Renderer* renderer, SDL_ScaleMode scaleMode);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The bitmap's texture on this renderer; nullptr when SDL cannot make it.
    SDL_Texture* get(const Bitmap& bitmap) {
        const Bitmap::TextureSlot& slot = bitmap.textureSlot();
        if (slot.owner == id_) return slot.texture;
        return create(bitmap);
    }
    // Destroys the textures whose bitmaps no longer exist.
    void sweep();
    // Bitmap rectangles turned ahead of time, for copies on a renderer that draws on the CPU.
    TurnedPictures& turned() { return turned_; }
    std::size_t size() const { return entries_.size(); }
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SDL_Texture* create(const Bitmap& bitmap);
    struct Entry {
        std::weak_ptr<const Bitmap> bitmap;
        UniqueTexture texture;
    };
    SDL_Renderer* renderer_;
    SDL_ScaleMode scaleMode_;
    std::uint64_t id_;
    std::unordered_map<std::uint64_t, Entry> entries_; // by bitmap id
    TurnedPictures turned_;
};

} // namespace engine
