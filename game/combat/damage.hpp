#pragma once
// Damage arithmetic: element codes, the hit and status records, and the rule that turns one hit
// into lost hit points with the target's resistances, the element spreads, criticals and Power
// Spells. Plain functions over plain data; the enemy object applies them.

#include "engine/core/random.hpp"
#include "game/content/levelData.hpp"
#include "game/content/magicShopProperties.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmar {

class Enemy;

// The element of a hit, an arrow or a blow.
enum class ElementCode : int { regular = 1, fire = 2, ice = 3, lightning = 4, poison = 5 };

// The code of a whole number 1 to 5; nothing for any other number.
std::optional<ElementCode> elementFromCode(int code);
// "regular", "fire", "ice", "lightning", "poison".
std::string_view elementName(ElementCode code);
// The resistance entry of an element.
const Resistance& resistanceOf(const Resistances& resistances, ElementCode code);

enum class HitType { arrow, splash };

// One blow given to an enemy or a fortification.
struct HitRecord {
    double amount = 0;
    std::optional<ElementCode> type;      // absent only for a projectile striking a fortification
    std::optional<std::string> spellType; // names the element level that decides the spread
    bool powerSpell = false;
    bool critical = false;
    std::optional<HitType> hitType;
    double position = 0;                  // x of the attacker; carried, not used
    std::weak_ptr<Enemy> enemy;           // fortification hits: the attacker, who may be struck back
};

// A lingering burn, poison or slow.
struct StatusSlow {
    double speed = 1; // speed factor before the resistance adjustment
    double time = 0;  // ms of an ice slow
};
struct StatusHit {
    double dmg = 0;      // total damage of a burn or poison
    double tickTime = 0; // ms the burn or poison lasts
    StatusSlow slow;
    bool powerSpell = false;
};

// The element spread of an element arrow or spell at level 3 and above (R: fire 0.2, ice 0.2,
// lightning 1, poison 0.5; none for regular).
double elementSpread(ElementCode code);

// Whole numbers drawn from floor(value - value x share) to ceil(value + value x share); tolerant of
// the last bits of floating-point error, so 750 x 1.2 reaches 900, never 901.
long long spreadDraw(double value, double share, engine::Random& random);
double floorTolerant(double value);
double ceilTolerant(double value);

// What hit() needs of its target.
struct HitTarget {
    const Resistances* resistances = nullptr; // required
    bool suicidal = false;                    // enemyType "suicidal"
    bool frozen = false;
    bool darkBossKind = false;                // name "dark_boss"
    // The level of the element named by the hit's spellType, where one exists.
    std::optional<int> elementLevel;
};

struct HitOutcome {
    bool instantDeath = false; // the suicidal rule or the shatter rule: hp goes to 0 at once
    double damage = 0;         // hit points lost (0 with instantDeath)
    bool leaveAtOne = false;   // the dark boss rule: hp becomes exactly 1
};

// The element level a hit consults: only hits without a hitType, and arrows of an element, use it.
bool hitUsesElementLevel(const HitRecord& hit);

// The damage of one hit on a target, by the first matching rule.
HitOutcome computeHit(const HitRecord& hit, const HitTarget& target, engine::Random& random);

// The level of the element named `spellType` in the progress record of the current game: `stats`,
// or the player's deathmatchStats entry in a two-player deathmatch. Nothing for an unknown element.
std::optional<int> elementLevelFor(std::string_view spellType, int player);

} // namespace velmar
