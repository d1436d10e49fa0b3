#pragma once
// The single-player campaign's controller (module `gameController`): pause and resume of the whole
// game, the pause screen, the application's suspend and return, drops, the Power Spell recovery,
// achievement cards and the exits. The tutorial's controller may derive from it.

#include "game/battle/appEventListeners.hpp"
#include "game/battle/gameController.hpp"

#include "engine/core/listeners.hpp"
#include "engine/core/random.hpp"

#include <memory>
#include <optional>

namespace velmar {

class PauseScreen;

class CampaignController : public GameController {
public:
    ~CampaignController() override;

    void pause() override;
    void resume() override;
    bool pauseScreen(std::function<void()> onResume = {}, std::optional<int> player = {}) override;
    void attachCallbacks() override;
    void detachCallbacks() override;
    void exitGame(bool teardown, std::optional<std::string> action = std::nullopt) override;
    void remove() override;
    std::shared_ptr<Drop> createMoney(const DropRequest& enemy) override;
    void showAchievementsCards(std::function<void()> callback) override;
    void startAnimatingPowerSpell() override;
    void resetSpellButton(PowerSpellButton& button) override;
    void resetPowerSpellTimer() override;
    void resetStats() override;
    void resetStatsToZero() override;

    // The application's suspend and return (registered from create until exitGame).
    void onSuspend();
    void onResume();

    // The private flags of the application events.
    bool suspensionHandled() const { return suspensionHandled_; }
    bool resumeUnderWay() const { return resumeUnderWay_; }
    bool listensToAppEvents() const { return appEvents_.listening(); }
    // The pause screen while it stands (null once removed).
    std::shared_ptr<PauseScreen> currentPauseScreen() const;

protected:
    CampaignController() = default;
    friend std::shared_ptr<GameController> makeCampaignController(std::optional<long long>);

    void registerAppEvents();
    void unregisterAppEvents();
    void completeResume();
    void showSuspendCover();
    void removeSuspendCover();
    void releaseEnemySprites();
    void watchPopupClose(const std::string& popup);
    void afterPopupClosed();

private:
    bool suspensionHandled_ = false;
    bool resumeUnderWay_ = false;
    AppEventListeners appEvents_;
    std::optional<engine::ListenerId> popupWatch_;
    std::weak_ptr<PauseScreen> pauseScreen_;
    std::function<void()> pauseOnResume_;
};

enum class DropKind { Money, Hammer };
// What a dying enemy drops, from up to two draws of `random`: gold with moneyProbability (always for a
// summoner), else a hammer with hammerProbability while a bought fortification stands damaged.
std::optional<DropKind> chooseDrop(const DropRequest& enemy, engine::Random& random);

std::shared_ptr<GameController> makeCampaignController(std::optional<long long> session);

namespace gameController {
// A fresh controller for a prologue, a new game or a load: rebuilds LEVELS, sets `session` (the given
// id, else the time in whole seconds since the epoch) and listens to the application's suspend and
// return. The caller stores it in `game` and installs a `stats` preset or the loaded record.
std::shared_ptr<GameController> create(std::optional<long long> session = std::nullopt);
} // namespace gameController

} // namespace velmar
