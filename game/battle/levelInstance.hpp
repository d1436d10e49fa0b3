#pragma once
// The battle scene "level" (LevelInstance): the root group of one single-player battle with its
// background, its twelve layers (each also a field of `game`), the element spells' emitters, the
// archers, spell buttons, HUD and fortification, and the level flow: the start (help overlay, start
// conversation, banner, bonuses, waves), the clearing (statistics, automatic save, cards, end
// conversation, between-levels panel), life loss and the game's end, and aiming by touch.
// One scene object exists at a time; it is `levelInstance` of `game` from its first level start
// until cleanupLevel. The four .cpp files split it by flow: levelInstance (build and teardown),
// levelStart, levelEnd, levelTouch.

#include "game/battle/battleField.hpp"
#include "game/battle/levelHooks.hpp"
#include "game/content/levelData.hpp"
#include "game/foundation/tnt.hpp"

#include "engine/core/listeners.hpp"
#include "engine/display/displayObject.hpp"
#include "engine/input/touch.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class SceneManager;
} // namespace engine

namespace velmar {

class LevelLibrary;
class StorylinePanel;

class LevelInstance : public BattleField {
public:
    // Builds the scene for the level index of `stats` and starts its first level. Needs `game`.
    static std::shared_ptr<LevelInstance> create();
    // The scene object now up (null between scenes).
    static std::shared_ptr<LevelInstance> current();

    // ---- build and teardown ----
    void prepareObstacles();
    void prepareArchers();
    void prepareSpells();
    void cleanupLevel() override;
    // Stops the twelve emitters and cancels the Power Spells' delayed steps.
    void stopSpells();

    // ---- the level's start ----
    void startLevel(bool nextLevel = false);
    void showLevelInfo();
    void playBgMusic(std::optional<double> delayMs = std::nullopt);
    void checkBonus(long long gold, int accuracy);
    void displayStory(const std::string& kind);
    void prepareEnemies();
    void createEnemy(const std::string& key, double x, std::optional<double> y, bool summoned);

    // ---- the level's end ----
    // The per-frame listener: the cleared test, then the spell areas.
    void enterFrame() override;
    void levelCleared();
    void lifeLost();
    void checkStatistics();
    // The balancing log's two INFO lines, while VELMAR.spellTest is on.
    void writeSpellTest() const;
    void showLevelLibrary();
    void levelFinished();
    void gameFinished(bool prologueLost = false);

    // ---- touches ----
    bool routeTouch(const engine::TouchEvent& event) override;
    bool touch(const engine::TouchEvent& event) override;
    bool archerReady(LevelArcher& archer);
    void removeTouchesToFollow() override;
    void showHelp();
    bool constantFire() const;

    // ---- fields ----
    struct FollowedTouch {
        double x = 0;
        double y = 0;
        engine::TouchId id = 0;
    };

    LevelPtr level;
    double currentDamage = 0;
    double currentAPDamage = 0;
    SkillRowPtr autofire;
    std::vector<FollowedTouch> touchesToFollow;
    bool archersActive = false;
    std::shared_ptr<LevelLibrary> levelLibrary;
    std::shared_ptr<StorylinePanel> storyline;
    bool sortEnemiesCheck = false;
    // The archers from left to right, and the images standing for elements not owned.
    std::vector<std::shared_ptr<LevelArcher>> archers;
    std::vector<std::shared_ptr<engine::DisplayObject>> spellPlaceholders;
    // The help overlay while it is up.
    std::shared_ptr<engine::Group> help;
    // Set once the game's end has begun (the last life lost, or the won campaign's panel step).
    bool gameEnding = false;
    // Set once the statistics of the level being played were checked (its clearing); the next level
    // start clears it, so the game's end checks a level that was lost.
    bool statisticsChecked = false;

    // The twelve emitters, in the order they are made.
    static const std::vector<std::string>& emitterNames();

private:
    void buildLayers();
    void makeEmitters();
    void makeElementEmitters(const std::string& element);
    void makeMissingSpells();
    bool makeSpellButton(const std::string& element, double x);
    void buildHud();
    void openLevel(bool withFanfare = false);
    void storyStep(const std::string& kind, bool panelShown);
    void storyOver(const std::string& kind, bool skipped);
    void beginWave(const SpawnWave& wave);
    void makeLine(const SpawnWave& wave);
    void settlePowerSpell();
    void showNotice(const std::string& image, long long amount, double dy);
    void autoSave();
    void afterCards();
    void goToShop();
    void finishGame();
    void whiteFade(double ms, std::function<void(engine::DisplayObject&)> then);
    void helpClosed();
    void shootNearest(double x, double y);
    std::weak_ptr<LevelInstance> weakSelf();

    std::vector<std::shared_ptr<engine::Group>> layers_;
    // The buttons this scene made, by element.
    std::map<std::string, SpellButtonPieces> builtButtons_;
};

// Registers the scene "level" with the scene manager: each entry builds a LevelInstance; leaving it
// cancels the spawning timers and forgets the scene object.
void registerLevelScene(engine::SceneManager& scenes);

} // namespace velmar
