#pragma once
// The nine enemy kinds: what is fixed about a kind whatever level uses it (animation frames and
// times, speed, health bar, hit frame, hit rectangles, foot point, reach and projectile), and the
// sequence lists built from them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// A hit rectangle in fractions of the kind's frame size: `x` is the left edge, `y` the bottom edge
// (y grows downward), the rectangle extends `height` upward.
struct HitRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct EnemyKind {
    std::string name{};
    int attackFrames = 0;
    double attackTime = 0;
    int deathFrames = 0;
    double deathTime = 0;
    int movementFrames = 0;
    double movementTime = 0;
    int freezeFrames = 1;
    double freezeTime = 100;
    double speed = 0;    // content units per ms, before the level's factor and the screen factor
    double width = 0;    // health bar width
    double pBarPos = 0;  // the bar's centre stands pBarPos / 2 above the enemy's centre
    int hitFrame = 0;    // frame of the attack sequence (from 1) on which the attack takes effect
    std::vector<HitRect> rect{};
    double sortPoint = 0; // foot line above the picture's bottom, before scale
    std::optional<double> range{};                      // absent: melee
    std::optional<std::string> rangedAttackAnimation{}; // effects-map key of the thrown projectile
    bool multisprite = false; // the tinted animations lie on sheets of their own
};

// The eight kinds with a row, in table order: skeleton, knight, worm, devil, ice_monster, runner,
// creature, dragon.
const std::vector<EnemyKind>& enemyKinds();
// A listed kind by name; nullptr for any other name (the dark boss included).
const EnemyKind* findEnemyKind(std::string_view name);

// The dark boss's fixed values (it has no row).
struct DarkBossValues {
    double width = 40;
    double pBarPos = 88;
    int hitFrame = 18;
    double speed = 0.025;
    double range = 300; // no projectile, no screen factor
    double movementTime = 3000;
    double sortPoint = 21;
    std::vector<HitRect> rect{{-0.33, 0.03, 0.65, 0.31}};
};
const DarkBossValues& darkBossValues();

// The nine kind names, in loading order (the eight rows, then "dark_boss").
const std::vector<std::string_view>& enemyKindNames();

// One named sequence as the kinds define it: either a frame range (`start`, `count`) or an
// explicit frame list, with the description module whose sheet it plays ("" for the dark boss's).
struct KindSequence {
    std::string name{};
    int start = 0;
    int count = 0;
    std::vector<int> frames{};
    double time = 0;
    int loopCount = 0; // 0: repeat until changed
    std::string sheet{};
};

// The description module of a kind's sheet: "animation_" + name, plus "_fire", "_ice" or "_poison"
// for a multisprite kind's tinted sheets.
std::string kindSheetName(const EnemyKind& kind, std::string_view variant = "");
// The sheets a kind's step builds: one for a one-sheet kind, four for a multisprite kind.
std::vector<std::string> kindSheetNames(const EnemyKind& kind);

// The thirteen sequences of a listed kind: attack, death, movement; the fire, ice and poison
// blocks; freeze.
std::vector<KindSequence> kindSequences(const EnemyKind& kind);
// The frames that a sheet of the kind must hold so that every sequence on it is addressable.
int kindSheetFrames(const EnemyKind& kind, std::string_view sheet);

// The dark boss's thirteen sequences over its stored frame order.
const std::vector<KindSequence>& darkBossSequences();
// The dark boss's sheet holds 75 frames.
constexpr int darkBossFrames = 75;

} // namespace velmar
