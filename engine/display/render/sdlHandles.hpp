#pragma once
// Owning handles for the SDL video objects the renderers make.

#include "engine/support/handle.hpp"

#include <SDL.h>

#include <memory>

namespace engine {

using UniqueWindow = Handle<SDL_Window, SDL_DestroyWindow>;
using UniqueRenderer = Handle<SDL_Renderer, SDL_DestroyRenderer>;
using UniqueTexture = Handle<SDL_Texture, SDL_DestroyTexture>;

} // namespace engine
