#pragma once
// Drawing a stage (the root group) into a window, an off-screen surface, or nowhere.
// The content area (320 x 480 by default) is scaled to the output with letterbox borders.

#include "engine/display/displayObject.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

enum class RendererKind {
    Window,   // an SDL window with SDL's renderer
    Software, // an off-screen SDL surface (headless, screenshots work)
    Null      // draws nothing (fast simulation)
};

struct RenderSettings {
    RendererKind kind = RendererKind::Window;
    int contentWidth = 320;
    int contentHeight = 480;
    // Output size in pixels (the window's first size, or the surface's size).
    int outputWidth = 640;
    int outputHeight = 960;
    std::string title{}; // the window's title; the program names itself
    bool resizable = true;
    // Image-set scale: 1, or 1.5 with the "-hdpi" files.
    float imageScale = 1.0f;
    std::string imageSuffix{};
    // Threads the software renderer blits copies with, in bands of the frame: 0 chooses (the
    // VELMAR_BLIT_THREADS environment variable, else the machine's cores, capped); 1 uses the caller alone.
    int blitThreads = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws one frame of the stage and shows it.
    virtual void render(const Group& stage) = 0;
    // Writes the last drawn frame as PNG; false when there is nothing to write.
    virtual bool screenshot(const std::filesystem::path& file) = 0;
    // The visible rectangle in content units: the content area plus the letterbox borders
    // (x and y are 0 or negative). Worked out once, at creation.
    virtual Rect visibleContentRect() const = 0;
    // Converts a point in output pixels (window coordinates) to content units.
    virtual Vec2 outputToContent(Vec2 pixel) const = 0;
    // The output was resized (window events); the visible rectangle stays as published.
    virtual void onResize(int width, int height) = 0;
    virtual RendererKind kind() const = 0;
    // Output pixels per content unit at creation (the letterbox scale); texts and pictures can be
    // prepared at this density (AssetStore::setTextScale).
    virtual float pixelScale() const { return 1.0f; }
};

// A Window renderer that cannot open its window logs an error and falls back to Software.
std::unique_ptr<Renderer> createRenderer(const RenderSettings& settings);

} // namespace engine
