#pragma once
// The pause screen: a dim rectangle over the visible area that swallows every touch, the
// "gamePaused" title and three buttons ("resumeGame", "exitGame", "loadGameHeader"). The buttons
// start without actions; the controller sets and clears them (attachCallbacks / detachCallbacks).

#include "game/foundation/gameButton.hpp"

#include "engine/display/displayObject.hpp"

#include <array>
#include <functional>
#include <memory>

namespace engine {
class Rectangle;
}

namespace velmar {

class PauseScreen : public engine::Group {
public:
    struct Actions {
        std::function<void()> resumeGame;
        std::function<void()> exitGame;
        std::function<void()> loadGame;
    };

    // Builds the screen (the dim rectangle registered with the battle's touch manager).
    static std::shared_ptr<PauseScreen> create();

    void attach(const Actions& actions);
    void detach();
    // Unregisters the dim rectangle from the touch manager.
    void unregisterBlocker();
    bool isAttached() const;

    std::shared_ptr<engine::Rectangle> dim() const { return dim_; }
    // resumeGame, exitGame, loadGameHeader.
    const std::array<std::shared_ptr<GameButton>, 3>& buttons() const { return buttons_; }

private:
    std::shared_ptr<engine::Rectangle> dim_;
    std::array<std::shared_ptr<GameButton>, 3> buttons_;
};

} // namespace velmar
