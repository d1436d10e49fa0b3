#pragma once
// Draws into an off-screen RGB surface with SDL's software renderer: no video driver needed,
// screenshots always work.

#include "engine/display/render/letterbox.hpp"
#include "engine/display/render/sdlHandles.hpp"
#include "engine/display/render/stageDrawer.hpp"
#include "engine/display/renderer.hpp"

#include <memory>
#include <optional>

namespace engine {

class SoftwareRenderer final : public Renderer {
public:
    explicit SoftwareRenderer(const RenderSettings& settings);
    ~SoftwareRenderer() override;

    void render(const Group& stage) override;
    bool screenshot(const std::filesystem::path& file) override;
    Rect visibleContentRect() const override { return letterbox_.visible; }
    Vec2 outputToContent(Vec2 pixel) const override { return letterbox_.outputToContent(pixel); }
    void onResize(int, int) override {} // the surface keeps its size
    RendererKind kind() const override { return RendererKind::Software; }
    float pixelScale() const override { return letterbox_.scale; }

    // False when SDL could not make the surface (then nothing is drawn).
    bool isReady() const { return renderer_ != nullptr; }
    // The colour of an output pixel of the last frame.
    std::optional<Color> pixel(int x, int y) const;
    SDL_Renderer* sdlRenderer() const { return renderer_.get(); }
    SDL_Surface* surface() const { return surface_.get(); }
    TextureCache* textures() { return drawer_ ? &drawer_->textures() : nullptr; }

private:
    RenderSettings settings_;
    Letterbox letterbox_;
    UniqueSurface surface_;
    UniqueRenderer renderer_;
    std::unique_ptr<StageDrawer> drawer_; // after the renderer: its textures go first
    bool drawn_ = false;
};

} // namespace engine
