#pragma once
// What the level scene makes and drives of the combatants and the spells, which live in later
// folders: the enemies it spawns, the archers, the fortification, the spell buttons and the per-frame
// spell areas. Combat fills LevelHooks once (combat's installLevelHooks); tests fill their own. A hook
// left empty means that piece is not there: the scene logs one ERROR line and goes on without it.

#include "game/battle/actor.hpp"
#include "game/battle/levelScene.hpp"
#include "game/battle/spellButtonSlot.hpp"
#include "game/content/armoryProperties.hpp"
#include "game/content/levelData.hpp"
#include "game/content/magicShopProperties.hpp"

#include <functional>
#include <memory>
#include <string>

namespace velmar {

class LevelInstance;

// An enemy the scene has made for a line or a summoner.
class LevelEnemy {
public:
    virtual ~LevelEnemy() = default;
    // The display object that goes into enemiesGroup.
    virtual std::shared_ptr<Actor> actor() const = 0;
    // The size of its animation in content units.
    virtual double contentWidth() const = 0;
    virtual double contentHeight() const = 0;
    virtual std::string enemyType() const = 0;
    // The settings copied from the definition, and the summoned mark.
    virtual void setFlags(bool darkBoss, bool rainbow, bool summoned) = 0;
    // Walks straight to the point; arriving there is getting through (the enemy calls lifeLost).
    virtual void goTo(double x, double y) = 0;
};

// An archer of archersGroup, as aiming sees it.
class LevelArcher {
public:
    virtual ~LevelArcher() = default;
    virtual std::shared_ptr<Actor> actor() const = 0;
    virtual double positionX() const = 0;
    virtual bool isReady() const = 0;
    virtual void shoot(double x, double y) = 0;
};

// A spell button of an owned element: the button itself (for its field of `game`), its display group
// (for interfaceGroup), and how to take it down and to let a drag in progress go (its gesture timer,
// its touch and its drag indicator).
struct SpellButtonPieces {
    std::shared_ptr<PowerSpellButton> button;
    std::shared_ptr<engine::DisplayObject> display;
    std::function<void()> remove;
    std::function<void()> resetDragState;
};

struct ArcherParams {
    double x = 0;
    double y = 0;
    SkillRowPtr autofire;  // none at autofire level 1
    double arrowSpeed = 0;
    double damage = 0;
    double waitBeforeNextShot = 0; // ms
    int player = 1;
    // Asked when the archer's reload ends: true makes it ready, false means it was made to shoot again.
    std::function<bool(LevelArcher&)> ready;
};

struct LevelSpellButtonParams {
    double x = 0;
    double y = 0;
    std::string type; // "fire", "ice", "lightning", "poison"
    SpellRowPtr spellLevel;
    int player = 1;
};

struct FortificationPieces {
    std::shared_ptr<Actor> actor;        // goes into obstaclesGroup
    std::shared_ptr<Fortification> wall; // the same object, as the scene's `wall`
};

struct LevelHooks {
    using LifeLost = std::function<void()>;
    using Summon = std::function<void(const std::string& key, double x, double y)>;

    std::function<std::shared_ptr<LevelEnemy>(const EnemyDefinition&, LifeLost, Summon)> makeEnemy;
    std::function<std::shared_ptr<LevelArcher>(const ArcherParams&)> makeArcher;
    std::function<FortificationPieces(const SkillLevelRow& defence)> makeFortification;
    std::function<SpellButtonPieces(const LevelSpellButtonParams&)> makeSpellButton;
    // The per-frame spell areas and the depth sort, after the cleared test found the level running.
    std::function<void(LevelInstance&)> spellAreas;
};

void setLevelHooks(LevelHooks hooks);
const LevelHooks& levelHooks();

} // namespace velmar
