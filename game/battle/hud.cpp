#include "game/battle/hud.hpp"

#include "game/foundation/globals.hpp"

namespace velmar {

std::shared_ptr<Hud> Hud::create() { return std::make_shared<Hud>(); }
void Hud::addMoney(long long amount) { stats.money += amount; }
bool Hud::depleteMoney(long long amount) {
    if (stats.money - amount < 0) return false;
    stats.money -= amount;
    return true;
}
void Hud::scoreUp(long long amount) { stats.score += amount; }
bool Hud::depleteMana(double fraction) {
    const double cost = manaAmount * fraction;
    if (manaCurrent < cost) return false;
    manaCurrent -= cost;
    return true;
}
void Hud::recoverMana(double amount) { manaCurrent += amount; }
bool Hud::depleteRed(double amount) {
    redCurrent = redCurrent < amount ? 0 : redCurrent - amount;
    return true;
}
void Hud::setLife(int) {}
void Hud::updateMana() {}
void Hud::updateRed() {}
void Hud::levelTimer(double) {}
void Hud::remove() { removeSelf(); }
float Hud::ballMaskY(double current, double full) {
    if (full <= 0) return ballTop + ballTravel;
    return static_cast<float>(ballTravel * (full - current) / full + ballTop);
}
void Hud::build() {}
bool Hud::onPauseTouch(const engine::TouchEvent&) { return true; }
void Hud::registerPause() {}
void Hud::showText(const std::shared_ptr<engine::Text>&, const std::string&, float, bool) {}

} // namespace velmar
