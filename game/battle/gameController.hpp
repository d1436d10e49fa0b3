#pragma once
// The controller of one play-through, held in the global `game`: the record every part of the battle,
// the combatants, the shops and the menus read and write (flags, layers, animation maps, HUDs, spell
// buttons, Power Spell state), and the operations that pause and resume the whole game, show the pause
// screen, hand out drops, run the Power Spell recovery, show achievement cards and end the
// play-through. GameController is the interface; the campaign, the tutorial and the two-player match
// each bring one class (campaignController.hpp is the campaign's).

#include "game/battle/levelScene.hpp"
#include "game/battle/spellButtonSlot.hpp"
#include "game/content/levelData.hpp"
#include "game/content/spriteRecord.hpp"
#include "game/foundation/achievements.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/display/displayObject.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmar {

class Drop;
class Hud;

// What a dying enemy tells the controller when it asks for a drop.
struct DropRequest {
    double x = 0;                  // where the enemy died
    double y = 0;
    long long money = 0;           // the enemy's money: gold value, and score of a drop
    bool summoner = false;         // `enemyType` "summoner": always drops gold
    std::optional<double> repair{};  // the enemy's repair share; 0.05 when it has none
    int player = 1;
};

// exitGame's actions.
inline constexpr const char* exitLoadPauseMenu = "loadPauseMenu";
inline constexpr const char* exitLoadGameOverScene = "loadGameOverScene";
inline constexpr const char* exitPrologueFailed = "prologueFailed";

class GameController : public std::enable_shared_from_this<GameController> {
public:
    virtual ~GameController() = default;
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // ---- operations ----

    // Stop and restart the whole game: tnt timers and transitions (resume also restarts those paused
    // one by one), particles, audio and, while a battle scene exists and no loading runs, the scene's
    // per-frame listener and the members of the five actor layers.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // The pause screen ("resumeGame", "exitGame", "loadGameHeader"); `onResume` runs when the player
    // resumes from it. Answers whether it opened: it refuses while paused or loading, and without an
    // interface layer to show it in.
    virtual bool pauseScreen(std::function<void()> onResume = {}, std::optional<int> player = {}) = 0;
    // Re-enable and disable the last pause screen's buttons; nothing once that screen is gone.
    virtual void attachCallbacks() = 0;
    virtual void detachCallbacks() = 0;
    // Ends the play-through: `teardown` tears the battle scene down first; action one of the exit*
    // names above, or none (to the main menu).
    virtual void exitGame(bool teardown, std::optional<std::string> action = std::nullopt) = 0;
    // Clears the spell-button fields and cancels every tnt timer and transition.
    virtual void remove() = 0;
    // At most one drop for a dying enemy that was not summoned; the drop made, or null.
    virtual std::shared_ptr<Drop> createMoney(const DropRequest& enemy) = 0;
    // Shows `achievements` one card after another in interfaceGroup, then calls `callback`.
    virtual void showAchievementsCards(std::function<void()> callback) = 0;
    // Power Spell recovery.
    virtual void startAnimatingPowerSpell() = 0;
    virtual void resetSpellButton(PowerSpellButton& button) = 0;
    virtual void resetPowerSpellTimer() = 0;
    // Install the prologue preset and the new-game preset into `stats` (single-player controllers).
    virtual void resetStats() = 0;
    virtual void resetStatsToZero() = 0;

    // Two-player pickups (the match's controller): give the player's archer a reload time, and end the
    // countdown of the player's spell recharge at its next tick. Nothing elsewhere.
    virtual void setArcherReload(int /*player*/, double /*ms*/) {}
    virtual void finishSpellRecharge(int /*player*/) {}

    // ---- the HUDs, by player (1: the single player) ----

    std::shared_ptr<Hud> hud(int player = 1) const;
    void setHud(int player, std::shared_ptr<Hud> hud);
    const std::map<int, std::shared_ptr<Hud>>& huds() const { return huds_; }

    // ---- fields ----

    long long session = 0;
    bool paused = false;
    bool isLoading = false;
    std::vector<EarnedAchievement> achievements;
    std::optional<int> currentCard;
    bool achievementEarnedSound = false;
    LevelPtr level;
    std::shared_ptr<LevelScene> levelInstance;

