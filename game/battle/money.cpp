#include "game/battle/money.hpp"

namespace velmar {

void Drop::pauseCollectable() {}
void Drop::resumeCollectable() {}
void Drop::remove() { removeSelf(); }
void Drop::throwStep() {}
void Drop::start(std::shared_ptr<engine::DisplayObject> picture) { picture_ = std::move(picture); }
void Drop::land() {}
void Drop::showPointingEffect() {}
bool Drop::onTouch(const engine::TouchEvent&) { return true; }
void Drop::collect() {}
void Drop::repairSinglePlayerWall() {}
void Drop::repairTwoPlayerWall() {}
void Drop::speedUpArcher() {}
void Drop::finishSpellRecharge() {}
void Drop::fadeOut() {}

namespace money {
std::shared_ptr<Drop> decorate(std::shared_ptr<engine::DisplayObject> picture, std::string what) {
    auto drop = std::make_shared<Drop>();
    drop->what = std::move(what);
    drop->start(std::move(picture));
    return drop;
}
double arc(double d) { return (d / 8 - 5) * (d / 8 - 5) - 25; }
} // namespace money

} // namespace velmar
