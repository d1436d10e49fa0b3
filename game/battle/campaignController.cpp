#include "game/battle/campaignController.hpp"

#include "game/battle/money.hpp"
#include "game/battle/pauseScreen.hpp"
#include "game/battle/statsPresets.hpp"

namespace velmar {

CampaignController::~CampaignController() = default;

void CampaignController::pause() { paused = true; }
void CampaignController::resume() { paused = false; }
bool CampaignController::pauseScreen(std::function<void()>, std::optional<int>) { return false; }
void CampaignController::attachCallbacks() {}
void CampaignController::detachCallbacks() {}
void CampaignController::exitGame(bool, std::optional<std::string>) { resetStats(); }
void CampaignController::remove() {}
std::shared_ptr<Drop> CampaignController::createMoney(const DropRequest&) { return nullptr; }
void CampaignController::showAchievementsCards(std::function<void()> callback) {
    if (callback) callback();
}
void CampaignController::startAnimatingPowerSpell() {}
void CampaignController::resetSpellButton(PowerSpellButton& button) { button.stopPowerSpellAnimation(); }
void CampaignController::resetPowerSpellTimer() {}
void CampaignController::resetStats() { stats = prologueStats(); }
void CampaignController::resetStatsToZero() { stats = newGameStats(); }
void CampaignController::onSuspend() {}
void CampaignController::onResume() {}
std::shared_ptr<PauseScreen> CampaignController::currentPauseScreen() const { return pauseScreen_.lock(); }
void CampaignController::registerAppEvents() {}
void CampaignController::unregisterAppEvents() {}
void CampaignController::completeResume() {}
void CampaignController::showSuspendCover() {}
void CampaignController::releaseEnemySprites() {}

std::shared_ptr<GameController> makeCampaignController(std::optional<long long> session) {
    auto controller = std::shared_ptr<CampaignController>(new CampaignController());
    controller->session = session.value_or(0);
    return controller;
}

namespace gameController {
std::shared_ptr<GameController> create(std::optional<long long> session) { return makeCampaignController(session); }
} // namespace gameController

} // namespace velmar
