/*
 * Draws a stage on the CPU into an ARGB8888 surface in memory and lets callers save or sample the
 * result. The constructor builds surface, SDL renderer and drawer in that order, each on the one
 * before; a failure leaves the later ones null, and render then returns at once. Both readers go
 * straight to the surface and refuse until a first render has finished.
 */
#include "engine/display/render/softwareRenderer.hpp"

#include "engine/display/displayLog.hpp"

#include <SDL_image.h>

namespace engine {

SoftwareRenderer::SoftwareRenderer(const RenderSettings& settings)
    : settings_(settings),
      letterbox_(fitLetterbox(settings.contentWidth, settings.contentHeight, settings.outputWidth, settings.outputHeight)) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, std::max(settings.outputWidth, 1), std::max(settings.outputHeight, 1),
                                                  32, SDL_PIXELFORMAT_ARGB8888));
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) {
        display::displayLog.error("Software renderer unavailable: {}", SDL_GetError());
        return;
    }
    drawer_ = std::make_unique<StageDrawer>(renderer_.get(), SDL_ScaleModeNearest);
    drawer_->context().setSoftwareSurface(surface_.get(), settings.blitThreads);
}

SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::render(const Group& stage) {
    if (!drawer_) return;
    drawer_->draw(stage, letterbox_, surface_->w, surface_->h);
    // SDL queues draw commands, so the surface holds the whole frame only after this call; that is
    // why drawn_ is set below it.
    SDL_RenderPresent(renderer_.get());
    drawn_ = true;
}

bool SoftwareRenderer::screenshot(const std::filesystem::path& file) {
    if (!drawn_ || !surface_) return false;
    if (IMG_SavePNG(surface_.get(), file.string().c_str()) != 0) {
        display::displayLog.error("Screenshot not written to {}: {}", file.string(), IMG_GetError());
        return false;
    }
    return true;
}

std::optional<Color> SoftwareRenderer::pixel(int x, int y) const {
    if (!drawn_ || !surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return std::nullopt;
    // Rows lie pitch bytes apart, which can be more than w * 4. With a pitch of 48, pixel (3, 2)
    // starts at byte 2 * 48 + 3 * 4 = 108.
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    std::uint32_t p = 0;
    SDL_memcpy(&p, row + x * 4, 4);
    Color c;
    SDL_GetRGBA(p, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

} // namespace engine
