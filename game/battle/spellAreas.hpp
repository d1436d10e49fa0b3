#pragma once
// The lingering spell areas and Power Spell lines the battle scene applies to the enemies each frame,
// and the enemies' depth order. The rules are plain functions over plain data: the areas gathered
// from the active spell emitters and the current magic rows, an enemy's view, and the action the
// first matching rule chooses. Battle never names the enemy class: SpellAreaTargets (combat's enemy
// adapter) gives each member's view and applies the chosen action to it.

#include "game/content/magicShopProperties.hpp"

#include "engine/core/random.hpp"
#include "engine/display/displayObject.hpp"

#include <memory>
#include <optional>
#include <string>

namespace velmar {

class SpellEmitters;

struct AreaCircle {
    double x = 0, y = 0, r = 0;
};
// Centred on (x, y).
struct AreaRect {
    double x = 0, y = 0, width = 0, height = 0;
};
// The circle's centre clamped into the rectangle is strictly closer than r.
bool circleHitsRect(const AreaCircle& circle, const AreaRect& rect);

// A horizontal band, both ends included.
struct AreaBand {
    double top = 0, bottom = 0;
    bool holds(double y) const { return y >= top && y <= bottom; }
};

struct FireWallArea { AreaBand band; double tickTime = 0; };
struct SwampLineArea { AreaBand band; double tickTime = 0; double slowdown = 1; };
struct SnowWallArea {
    AreaBand band;
    double freezeChance = 0, freezeTime = 0, slowdown = 1, slowTime = 0;
};
struct CloudsArea { AreaBand band; ChainList cloudChain; double distance = 0; };
struct SnowArea {
    AreaCircle circle;
    double critical = 0, criticalTime = 0, slowdown = 1, slowTime = 0;
};
struct FireRingArea { AreaCircle circle; double damage = 0, tickTime = 0; };
struct SwampArea { AreaCircle circle; double damage = 0, tickTime = 0, slowdown = 1; };

// The areas present in one frame (emitter there and active), with the parameters of the current rows.
struct SpellAreas {
    std::optional<FireWallArea> fireWall;
    std::optional<SwampLineArea> swampLine;
    std::optional<SnowWallArea> snowWall;
    std::optional<CloudsArea> clouds;
    std::optional<SnowArea> snowArea;
    std::optional<FireRingArea> fireRing;
    std::optional<SwampArea> swamp;
    bool any() const { return fireWall || swampLine || snowWall || clouds || snowArea || fireRing || swamp; }
};

// Reads the seven emitters and the current fire, ice, lightning and poison rows once;
// `apDamage` is the scene's `currentAPDamage`.
SpellAreas gatherSpellAreas(const SpellEmitters* emitters, double apDamage);

// What the rules read of one enemy.
struct AreaEnemy {
    double x = 0, y = 0;
    double contentHeight = 0;
    AreaRect core;
    bool isAlive = false;
    double maxHp = 0;
    std::string name;
    bool iceResistSpecial = false;
    bool isFrozen = false;
    bool slowed = false;
    bool isBurning = false;
    double burnDamage = 0;
    bool poisoned = false;
    double poisonDamage = 0;
    bool powerSpellHit = false;
};

enum class AreaEffect { none, fireHit, poisonHit, iceHit, freeze, chainLightning, markOnly };

// The chosen rule's action: `rule` 1 to 7 in the order fire wall, swamp line, snow wall, clouds,
// snow area, fire ring, swamp (0: none applied).
struct AreaAction {
    AreaEffect effect = AreaEffect::none;
    int rule = 0;
    double dmg = 0;
    double tickTime = 0;
    double slowSpeed = 1;
    double slowTime = 0;
    double freezeMs = 0;
    bool vibrate = false; // a freeze shakes the device (when the setting allows)
    ChainList chain;      // clouds: damage type 1, damage 100, as many jumps as shares
    double distance = 0;
    bool markPowerSpellHit = false;
};

inline constexpr double cloudChainDamage = 100;

// The first rule whose conditions all hold; the freeze draws take whole numbers 0 to 100 from `random`,
// only once the conditions before them hold. A member that is not alive, or whose lower edge is not
// below the top of the content area, gets none.
AreaAction chooseAreaAction(const SpellAreas& areas, const AreaEnemy& enemy, engine::Random& random);

// What the depth key reads of a member.
struct DepthView {
    double y = 0, contentHeight = 0, sortPoint = 0, yScale = 1;
    bool livingFlyer = false;
};
// The feet (y + half height - sortPoint x vertical scale), 1000 more for a living flyer; 1 without a view.
double depthKey(const std::optional<DepthView>& view);

class SpellAreaTargets {
public:
    virtual ~SpellAreaTargets() = default;
    // Nothing for a member without the enemy's record.
    virtual std::optional<AreaEnemy> areaView(const engine::DisplayObject& member) const = 0;
    virtual void applyArea(engine::DisplayObject& member, const AreaAction& action) = 0;
    virtual std::optional<DepthView> depthView(const engine::DisplayObject& member) const = 0;
};

// Visits the layer's members at the call, first to last, applying each one's first matching rule.
void applySpellAreas(const engine::Group& layer, const SpellAreas& areas, SpellAreaTargets& targets,
                     engine::Random& random);
// Re-inserts the members by ascending depth key: the lowest on the field is drawn in front.
void sortEnemies(engine::Group& layer, const SpellAreaTargets& targets);

// Steps 2 to 4 of the battle scene's per-frame listener, run after its cleared test: the areas on
// `enemiesGroup` of `game`, then the depth sort every second call.
class SpellAreaStep {
public:
    explicit SpellAreaStep(std::shared_ptr<SpellAreaTargets> targets) : targets_(std::move(targets)) {}
    void run(double currentAPDamage);
    bool sortEnemiesCheck = false;

private:
    std::shared_ptr<SpellAreaTargets> targets_;
};

} // namespace velmar
