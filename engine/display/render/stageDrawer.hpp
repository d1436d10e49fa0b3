#pragma once
// What the SDL-based renderers share: the texture cache, the draw context and one frame's drawing.

#include "engine/display/drawContext.hpp"
#include "engine/display/render/letterbox.hpp"
#include "engine/display/render/textureCache.hpp"

#include <SDL.h>

namespace engine {

class StageDrawer {
public:
    StageDrawer(SDL_Renderer* renderer, SDL_ScaleMode scaleMode);
    // Clears the current target to black and draws the stage into it.
    void draw(const Group& stage, const Letterbox& letterbox, int targetWidth, int targetHeight);
    TextureCache& textures() { return textures_; }
    DrawContext& context() { return context_; }

private:
    SDL_Renderer* renderer_;
    TextureCache textures_;
    DrawContext context_;
    unsigned frames_ = 0;
};

} // namespace engine
