#pragma once
// Owning handles for the SDL video objects the renderers make.

#include <SDL.h>

#include <memory>

namespace engine {

struct WindowDestroy {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDestroy {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDestroy {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

using UniqueWindow = std::unique_ptr<SDL_Window, WindowDestroy>;
using UniqueRenderer = std::unique_ptr<SDL_Renderer, RendererDestroy>;
using UniqueTexture = std::unique_ptr<SDL_Texture, TextureDestroy>;

} // namespace engine
