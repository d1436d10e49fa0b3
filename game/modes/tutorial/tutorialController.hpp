#pragma once
// The tutorial's controller (module `tutorialGameController`), held in `game` from the main menu's
// tutorial start to its exit. It answers the controllers' interface as the campaign's does, except:
// no drops; a Power Spell that only the lesson makes ready (no recovery timer); a pause that leaves
// the audio playing; the lesson record as its stats preset; and an exit that, at the lesson's end
// ("tutorialFinished"), hands over to a fresh campaign controller at the prologue. While the
// tutorial scene stands, a suspend shows the pause screen and releases the enemies' sprites; the
// return opens "resumeScene", then passes the advert gate to re-enable the pause screen's buttons.

#include "game/battle/appEventListeners.hpp"
#include "game/battle/campaignController.hpp"
#include "game/foundation/globals.hpp"

#include "engine/core/listeners.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velmar {

inline constexpr const char* exitTutorialFinished = "tutorialFinished";

// The lesson record: 10 lives, level 1, fire 8, the other elements 3, one archer, no wall.
Stats lessonStats();

class TutorialController final : public CampaignController {
public:
    ~TutorialController() override;

    void pause() override;
    void resume() override;
    bool pauseScreen(std::function<void()> onResume = {}, std::optional<int> player = {}) override;
    void exitGame(bool teardown, std::optional<std::string> action = std::nullopt) override;
    std::shared_ptr<Drop> createMoney(const DropRequest& enemy) override;
    void startAnimatingPowerSpell() override;
    void resetPowerSpellTimer() override;
    void resetStats() override;
    // The tutorial has no bare start: the lesson record as well.
    void resetStatsToZero() override;

    // The application's suspend and return while the tutorial runs.
    void suspended();
    void returned();

    bool spritesReleased() const { return spritesReleased_; }
    bool resumePopupOpen() const { return resumePopupOpen_; }
    bool listensToSystemEvents() const { return appEvents_.listening(); }

private:
    friend std::shared_ptr<GameController> makeTutorialController();
    TutorialController() = default;
    void listen();
    void unlisten();
    void resumePopupClosed();
    std::weak_ptr<TutorialController> weakSelf();

    AppEventListeners appEvents_;
    bool spritesReleased_ = false;
    bool resumePopupOpen_ = false;
    bool audioHeld_ = false; // channels paused by the return from the background
};

std::shared_ptr<GameController> makeTutorialController();

namespace tutorialGameController {
// The main menu's tutorial start: a fresh controller (fresh TUTORIAL_LEVELS, the lesson
// conversations read, listening to the application's events). The caller stores it in `game`, calls
// its resetStats and changes to "loadingScene" with the next scene "tutorialLevel".
std::shared_ptr<GameController> create();
} // namespace tutorialGameController

// How the tutorial enters the loading screen with a next scene: "loadingScene" with LoadingParams,
// unless a test installs an entry of its own.
using LoadingEntry = std::function<void(const std::string& nextScene)>;
void setTutorialLoadingEntry(LoadingEntry entry);
void enterLoadingScene(const std::string& nextScene);

} // namespace velmar
