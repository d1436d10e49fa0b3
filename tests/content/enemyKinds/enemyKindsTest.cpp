/*
 * Checks the enemy kinds table and the animation sequences worked out from it, against figures
 * written out by hand. An ordinary kind is looked up by name, and kindSequences turns its frame
 * counts into thirteen named runs of frames: attack, death and movement in a plain and three
 * tinted variants, then a single freeze frame. The tests compare the start, length, time, loop
 * count and sheet of those runs, then the table's own figures and the frame totals of the sheets.
 * The dark boss stands outside that table, with its own sequence list and values, and is tested
 * separately at the end.
 */
#include "game/content/enemyKinds.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace velmar {
namespace {

// Returns the first match, or null when the name is missing. The pointer points into the list
// passed in, so it is valid only as long as that list lives.
const KindSequence* find(const std::vector<KindSequence>& list, std::string_view name) {
    for (const auto& s : list)
        if (s.name == name) return &s;
    return nullptr;
}

// Frame numbers count from 1. The three block fields hold the start of the tinted attack, from
// which the tinted death and movement follow. Skeleton: attack 1-8, death 9-15 and movement 16-29
// make 29 frames, so the blocks start at 30, 59 and 88, and freeze at 117.
struct StartCase {
    const char* kind;
    int attack, death, movement, fireBlock, iceBlock, poisonBlock, freeze;
};

// Start frames of every sequence, by the counter rule over the name-sorted sheet.
TEST(EnemyKinds, SequenceStarts) {
    // Creature is the odd row: each of its tinted blocks has its own sheet and starts again at 1,
    // so freeze follows the plain 55 frames directly, at 56.
    const StartCase cases[] = {
        {"skeleton", 1, 9, 16, 30, 59, 88, 117},   {"knight", 1, 11, 25, 37, 73, 109, 145},
        {"worm", 1, 6, 15, 25, 49, 73, 97},        {"devil", 1, 12, 21, 33, 65, 97, 129},
        {"ice_monster", 1, 6, 14, 22, 43, 64, 85}, {"runner", 1, 13, 24, 28, 55, 82, 109},
        {"creature", 1, 16, 37, 1, 1, 1, 56},      {"dragon", 1, 4, 17, 29, 57, 85, 113},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const EnemyKind* kind = findEnemyKind(c.kind);
        ASSERT_TRUE(kind);
        const auto list = kindSequences(*kind);
        // Four variants of three sequences plus freeze. It is an ASSERT because the loop below
        // indexes the list up to 12.
        ASSERT_EQ(list.size(), 13u);
        // The position in the list is part of what is checked, not just the presence of the names.
        const char* order[] = {"attack",      "death",     "movement",        "attack_fire",  "death_fire",
                               "movement_fire", "attack_ice", "death_ice",     "movement_ice", "attack_poison",
                               "death_poison",  "movement_poison", "freeze"};
        for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(list[i].name, order[i]);
        EXPECT_EQ(find(list, "attack")->start, c.attack);
        EXPECT_EQ(find(list, "death")->start, c.death);
        EXPECT_EQ(find(list, "movement")->start, c.movement);
        // Distance of death and movement from the start of their block, the same in every variant.
        // For skeleton these are 8 and 15, so with the fire block at 30, death_fire starts at 38
        // and movement_fire at 45.
        const int innerDeath = c.death - c.attack, innerMove = c.movement - c.attack;
        const std::pair<const char*, int> blocks[] = {{"fire", c.fireBlock}, {"ice", c.iceBlock}, {"poison", c.poisonBlock}};
        for (const auto& [variant, start] : blocks) {
            // A std::string is needed here, since two C strings cannot be joined with +.
            const std::string v = variant;
            EXPECT_EQ(find(list, "attack_" + v)->start, start) << v;
            EXPECT_EQ(find(list, "death_" + v)->start, start + innerDeath) << v;
            EXPECT_EQ(find(list, "movement_" + v)->start, start + innerMove) << v;
            // A one-sheet kind plays every block from its one sheet.
            const std::string sheet = kind->multisprite ? "animation_" + kind->name + "_" + v : "animation_" + kind->name;
            EXPECT_EQ(find(list, "attack_" + v)->sheet, sheet);
        }
        const KindSequence* freeze = find(list, "freeze");
        EXPECT_EQ(freeze->start, c.freeze);
        EXPECT_EQ(freeze->count, 1);
        EXPECT_EQ(freeze->time, 100);
        EXPECT_EQ(freeze->loopCount, 1);
        // Freeze has no tinted form and sits on the plain sheet even for a kind with several
        // sheets.
        EXPECT_EQ(freeze->sheet, "animation_" + kind->name);
        EXPECT_EQ(kindSheetFrames(*kind, "animation_" + kind->name), c.freeze); // freeze is the last frame
    }
}

// The tinted variants have no figures of their own: each must repeat the frame counts and times of
// the plain sequence.
TEST(EnemyKinds, TimesLoopsAndCounts) {
    for (const EnemyKind& kind : enemyKinds()) {
        SCOPED_TRACE(kind.name);
        const auto list = kindSequences(kind);
        // The empty suffix stands for the plain variant, giving the bare names "attack", "death"
        // and "movement".
        for (const char* suffix : {"", "_fire", "_ice", "_poison"}) {
            const std::string s = suffix;
            const KindSequence* attack = find(list, "attack" + s);
            const KindSequence* death = find(list, "death" + s);
            const KindSequence* movement = find(list, "movement" + s);
            EXPECT_EQ(attack->count, kind.attackFrames);
            EXPECT_EQ(attack->time, kind.attackTime);
            EXPECT_EQ(attack->loopCount, 1);
            EXPECT_EQ(death->count, kind.deathFrames);
            EXPECT_EQ(death->time, kind.deathTime);
            EXPECT_EQ(death->loopCount, 1);
            EXPECT_EQ(movement->count, kind.movementFrames);
            EXPECT_EQ(movement->time, kind.movementTime);
            // Movement alone carries loop count 0; attack, death and freeze carry 1.
            EXPECT_EQ(movement->loopCount, 0);
        }
        // The blow lands inside the attack sequence.
        EXPECT_GE(kind.hitFrame, 1);
        // The hit frame counts from 1 within the attack, so the last frame is still allowed.
        // Skeleton hits on frame 7 of 8, dragon on frame 1 of 3.
        EXPECT_LE(kind.hitFrame, kind.attackFrames);
    }
    const EnemyKind& dragon = *findEnemyKind("dragon");
    EXPECT_EQ(dragon.hitFrame, 1);
    EXPECT_EQ(dragon.attackFrames, 3);
    const EnemyKind& skeleton = *findEnemyKind("skeleton");
    EXPECT_EQ(skeleton.hitFrame, 7);
    EXPECT_EQ(skeleton.attackFrames, 8);
}

TEST(EnemyKinds, RowFigures) {
    struct RowCase {
        const char* kind;
        double speed, width, pBarPos, sortPoint;
        std::size_t rects;
        // An empty optional demands that the kind has no such value. The two are independent:
        // creature has a range but no projectile.
        std::optional<double> range;
        std::optional<std::string> projectile;
    };
    // The rows must stay in the order of the table itself, because they are matched by index and
    // not by name.
    const RowCase cases[] = {
        {"skeleton", 0.028, 30, 56, 10, 2, std::nullopt, std::nullopt},
        {"knight", 0.028, 48, 17, 11, 2, std::nullopt, std::nullopt},
        {"worm", 0.02, 40, 58, 4, 2, 350, "missile"},
        {"devil", 0.025, 30, 28, 15, 2, 300, "fireball"},
        {"ice_monster", 0.023, 40, 49, 11, 2, std::nullopt, std::nullopt},
        {"runner", 0.04, 40, 23, 16, 1, std::nullopt, std::nullopt},
        {"creature", 0.013, 80, 108, 19, 3, 400, std::nullopt},
        {"dragon", 0.03, 74, 82, 31, 1, std::nullopt, std::nullopt},
    };
    // Stops the test before the loop if the table has a different length, as both lists are
    // indexed up to 7.
    ASSERT_EQ(enemyKinds().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.kind);
        const EnemyKind& k = enemyKinds()[i]; // table order
        EXPECT_EQ(k.name, c.kind);
        // Exact comparison of doubles works here because the figures are plain literals, not
        // results of arithmetic.
        EXPECT_EQ(k.speed, c.speed);
        EXPECT_EQ(k.width, c.width);
        EXPECT_EQ(k.pBarPos, c.pBarPos);
        EXPECT_EQ(k.sortPoint, c.sortPoint);
        EXPECT_EQ(k.rect.size(), c.rects);
        EXPECT_EQ(k.range, c.range);
        EXPECT_EQ(k.rangedAttackAnimation, c.projectile);
        EXPECT_EQ(k.multisprite, k.name == "creature");
        EXPECT_EQ(k.freezeFrames, 1);
        EXPECT_EQ(k.freezeTime, 100);
    }
    // Index 2 is the last of the creature's three rectangles.
    const HitRect& creatureRight = findEnemyKind("creature")->rect[2];
    EXPECT_EQ(creatureRight.x, 0.23);
    EXPECT_EQ(creatureRight.y, 0.05);
    EXPECT_EQ(creatureRight.width, 0.25);
    EXPECT_EQ(creatureRight.height, 0.46);
    EXPECT_EQ(findEnemyKind("skeleton")->rect[0].x, -0.27);
    // The boss is listed among the kind names but has no row to look up, which is why there are
    // nine names for eight rows.
    EXPECT_FALSE(findEnemyKind("dark_boss"));
    // The lookup is case-sensitive.
    EXPECT_FALSE(findEnemyKind("Skeleton"));
    ASSERT_EQ(enemyKindNames().size(), 9u);
    EXPECT_EQ(enemyKindNames().back(), "dark_boss");
}

