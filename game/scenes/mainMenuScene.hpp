#pragma once
// "mainMenuScene": the title screen and main menu. Nine controls in a fixed order (six menu buttons,
// then the help, credits and social images), the menu music, the rays and lights, the play submenu,
// the starts behind the advert gate, the rate question, the more-games link under its cover, and the
// credits panel sliding in and out. Attached, the six buttons hold their actions and the three images
// take touches; detached, none of the nine reacts.

#include "game/foundation/gameButton.hpp"
#include "game/foundation/tnt.hpp"
#include "game/scenes/creditsScene.hpp"
#include "game/scenes/gameStarts.hpp"

#include "engine/display/displayObject.hpp"
#include "engine/display/shapes.hpp"
#include "engine/scene/sceneManager.hpp"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace velmar {

class MainMenu : public engine::Group {
public:
    // How long the more-games cover waits for the advertising SDK's report.
    static constexpr double moreGamesGuardMs = 10000;

    static std::shared_ptr<MainMenu> create();
    // The menu on screen (null when none).
    static std::shared_ptr<MainMenu> current();

    // Stops and deletes the rays and lights, then detaches the menu. Every way out of the menu runs it.
    void clearEmitter();
    void attach();
    void detach();
    bool isAttached() const { return attached_; }

    // The nine controls in list order: the six buttons, then help, credits, social.
    const std::array<std::shared_ptr<engine::DisplayObject>, 9>& controls() const { return controls_; }
    std::shared_ptr<GameButton> button(std::string_view key) const;
    std::shared_ptr<engine::DisplayObject> image(std::string_view file) const;

    // The play submenu's buttons while it is open ("startGame", "loadGameHeader", "tutorial",
    // "prologue", "back"), else none.
    std::shared_ptr<GameButton> submenuButton(std::string_view key) const;
    bool submenuOpen() const { return static_cast<bool>(submenuCover_); }
    bool moreGamesCovered() const { return static_cast<bool>(moreGamesCover_); }
    const std::shared_ptr<CreditsPanel>& credits() const { return credits_; }
    const std::shared_ptr<engine::Rectangle>& creditsCatcher() const { return catcher_; }

private:
    void build();
    void buildParticles(const std::shared_ptr<engine::Group>& layer);
    void buildControls();
    void askForRating();

    void openSubmenu();
    void closeSubmenu();
    void startThroughGate(StartKind kind);
    void loadGame();
    void startTwoPlayers();
    void leaveFor(const char* scene);
    void moreGames();
    void endMoreGames(bool notReceived);
    void openSocialPage();
    void openCredits();
    void closeCredits();
    void fadeControls(float alpha, std::function<void()> atEighth);

    std::array<std::shared_ptr<engine::DisplayObject>, 9> controls_;
    std::array<std::shared_ptr<GameButton>, 6> buttons_;
    std::array<std::function<void()>, 6> actions_;
    std::array<std::function<void()>, 3> imageActions_;
    bool attached_ = false;

    std::shared_ptr<engine::Rectangle> submenuCover_;
    std::vector<std::shared_ptr<GameButton>> submenu_;

    std::shared_ptr<engine::Rectangle> moreGamesCover_;
    std::shared_ptr<ManagedTimer> moreGamesGuard_;
    std::shared_ptr<bool> moreGamesPending_;

    std::shared_ptr<CreditsPanel> credits_;
    std::shared_ptr<engine::Rectangle> catcher_;
};

class MainMenuScene : public engine::Scene {
public:
    std::shared_ptr<engine::Group> create(const std::any& params) override;
};

} // namespace velmar
