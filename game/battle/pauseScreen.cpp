#include "game/battle/pauseScreen.hpp"

#include "engine/display/shapes.hpp"

namespace velmar {

std::shared_ptr<PauseScreen> PauseScreen::create() { return std::make_shared<PauseScreen>(); }
void PauseScreen::attach(const Actions&) {}
void PauseScreen::detach() {}
void PauseScreen::unregisterBlocker() {}
bool PauseScreen::isAttached() const { return false; }

} // namespace velmar
