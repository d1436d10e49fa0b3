/*
 * Draws one frame: clears the target to black, hands the letterbox's transform to the context,
 * draws the stage from its root and flushes the context. A hidden, fully transparent or removed
 * stage still gets the clear.
 */
#include "engine/display/render/stageDrawer.hpp"

namespace engine {

namespace {
constexpr unsigned sweepEveryFrames = 60;
}

StageDrawer::StageDrawer(SDL_Renderer* renderer, SDL_ScaleMode scaleMode)
    : renderer_(renderer), textures_(renderer, scaleMode), context_(renderer, textures_) {}

void StageDrawer::draw(const Group& stage, const Letterbox& letterbox, int targetWidth, int targetHeight) {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    context_.beginFrame(letterbox.contentToOutput(), targetWidth, targetHeight);
    if (stage.isVisible && stage.alpha > 0.0f && !stage.isRemoved()) {
        context_.drawObject(stage, stage.localTransform(), stage.alpha);
    }
    context_.flush();
    // Counting before the test puts the first sweep at the end of frame 60, the next at 120.
    if (++frames_ % sweepEveryFrames == 0) textures_.sweep();
}

} // namespace engine
