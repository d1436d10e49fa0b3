/*
 * Opens a window with an SDL renderer and shows the stage in it frame by frame. Each constructor
 * step returns early on failure, so the later members stay null and render() and onResize() then
 * do nothing. updateOutput() keeps the output size, the letterbox and the off-screen texture in
 * step. render() draws into that texture and copies it to the window; screenshot() reads the same
 * texture back.
 */
#include "engine/display/render/windowRenderer.hpp"

#include "engine/display/displayLog.hpp"

#include <SDL_image.h>

#include <vector>

namespace engine {

WindowRenderer::WindowRenderer(const RenderSettings& settings) : settings_(settings) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        display::displayLog.error("Video unavailable: {}", SDL_GetError());
        return;
    }
    // SDL counts subsystem starts, so the destructor must quit the video only when this one
    // succeeded, even if the window fails later.
    videoStarted_ = true;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(settings.outputWidth, 1), std::max(settings.outputHeight, 1), flags));
    if (!window_) {
        display::displayLog.error("Window not created: {}", SDL_GetError());
        return;
    }
    // Half the content size: 320 x 480 content gives a minimum window of 160 x 240.
    SDL_SetWindowMinimumSize(window_.get(), std::max(1, settings.contentWidth / 2), std::max(1, settings.contentHeight / 2));
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
    // Any renderer will do as a second choice: without a target texture, render() draws straight
    // to the window.
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    if (!renderer_) {
        display::displayLog.error("Window renderer not created: {}", SDL_GetError());
        return;
    }
    drawer_ = std::make_unique<StageDrawer>(renderer_.get(), SDL_ScaleModeLinear);
    updateOutput();
    published_ = letterbox_.visible;
    initialScale_ = letterbox_.scale;
}

WindowRenderer::~WindowRenderer() {
    // Everything video goes before the video subsystem stops.
    drawer_.reset();
    // Destroying an SDL renderer also frees its textures, so the frame goes first or its handle
    // would dangle.
    frame_.reset();
    renderer_.reset();
    window_.reset();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Needs a live renderer and window; both callers make sure of that.
void WindowRenderer::updateOutput() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0 || w <= 0 || h <= 0) {
        w = settings_.outputWidth;
        h = settings_.outputHeight;
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    // A 640-wide window with a 1280-pixel output gives 2.
    windowToOutputX_ = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
    windowToOutputY_ = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.0f;
    letterbox_ = fitLetterbox(settings_.contentWidth, settings_.contentHeight, w, h);
    // The new texture has no picture yet, so drawn_ is cleared and screenshot() refuses until the
    // next render().
    if (frame_ && (w != outputWidth_ || h != outputHeight_)) {
        frame_.reset();
        drawn_ = false;
    }
    outputWidth_ = w;
    outputHeight_ = h;
    if (!frame_) {
        frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
        if (!frame_) display::displayLog.warn("No off-screen frame ({}): screenshots are unavailable", SDL_GetError());
    }
}

void WindowRenderer::onResize(int, int) {
    if (renderer_) updateOutput();
}

Vec2 WindowRenderer::outputToContent(Vec2 pixel) const {
    return letterbox_.outputToContent({pixel.x * windowToOutputX_, pixel.y * windowToOutputY_});
}

void WindowRenderer::render(const Group& stage) {
    if (!drawer_) return;
    if (frame_) SDL_SetRenderTarget(renderer_.get(), frame_.get());
    drawer_->draw(stage, letterbox_, outputWidth_, outputHeight_);
    if (frame_) {
        // The target returns to the window before the copy, since a texture cannot be copied onto
        // itself.
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_.get());
    drawn_ = frame_ != nullptr;
}

bool WindowRenderer::screenshot(const std::filesystem::path& file) {
    if (!drawn_ || !frame_) return false;
    UniqueSurface shot(SDL_CreateRGBSurfaceWithFormat(0, outputWidth_, outputHeight_, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!shot) return false;
    // SDL reads from the current target. The window is restored before the result is checked, so a
    // failed read does not leave later drawing in the texture.
    SDL_SetRenderTarget(renderer_.get(), frame_.get());
    const bool read = SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    if (!read) {
        display::displayLog.error("Screenshot read-back failed: {}", SDL_GetError());
        return false;
    }
    if (IMG_SavePNG(shot.get(), file.string().c_str()) != 0) {
        display::displayLog.error("Screenshot not written to {}: {}", file.string(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace engine
