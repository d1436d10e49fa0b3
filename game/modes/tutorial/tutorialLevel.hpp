#pragma once
// The tutorial's battlefield, the scene "tutorialLevel": a reduced battle with the grass, the twelve
// layers (the enemies drawn above the arrows and the archer), one archer, the four spell buttons
// shown but disabled, the HUD and the fire and poison emitters, and no wall, waves, level end,
// music, saving or loss of lives. Enemies come only when the lesson asks, each with its own actions
// for reaching the spells line and for dying. The lesson itself (conversations, the demonstration
// hand, the exercises and the pair of buttons) is in tutorialLessons.cpp.

#include "game/battle/battleField.hpp"
#include "game/battle/spellAreas.hpp"
#include "game/combat/archer.hpp"
#include "game/combat/elementSpells.hpp"
#include "game/combat/enemy.hpp"
#include "game/combat/spellButton.hpp"
#include "game/content/levelData.hpp"
#include "game/foundation/gameButton.hpp"

#include "engine/core/listeners.hpp"
#include "engine/display/displayObject.hpp"
#include "engine/input/touch.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class SceneManager;
} // namespace engine

namespace velmar {

class StorylinePanel;

class TutorialLevel final : public BattleField {
public:
    // Builds the scene and starts the lesson with conversation 1. Needs the tutorial controller in
    // `game` with its animation maps.
    static std::shared_ptr<TutorialLevel> create();
    ~TutorialLevel() override;

    // ---- the battlefield ----
    void startLevel();
    void prepareArchers();
    void prepareSpells();
    bool touch(const engine::TouchEvent& event) override;
    // One enemy of the level's `enemies` walking straight down from the top edge at x (clamped into
    // the visible area); null for an unknown key.
    EnemyPtr createEnemy(const std::string& key, double x, std::function<void()> reachedLine,
                         std::function<void()> died);
    void enterFrame() override;
    void sortEnemies();
    void removeTouchesToFollow() override;
    void cleanupLevel() override;

    // ---- the lesson ----
    void displayStory(int n);
    void part1();
    void part2();
    void part4();
    void part6();
    void part7();
    void part9();
    void part10();
    void part12();
    void part13();
    void part15();
    void showContinueRetryButtons(std::function<void()> onContinue, std::function<void()> onReplay);

    // ---- fields ----
    LevelPtr level;
    double currentDamage = 0;
    double currentAPDamage = 0;
    bool archersActive = false;
    std::vector<engine::TouchId> touchesToFollow;
    std::shared_ptr<StorylinePanel> storyline;
    bool sortEnemiesCheck = false;
    std::vector<ArcherPtr> archers;

    // What the lesson is at: the conversation last begun and the part last started (0: none yet).
    int conversationNumber = 0;
    int partNumber = 0;
    int conversationsBegun() const { return storyToken_; }
    // The demonstration's pieces while they are shown.
    std::shared_ptr<engine::DisplayObject> hand;
    std::shared_ptr<engine::DisplayObject> gestureImage;
    std::shared_ptr<engine::Group> gestureHandGroup;
    std::shared_ptr<ElementSpell> demonstrationSpell;
    std::shared_ptr<GameButton> replayButton;
    std::shared_ptr<GameButton> continueButton;
    // The exercise's enemy while it walks.
    EnemyRef exerciseEnemy;

    std::shared_ptr<SpellButton> spellButton(const std::string& element) const;

private:
    struct Exercise;
    void buildLayers();
    void makeEmitters();
    void buildHud();
    bool routeTouch(const engine::TouchEvent& event) override;
    void storyStep(int n);
    void startPart(int part);
    void runExercise(const Exercise& exercise);
    void leaveExercise(const Exercise& exercise);
    void demonstrateShot();
    void demonstrateMagicArrow();
    void demonstrateSpell();
    void demonstratePowerSpell();
    void traceGesture();
    void gestureTraced();
    std::shared_ptr<engine::DisplayObject> placeHand();
    ArcherPtr firstArcher() const;
    void tidyButton(const std::string& element);
    std::weak_ptr<TutorialLevel> weakSelf();

    int storyToken_ = 0; // the conversation the panels on screen belong to
    std::vector<std::shared_ptr<engine::Group>> layers_;
    std::shared_ptr<SpellAreaTargets> areaTargets_;
};

// The scene's part after conversation n (0 for a number outside 1 to 15).
int lessonPartAfter(int conversation);

// Registers "tutorialLevel" with the scene manager.
void registerTutorialScenes(engine::SceneManager& scenes);

} // namespace velmar
