#pragma once
// The two-player pause screen: a dim rectangle (alpha 180) over the visible area that swallows every
// touch, and the buttons "resumeGame" 40 units above and "exitGame" 40 units below the centre. No
// title and no load button. Turned about the centre when it faces player 2. The buttons start
// without actions; the controller gives and takes them (attachCallbacks / detachCallbacks).

#include "game/foundation/gameButton.hpp"

#include "engine/display/displayObject.hpp"
#include "engine/display/shapes.hpp"

#include <functional>
#include <memory>

namespace velmar::twoplayer {

class MatchPauseScreen : public engine::Group {
public:
    static std::shared_ptr<MatchPauseScreen> create(bool facesPlayerTwo);

    void attach(std::function<void()> resumeGame, std::function<void()> exitGame);
    void detach();
    bool isAttached() const;
    // Unregisters the dim rectangle and takes the screen off the display.
    void close();
    void unregisterBlocker();

    std::shared_ptr<engine::Rectangle> dim() const { return dim_; }
    std::shared_ptr<GameButton> resumeButton() const { return resume_; }
    std::shared_ptr<GameButton> exitButton() const { return exit_; }

private:
    std::shared_ptr<engine::Rectangle> dim_;
    std::shared_ptr<GameButton> resume_;
    std::shared_ptr<GameButton> exit_;
};

} // namespace velmar::twoplayer
