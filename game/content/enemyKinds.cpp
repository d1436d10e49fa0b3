/*
 * Holds the fixed values of each enemy kind and works out where its animations lie on the sheets.
 * kindSequences lays out the frame blocks from a kind's frame counts, kindSheetName tells which
 * sheet a block belongs to, and kindSheetFrames reads the needed sheet size back from that layout.
 * Frame numbers of listed kinds are therefore derived, and changing one count shifts the blocks
 * behind it. The dark boss's sequences are written out by hand instead.
 */
#include "game/content/enemyKinds.hpp"

#include <algorithm>

namespace velmar {

const std::vector<EnemyKind>& enemyKinds() {
    // Built once and never changed, so references and pointers into it stay valid for the whole
    // run. `hitFrame` must lie between 1 and `attackFrames`, as it does in each row. Rows that
    // don't set the freeze fields get one frame and a time of 100. As an example of a hit
    // rectangle, the skeleton's first spans -0.27 to 0.25 across and, measured upward from its
    // bottom edge, 0.41 to -0.30.
    static const std::vector<EnemyKind> kinds{
        {.name = "skeleton",
         .attackFrames = 8, .attackTime = 400,
         .deathFrames = 7, .deathTime = 300,
         .movementFrames = 14, .movementTime = 800,
         .speed = 0.028, .width = 30, .pBarPos = 56, .hitFrame = 7,
         .rect = {{-0.27, 0.41, 0.52, 0.71}, {-0.43, 0.23, 0.84, 0.29}},
         .sortPoint = 10},
        {.name = "knight",
         .attackFrames = 10, .attackTime = 400,
         .deathFrames = 14, .deathTime = 800,
         .movementFrames = 12, .movementTime = 800,
         .speed = 0.028, .width = 48, .pBarPos = 17, .hitFrame = 7,
         .rect = {{-0.2, 0.25, 0.41, 0.48}, {-0.43, 0.15, 0.85, 0.26}},
         .sortPoint = 11},
        {.name = "worm",
         .attackFrames = 5, .attackTime = 800,
         .deathFrames = 9, .deathTime = 800,
         .movementFrames = 10, .movementTime = 800,
         .speed = 0.02, .width = 40, .pBarPos = 58, .hitFrame = 4,
         .rect = {{-0.42, 0.09, 0.86, 0.32}, {-0.22, 0.47, 0.46, 0.89}},
         .sortPoint = 4, .range = 350, .rangedAttackAnimation = "missile"},
        {.name = "devil",
         .attackFrames = 11, .attackTime = 400,
         .deathFrames = 9, .deathTime = 500,
         .movementFrames = 12, .movementTime = 800,
         .speed = 0.025, .width = 30, .pBarPos = 28, .hitFrame = 10,
         .rect = {{-0.16, 0.27, 0.32, 0.55}, {-0.32, 0.2, 0.62, 0.26}},
         .sortPoint = 15, .range = 300, .rangedAttackAnimation = "fireball"},
        {.name = "ice_monster",
         .attackFrames = 5, .attackTime = 800,
         .deathFrames = 8, .deathTime = 800,
         .movementFrames = 8, .movementTime = 800,
         .speed = 0.023, .width = 40, .pBarPos = 49, .hitFrame = 4,
         .rect = {{-0.13, 0.39, 0.27, 0.61}, {-0.32, 0.26, 0.7, 0.34}},
         .sortPoint = 11},
        {.name = "runner",
         .attackFrames = 12, .attackTime = 700,
         .deathFrames = 11, .deathTime = 700,
         .movementFrames = 4, .movementTime = 400,
         .speed = 0.04, .width = 40, .pBarPos = 23, .hitFrame = 7,
         .rect = {{-0.24, 0.2, 0.48, 0.36}},
         .sortPoint = 16},
        {.name = "creature",
         .attackFrames = 15, .attackTime = 800,
         .deathFrames = 21, .deathTime = 1100,
         .movementFrames = 19, .movementTime = 1900,
         .speed = 0.013, .width = 80, .pBarPos = 108, .hitFrame = 10,
         .rect = {{-0.23, 0.32, 0.45, 0.47}, {-0.48, 0.06, 0.25, 0.46}, {0.23, 0.05, 0.25, 0.46}},
         .sortPoint = 19, .range = 400, .multisprite = true},
        {.name = "dragon",
         .attackFrames = 3, .attackTime = 100,
         .deathFrames = 13, .deathTime = 1100,
         .movementFrames = 12, .movementTime = 800,
         .speed = 0.03, .width = 74, .pBarPos = 82, .hitFrame = 1,
         .rect = {{-0.47, 0.4, 0.94, 0.43}},
         .sortPoint = 31},
    };
    return kinds;
}

const EnemyKind* findEnemyKind(std::string_view name) {
    const auto& kinds = enemyKinds();
    const auto it = std::find_if(kinds.begin(), kinds.end(), [&](const EnemyKind& k) { return k.name == name; });
    // The pointer leads into the static table, so the caller doesn't own it and may keep it.
    return it == kinds.end() ? nullptr : &*it;
}

const DarkBossValues& darkBossValues() {
    // The values are the member defaults written in the struct, so a change to the boss is made
    // there.
    static const DarkBossValues values;
    return values;
}

const std::vector<std::string_view>& enemyKindNames() {
    // Written out separately from enemyKinds, so a kind that is added, renamed or moved there must
    // be changed here too.
    static const std::vector<std::string_view> names{"skeleton", "knight",   "worm",   "devil",    "ice_monster",
                                                     "runner",   "creature", "dragon", "dark_boss"};
    return names;
}

std::string kindSheetName(const EnemyKind& kind, std::string_view variant) {
    std::string name = "animation_" + kind.name;
    // A one-sheet kind ignores the variant, which lets kindSequences ask for every variant without
    // a special case: "fire" gives "animation_skeleton" for the skeleton but
    // "animation_creature_fire" for the creature.
    if (kind.multisprite && !variant.empty()) {
        name += '_';
        name += variant;
    }
    return name;
}

std::vector<std::string> kindSheetNames(const EnemyKind& kind) {
    if (!kind.multisprite) return {kindSheetName(kind)};
    // These variants must match the ones kindSequences walks through, because buildKind looks up
    // each sequence's sheet among these names.
    return {kindSheetName(kind), kindSheetName(kind, "fire"), kindSheetName(kind, "ice"),
            kindSheetName(kind, "poison")};
}

// Lays the blocks out one after another with a running frame counter. For the skeleton, attack
// takes frames 1 to 8, death 9 to 15 and movement 16 to 29, so attack_fire starts at 30. The four
// variants take 4 * 29 = 116 frames, and freeze is frame 117.
std::vector<KindSequence> kindSequences(const EnemyKind& kind) {
    std::vector<KindSequence> list;
    int counter = 1;
    // The order matters: on a one-sheet kind it decides which frames belong to which tint.
    for (std::string_view variant : {"", "fire", "ice", "poison"}) {
        if (kind.multisprite) counter = 1; // each tinted sheet starts at its own frame 1
        const std::string sheet = kindSheetName(kind, variant);
        // Plain sequences keep the bare name, such as "attack", while tinted ones become
        // "attack_fire" and so on.
        const std::string suffix = variant.empty() ? "" : "_" + std::string(variant);
        const struct {
            const char* name;
            int frames;
            double time;
            int loops;
        } parts[] = {{"attack", kind.attackFrames, kind.attackTime, 1},
                     {"death", kind.deathFrames, kind.deathTime, 1},
                     {"movement", kind.movementFrames, kind.movementTime, 0}};
        for (const auto& part : parts) {
            list.push_back({.name = part.name + suffix,
                            .start = counter,
                            .count = part.frames,
                            .time = part.time,
                            .loopCount = part.loops,
                            .sheet = sheet});
            counter += part.frames;
        }
    }
    // Freeze lies on the plain sheet, right behind its three blocks: for the creature 15 + 21 + 19
    // + 1 = 56. On a one-sheet kind the counter already stands behind the poison block.
    if (kind.multisprite) counter = kind.attackFrames + kind.deathFrames + kind.movementFrames + 1;
    list.push_back({.name = "freeze",
                    .start = counter,
                    .count = kind.freezeFrames,
                    .time = kind.freezeTime,
                    .loopCount = 1,
                    .sheet = kindSheetName(kind)});
    return list;
}

// Takes the highest last frame, start + count - 1, among the sequences on the sheet. The
// creature's plain sheet needs 56 frames because of freeze, and its tinted sheets need 55. A name
// that no sequence uses gives 0.
int kindSheetFrames(const EnemyKind& kind, std::string_view sheet) {
    int frames = 0;
    for (const auto& s : kindSequences(kind))
        if (s.sheet == sheet) frames = std::max(frames, s.start + s.count - 1);
    return frames;
}

const std::vector<KindSequence>& darkBossSequences() {
    // The lambda is called at once, so the list is built a single time, on the first call.
    static const std::vector<KindSequence> list = [] {
        auto range = [](const char* name, int first, int last, double time, int loops) {
            // Both ends are included, hence the + 1: attackFinish runs from 7 to 26 and has 20
            // frames.
            return KindSequence{.name = name, .start = first, .count = last - first + 1, .time = time, .loopCount = loops};
        };
        auto listed = [](const char* name, std::vector<int> frames, double time, int loops) {
            // Leaves `start` and `count` at 0. The non-empty list is what tells the reader of the
            // sequence to use the frames.
            return KindSequence{.name = name, .frames = std::move(frames), .time = time, .loopCount = loops};
        };
        // The walk repeats frames 63 to 66 eight times and then plays 67 to 70 once, 8 * 4 + 4 =
        // 36 entries in all.
        std::vector<int> walk;
        for (int pass = 0; pass < 8; ++pass)
            for (int f = 63; f <= 66; ++f) walk.push_back(f);
        for (int f = 67; f <= 70; ++f) walk.push_back(f);
        // The portal sequences reuse walk frames 63 to 66, so changing those pictures changes
        // both. The highest frame used here is 75, and `darkBossFrames` must not be lower.
        return std::vector<KindSequence>{
            range("attack", 1, 6, 500, 1),
            range("attackFinish", 7, 26, 1200, 1),
            range("attackRelease", 27, 30, 300, 0),
            range("charge1", 31, 33, 200, 10),
            range("charge2", 34, 36, 200, 10),
            range("charge3", 37, 38, 150, 20),
            range("charge4", 39, 41, 200, 9),
            range("charge5", 42, 47, 350, 9),
            range("death", 48, 62, 1000, 1),
            listed("movement", std::move(walk), 3000, 0),
            listed("portal", {63, 64, 65, 66, 71, 72, 73, 74}, 600, 1),
            listed("portalBack", {66, 65, 64, 63}, 300, 1),
            range("freeze", 75, 75, 100, 1),
        };
    }();
    return list;
}

} // namespace velmar