    // The battle scene's layers, bottom to top.
    std::shared_ptr<engine::Group> interfaceBottomGroup;
    std::shared_ptr<engine::Group> collectablesGroup;
    std::shared_ptr<engine::Group> specialsGroup;
    std::shared_ptr<engine::Group> spellEffectGround;
    std::shared_ptr<engine::Group> obstaclesGroup;
    std::shared_ptr<engine::Group> enemiesGroup;
    std::shared_ptr<engine::Group> arrowsGroup;
    std::shared_ptr<engine::Group> archersGroup;
    std::shared_ptr<engine::Group> spellEffectAir;
    std::shared_ptr<engine::Group> objectilesGroup;
    std::shared_ptr<engine::Group> interfaceTopGroup;
    std::shared_ptr<engine::Group> interfaceGroup;

    // The four animation maps (the loading and resume screens fill them).
    AnimationMapPtr otherAnimations;
    AnimationMapPtr animations;
    AnimationMapPtr arrowAnimations;
    AnimationMapPtr obstacleAnimations;

    // The spell buttons of the elements owned; null is the empty placeholder.
    std::shared_ptr<PowerSpellButton> fireSpellButton;
    std::shared_ptr<PowerSpellButton> iceSpellButton;
    std::shared_ptr<PowerSpellButton> lightningSpellButton;
    std::shared_ptr<PowerSpellButton> poisonSpellButton;

    // Power Spell state.
    bool powerSpellReady = false;
    bool powerSpellNotUsed = false;
    // Unset before the first startAnimatingPowerSpell; a null button means "false": no element at 8.
    std::optional<std::shared_ptr<PowerSpellButton>> powerSpell;
    std::shared_ptr<ManagedTimer> powerSpellRecoverTimer;
    bool powerSpellAcuired = false;
    bool blockPowerSpell = false;
    std::shared_ptr<PowerSpellGesture> currentGesture;
    int chainLightningSounds = 0;
    // An archer with an autofire row played the bow sound during the current reload.
    bool bowReleaseSound = false;

    // Shop walkthroughs (true each at creation while options.tutorial is on), the marks of the
    // walkthrough messages shown, and the info-panel fields both shops share.
    bool tutorialShopChoose = false;
    bool tutorialArmory = false;
    bool tutorialMagicShop = false;
    struct Walkthrough {
        std::map<std::string, bool> armory;
        std::map<int, bool> magic;
    } walkthrough;
    bool shopInfoOpened = false;
    bool spellInfoReady = false;
    std::shared_ptr<ManagedTransition> spellInfoTransition;

    // Suspend and return hand-over.
    std::shared_ptr<engine::DisplayObject> loadingWhileSuspended;
    bool resumeAfterPopupClosed = false;
    std::function<void()> callAfterResume;

    // Flags between subsystems.
    bool inTheShop = false;
    bool inShopChoose = false;   // set by the shop hub, kept for the play-through
    bool inTheArmory = false;
    bool inTheMagicShop = false;
    bool backFromShop = false;
    bool resumed = false;
    bool loaded = false;
    std::optional<std::string> loadedScene;
    std::optional<std::string> username;
    bool helpSeen = false;

    // The battle scene's bookkeeping of its level.
    long long previousScore = 0;
    long long bonusScore = 0;
    int numberOfEnemies = 0;
    bool levelSpawned = false;
    bool nextLevel = false;
    std::shared_ptr<engine::DisplayObject> noManaInfo;

    // Two-player pickup flags and timers, by player.
    std::map<int, bool> speedUp;
    std::map<int, bool> spellSpeedUp;
    std::map<int, std::shared_ptr<ManagedTimer>> speedUpTimer;

protected:
    GameController() = default;

    // The five actor layers in pause order: enemies, arrows, archers, objectiles, collectables.
    std::vector<std::shared_ptr<engine::Group>> actorLayers() const;
    // pauseActor / resumeActor on every member of those layers, layer by layer, first to last.
    void pauseActors() const;
    void resumeActors() const;
    // The common end of a single-player exit: particles awake, the four spell buttons let go, no game
    // mode, the controller removed and the statistics reset to the presets.
    void leavePlayThrough();

private:
    std::map<int, std::shared_ptr<Hud>> huds_;
};

// The play-through's controller; null outside a play-through.
extern std::shared_ptr<GameController> game;

} // namespace velmar
