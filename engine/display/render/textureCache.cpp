/*
 * Makes a texture the first time a bitmap is asked for and keeps it under the bitmap's id until a
 * sweep finds the bitmap gone. A bitmap has one slot, naming the cache that last filled it; when
 * that is a different cache, the lookup falls through to create, which searches its own map before
 * making anything.
 */
#include "engine/display/render/textureCache.hpp"

#include "engine/display/displayLog.hpp"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// Ids count up rather than being addresses, which can be reused, so a slot left by one cache
// cannot match a later one.
std::uint64_t nextCacheId() {
    static std::atomic<std::uint64_t> counter{1};
    return counter++;
}
} // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, SDL_ScaleMode scaleMode)
    : renderer_(renderer), scaleMode_(scaleMode), id_(nextCacheId()), turned_(renderer, scaleMode) {}

TextureCache::~TextureCache() {
    for (auto& [bitmapId, e] : entries_) {
        // Clears only slots this cache still owns, since their textures die with entries_; a slot
        // since taken by another cache stays valid.
        if (auto b = e.bitmap.lock(); b && b->textureSlot().owner == id_) b->textureSlot() = {};
    }
}

SDL_Texture* TextureCache::create(const Bitmap& bitmap) {
    if (!renderer_ || !bitmap.surface()) return nullptr;
    if (const auto it = entries_.find(bitmap.id()); it != entries_.end()) {
        bitmap.textureSlot() = {id_, it->second.texture.get()}; // another renderer used the slot meanwhile
        return it->second.texture.get();
    }
    // Held weakly, so the cache never keeps a bitmap alive.
    std::weak_ptr<const Bitmap> owner = bitmap.weak_from_this();
    if (owner.expired()) return nullptr; // bitmaps live in shared_ptrs; anything else is not cached
    UniqueTexture owned(SDL_CreateTextureFromSurface(renderer_, bitmap.surface()));
    SDL_Texture* texture = owned.get();
    if (!texture) {
        display::displayLog.error("Texture creation failed: {}", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, scaleMode_);
    entries_.emplace(bitmap.id(), Entry{std::move(owner), std::move(owned)});
    bitmap.textureSlot() = {id_, texture};
    return texture;
}

void TextureCache::sweep() {
    turned_.sweep();
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.bitmap.expired()) {
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
