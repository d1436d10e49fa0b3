#pragma once
// A resizable portrait window with SDL's renderer. Each frame is drawn into an off-screen
// texture of the output's size, then shown, so the last frame can be read back for screenshots.

#include "engine/display/render/letterbox.hpp"
#include "engine/display/render/sdlHandles.hpp"
#include "engine/display/render/stageDrawer.hpp"
#include "engine/display/renderer.hpp"

#include <memory>

namespace engine {

class WindowRenderer final : public Renderer {
public:
    explicit WindowRenderer(const RenderSettings& settings);
    ~WindowRenderer() override;

    // False when the window or its renderer could not be made.
    bool isReady() const { return renderer_ != nullptr; }

    void render(const Group& stage) override;
    bool screenshot(const std::filesystem::path& file) override;
    Rect visibleContentRect() const override { return published_; }
    Vec2 outputToContent(Vec2 pixel) const override;
    void onResize(int width, int height) override;
    RendererKind kind() const override { return RendererKind::Window; }
    float pixelScale() const override { return initialScale_; }

    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* sdlRenderer() const { return renderer_.get(); }

private:
    void updateOutput();
    RenderSettings settings_;
    bool videoStarted_ = false;
    // Declared in the order they are made: they go in reverse, textures before their renderer.
    UniqueWindow window_;
    UniqueRenderer renderer_;
    UniqueTexture frame_;
    std::unique_ptr<StageDrawer> drawer_;
    Letterbox letterbox_;      // for the current output size
    Rect published_;           // the visible rectangle at creation
    float initialScale_ = 1.0f;
    float windowToOutputX_ = 1.0f; // output pixels per window coordinate (high-density screens)
    float windowToOutputY_ = 1.0f;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    bool drawn_ = false;
};

} // namespace engine
