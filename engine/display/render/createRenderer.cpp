/*
 * Picks the concrete renderer for the requested kind and hands its ownership to the caller.
 */
#include "engine/display/displayLog.hpp"
#include "engine/display/render/nullRenderer.hpp"
#include "engine/display/render/softwareRenderer.hpp"
#include "engine/display/render/windowRenderer.hpp"
#include "engine/display/renderer.hpp"

namespace engine {

std::unique_ptr<Renderer> createRenderer(const RenderSettings& settings) {
    switch (settings.kind) {
    case RendererKind::Window: {
        auto window = std::make_unique<WindowRenderer>(settings);
        if (window->isReady()) return window;
        display::displayLog.error("Falling back to the off-screen renderer");
        // The window renderer that was not ready is destroyed only after this replacement is
        // built, since locals outlive the return expression.
        return std::make_unique<SoftwareRenderer>(settings);
    }
    case RendererKind::Software: return std::make_unique<SoftwareRenderer>(settings);
    case RendererKind::Null: return std::make_unique<NullRenderer>(settings);
    }
    // Reached only when kind matches none of the cases above.
    return std::make_unique<NullRenderer>(settings);
}

} // namespace engine
