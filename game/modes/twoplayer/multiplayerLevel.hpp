#pragma once
// The two-player battlefield, scene "multiplayerLevel": two players on one device, player 1 at the
// bottom edge, player 2 at the top, everything of player 2 turned about the centre. Each has a wall,
// an archer, a HUD and a fire-rain button. Enemies come out of portals on the centre line, walk to one
// player's edge and count, when killed by anyone, as kills for that player, which the HUDs send on to
// the opponent. The first enemy at an edge loses the match for that edge's player.
// Its layers, HUDs, archers and buttons are published on `game` (the match's controller).

#include "game/battle/battlePlatform.hpp"
#include "game/battle/levelScene.hpp"
#include "game/modes/twoplayer/matchHelp.hpp"

#include "engine/core/listeners.hpp"
#include "engine/display/displayObject.hpp"
#include "engine/input/touch.hpp"

#include <memory>
#include <optional>

namespace velmar {
class Enemy;
}

namespace velmar::twoplayer {

class MatchSchedule;

class MultiplayerLevel : public LevelScene, public std::enable_shared_from_this<MultiplayerLevel> {
public:
    static constexpr double portalGrowMs = 500;
    static constexpr double portalWaitMs = 500;
    static constexpr double enemyGrowMs = 500;

    // Builds the field into `game` (which must hold the match's controller), publishes itself as
    // `levelInstance` and starts the level. Null (ERROR line) without the match's controller.
    static std::shared_ptr<MultiplayerLevel> create();

    std::shared_ptr<engine::Group> group() const { return group_; }

    bool touch(const engine::TouchEvent& event);
    void startLevel();
    void prepareObstacles(int player);
    void prepareArchers(int player);
    void prepareSpells(int player);
    void addEnterFrame() override;
    void removeEnterFrame() override;
    void removeTouchesToFollow() override {}
    void releaseEnemies();
    // One enemy of the running stage out of a portal, walking to the player's edge once alive.
    std::shared_ptr<Enemy> createEnemy(int player);
    void sortEnemies();
    void showHelp();
    // Once: the listener, every tnt timer and transition, the actors, HUDs, buttons, layers and the
    // scene's group; clears `levelInstance`.
    void cleanupLevel() override;
    // The first arrival only: pause, clean-up, `deathmatchLooser`, the result scene.
    void declareLoser(int player);

    int currentLevel() const;
    const std::shared_ptr<MatchSchedule>& schedule() const { return schedule_; }
    bool helpShown() const { return help_.bottom != nullptr; }
    const MatchHelp& help() const { return help_; }
    bool isCleanedUp() const { return cleaned_; }
    bool listening() const { return enterFrame_.on(); }

private:
    MultiplayerLevel() = default;
    void build();
    void enterFrame();
    bool onHelpTouch(const engine::TouchEvent& event);
    void dismissHelp();
    void playBattleMusic();
    void spawnPair();
    void arrive(const std::weak_ptr<Enemy>& enemy, int player);
    std::weak_ptr<MultiplayerLevel> weakSelf() { return shared_from_this(); }

    std::shared_ptr<engine::Group> group_;
    std::shared_ptr<engine::DisplayObject> background_;
    std::shared_ptr<MatchSchedule> schedule_;
    MatchHelp help_;
    BattleFrameListener enterFrame_;
    bool sortEnemiesCheck = false;
    bool helpDismissed_ = false;
    bool lost_ = false;
    bool cleaned_ = false;
};

} // namespace velmar::twoplayer
