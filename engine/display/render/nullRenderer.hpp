/*
 * Counts render calls without reading the group, and answers coordinate queries from a letterbox
 * fitted once, at construction.
 */
#pragma once
// Draws nothing; the letterbox and the visible rectangle are worked out as for a real output.

#include "engine/display/render/letterbox.hpp"
#include "engine/display/renderer.hpp"

namespace engine {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(const RenderSettings& settings)
        : letterbox_(fitLetterbox(settings.contentWidth, settings.contentHeight, settings.outputWidth,
                                  settings.outputHeight)) {}
    void render(const Group&) override { ++frames_; }
    // Reports failure, as there are no pixels to write; the path is not touched.
    bool screenshot(const std::filesystem::path&) override { return false; }
    Rect visibleContentRect() const override { return letterbox_.visible; }
    Vec2 outputToContent(Vec2 pixel) const override { return letterbox_.outputToContent(pixel); }
    // The new size is ignored, so the scale, visible rectangle and pixel mapping keep to the
    // output size given in the settings.
    void onResize(int, int) override {}
    RendererKind kind() const override { return RendererKind::Null; }
    float pixelScale() const override { return letterbox_.scale; }
    unsigned long long framesRendered() const { return frames_; }

private:
    Letterbox letterbox_;
    unsigned long long frames_ = 0;
};

} // namespace engine