TEST(EnemyKinds, CreatureSheets) {
    const EnemyKind& creature = *findEnemyKind("creature");
    EXPECT_EQ(kindSheetNames(creature), (std::vector<std::string>{"animation_creature", "animation_creature_fire",
                                                                  "animation_creature_ice", "animation_creature_poison"}));
    // Attack takes 15 frames, death 21 and movement 19, which makes 55; the plain sheet has the
    // freeze frame on top, so the tinted ones are one shorter.
    EXPECT_EQ(kindSheetFrames(creature, "animation_creature"), 56);
    for (const char* tinted : {"animation_creature_fire", "animation_creature_ice", "animation_creature_poison"})
        EXPECT_EQ(kindSheetFrames(creature, tinted), 55) << tinted;
    EXPECT_EQ(kindSheetNames(*findEnemyKind("worm")), std::vector<std::string>{"animation_worm"});
    // The worm's plain block has 5 + 9 + 10 = 24 frames, so its fire attack starts at 25 of the
    // same sheet. The temporary list lives until the end of this statement, long enough for the
    // pointer.
    EXPECT_EQ(find(kindSequences(*findEnemyKind("worm")), "attack_fire")->start, 25);
}

// Unlike the ordinary kinds, the boss has sequences that reuse frames, run backwards or jump, so
// whole frame lists are compared instead of start and count.
TEST(EnemyKinds, DarkBossSequencesOverStoredOrder) {
    const auto& list = darkBossSequences();
    ASSERT_EQ(list.size(), 13u);
    struct BossCase {
        const char* name;
        std::vector<int> frames;
        double time;
        int loops;
    };
    // Both ends are included: span(1, 6) gives six frames.
    auto span = [](int a, int b) {
        std::vector<int> v;
        for (int f = a; f <= b; ++f) v.push_back(f);
        return v;
    };
    // The walk repeats frames 63-66 eight times and then plays 67-70 once, which makes 8 * 4 + 4 =
    // 36 frames.
    std::vector<int> walk;
    for (int i = 0; i < 8; ++i)
        for (int f : {63, 64, 65, 66}) walk.push_back(f);
    for (int f : {67, 68, 69, 70}) walk.push_back(f);
    const BossCase cases[] = {
        {"attack", span(1, 6), 500, 1},        {"attackFinish", span(7, 26), 1200, 1},
        {"attackRelease", span(27, 30), 300, 0}, {"charge1", span(31, 33), 200, 10},
        {"charge2", span(34, 36), 200, 10},    {"charge3", span(37, 38), 150, 20},
        {"charge4", span(39, 41), 200, 9},     {"charge5", span(42, 47), 350, 9},
        {"death", span(48, 62), 1000, 1},      {"movement", walk, 3000, 0},
        {"portal", {63, 64, 65, 66, 71, 72, 73, 74}, 600, 1}, {"portalBack", {66, 65, 64, 63}, 300, 1},
        {"freeze", {75}, 100, 1},
    };
    std::set<int> used;
    for (std::size_t i = 0; i < 13; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const KindSequence& s = list[i];
        EXPECT_EQ(s.name, c.name);
        std::vector<int> frames = s.frames;
        // A sequence with no explicit frame list is a plain run, so it is expanded from start and
        // count before comparing. Start 7 with count 20 becomes 7 to 26.
        if (frames.empty())
            for (int f = 0; f < s.count; ++f) frames.push_back(s.start + f);
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(s.time, c.time);
        EXPECT_EQ(s.loopCount, c.loops);
        used.insert(frames.begin(), frames.end());
    }
    EXPECT_EQ(find(list, "movement")->frames.size(), 36u);
    // Together with the lowest and highest value below, this proves that the sequences use every
    // frame from 1 to darkBossFrames with no gap. Frames shared by several sequences count once in
    // the set.
    EXPECT_EQ(used.size(), static_cast<std::size_t>(darkBossFrames));
    EXPECT_EQ(*used.begin(), 1);
    EXPECT_EQ(*used.rbegin(), darkBossFrames);
    const DarkBossValues& boss = darkBossValues();
    EXPECT_EQ(boss.hitFrame, 18);
    EXPECT_EQ(boss.range, 300);
    // The same figure as the time of the movement sequence checked above; the two have to be
    // changed together.
    EXPECT_EQ(boss.movementTime, 3000);
    EXPECT_EQ(boss.sortPoint, 21);
    ASSERT_EQ(boss.rect.size(), 1u);
    EXPECT_EQ(boss.rect[0].width, 0.65);
}

} // namespace
} // namespace velmar
