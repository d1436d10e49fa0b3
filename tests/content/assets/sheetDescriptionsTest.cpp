// The generated sheet descriptions against the sheet table and the enemy kinds' frame layout.
#include "assetFiles.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

using assettest::assetDir;
using assettest::loadJson;

namespace {

// Checks the generated animation sheet descriptions against hand-written tables of frame counts,
// names, sizes and sequence positions. Each test loads a JSON description into plain structs and
// compares it with its table; one test also compares the sizes of both sheet images. Two
// parameterized suites run their tests once per table row, one over the listed sheets and one over
// the enemy kinds that keep all variants in a single sheet, while the remaining tests cover sheets
// with a layout of their own. Positions in the tables count from 1, as in frameInfo, but the
// frames vector counts from 0.
struct SheetExpectation {
    // The name without the "animation_" prefix. It also becomes the test's name suffix, so it must
    // be unique in the table and use only letters, digits and underscores.
    std::string sheet;
    size_t frames;
    // An empty name is not compared.
    std::string firstName, lastName;
    int firstWidth, firstHeight;
};

// The sheet table: frame counts, first and last frame names, the untrimmed size of the first frame.
const std::vector<SheetExpectation> SHEETS = {
    {"chain_lightning", 6, "chain_lightning_01", "chain_lightning_06", 229, 259},
    {"entanglement", 4, "entanglement_01", "entanglement_04", 360, 18},
    {"fence", 4, "fence_00", "fence_04", 360, 18},
    {"wall", 4, "wall_01", "wall_04", 360, 100},
    {"wall_with_damage", 4, "wall_with_damage_01", "wall_with_damage_04", 360, 100},
    {"fire", 10, "01", "11", 92, 99},
    {"ice", 20, "01", "20", 92, 99},
    {"lightning", 8, "01_piorun", "08_piorun", 115, 110},
    {"missile", 9, "missile_1", "missile_9", 20, 42},
    {"fireball", 5, "fireball_01", "fireball_05", 40, 80},
    {"money", 10, "money01", "money10", 53, 30},
    {"hammer", 6, "hammer_01", "hammer_06", 49, 44},
    {"fire_drawing", 7, "fire01", "fire07", 30, 41},
    {"up_arrow", 9, "upgrade01", "upgrade09", 36, 40},
    {"left_arrow", 9, "arrow01", "arrow09", 40, 36},
    {"gold_arrow", 9, "arrow_gold_00", "arrow_gold_08", 40, 36},
    {"spawn_button", 3, "monster_button_1-hd", "monster_button_3-hd", 73, 73},
    {"pbar_circle", 16, "2_01", "2_16", 37, 37},
    {"portal", 4, "portal_01", "portal_04", 155, 100},
    {"pointing_effect", 6, "animation_pointing_effect_01", "animation_pointing_effect_06", 25, 25},
    {"hero", 18, "hero_01", "hero_18", 50, 50},
    {"regular_arrow", 1, "1", "1", 6, 25},
    {"fire_arrow", 3, "strz_ogien1-hd", "strz_ogien3-hd", 8, 25},
    {"ice_arrow", 5, "strz_lod_1", "strz_lod_5", 12, 53},
    {"lightning_arrow", 3, "strz_elek_1", "strz_elek_3", 12, 53},
    {"poison_arrow", 7, "poison_arrow_1", "poison_arrow_7", 26, 54},
    {"skeleton", 117, "skeleton_bare_attack_01", "", 65, 65},
    {"knight", 145, "knight_bare_attack_01", "", 103, 100},
    {"worm", 97, "worm_bare_attack_01", "", 46, 58},
    {"devil", 129, "devil_bare_attack_01", "", 75, 85},
    {"ice_monster", 85, "ice_monster_bare_attack_0", "", 50, 50},
    {"runner", 109, "runner_bare_attack_01", "", 50, 50},
    {"dragon", 113, "dragon_bare_attack_01", "", 75, 80},
    {"creature", 56, "creature_bare_attack_01", "", 121, 140},
    {"creature_fire", 55, "creature_fire_attack_01", "creature_fire_movement_19", 121, 140},
    {"creature_ice", 55, "creature_ice_attack_01", "creature_ice_movement_19", 121, 140},
    {"creature_poison", 55, "creature_poison_attack_01", "creature_poison_movement_19", 121, 140},
    {"dark_boss", 75, "", "", 100, 100},
};

// x, y, width and height give the trimmed rectangle inside the sheet image. sourceX and sourceY
// place that rectangle in the full frame, whose size is sourceWidth by sourceHeight.
struct Frame {
    std::string name;
    int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
};

struct Description {
    std::vector<Frame> frames;
    // Maps a frame key, such as "hero_01.png", to its position in frames, counted from 1.
    std::map<std::string, int> frameInfo;
    int contentWidth = 0, contentHeight = 0;
};

// Returns nothing when the file cannot be loaded. A file that does load must have the expected
// structure, because the fields are read without further checks.
std::optional<Description> loadDescription(const std::string& module) {
    const auto doc = loadJson(assetDir() / (module + ".json"));
    if (!doc) return std::nullopt;
    Description d;
    // Only the name may be absent, in which case it becomes an empty string; the font test expects
    // exactly such names. The numeric fields are read through a const operator[], so they have to
    // be present.
    for (const auto& f : (*doc)["spriteInfo"]["frames"])
        d.frames.push_back({f.value("name", std::string()), f["x"], f["y"], f["width"], f["height"], f["sourceX"],
                            f["sourceY"], f["sourceWidth"], f["sourceHeight"]});
    for (const auto& [key, value] : (*doc)["frameInfo"].items()) d.frameInfo[key] = value.get<int>();
    d.contentWidth = (*doc)["spriteInfo"]["sheetContentWidth"];
    d.contentHeight = (*doc)["spriteInfo"]["sheetContentHeight"];
    return d;
}

// GoogleTest finds this overload through the type's namespace and prints the sheet name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const SheetExpectation& e, std::ostream* os) { *os << e.sheet; }

// The fixture has no state of its own; it only carries the table row that GetParam returns.
class SheetDescription : public ::testing::TestWithParam<SheetExpectation> {};

TEST_P(SheetDescription, MatchesTheSheetTable) {
    const SheetExpectation& e = GetParam();
    const auto d = loadDescription("animation_" + e.sheet);
    ASSERT_TRUE(d) << "animation_" << e.sheet << ".json missing or broken";
    // This must stay an ASSERT: every count in the table is at least 1, so passing it makes the
    // front and back calls below valid.
    ASSERT_EQ(d->frames.size(), e.frames);
    if (!e.firstName.empty()) {
        EXPECT_EQ(d->frames.front().name, e.firstName);
    }
    if (!e.lastName.empty()) {
        EXPECT_EQ(d->frames.back().name, e.lastName);
    }
    EXPECT_EQ(d->frames.front().sourceWidth, e.firstWidth);
    EXPECT_EQ(d->frames.front().sourceHeight, e.firstHeight);
}

TEST_P(SheetDescription, FrameInfoGivesStoredPositionsAndRectanglesLieInTheImage) {
    const SheetExpectation& e = GetParam();
    const auto d = loadDescription("animation_" + e.sheet);
    ASSERT_TRUE(d);
    // Equal sizes together with the lookup in the loop make the match one to one: each frame finds
    // its own key, and no key is left over that points to no frame.
    ASSERT_EQ(d->frameInfo.size(), d->frames.size());
    for (size_t i = 0; i < d->frames.size(); ++i) {
        const Frame& f = d->frames[i];
        SCOPED_TRACE(f.name);
        // The frame at index 0 must be stored as 1. at throws for a missing key, which fails the
        // test.
        EXPECT_EQ(d->frameInfo.at(f.name + ".png"), static_cast<int>(i + 1));
        EXPECT_GE(f.x, 0);
        EXPECT_GE(f.y, 0);
        EXPECT_LE(f.x + f.width, d->contentWidth);
        EXPECT_LE(f.y + f.height, d->contentHeight);
        // A trimmed rectangle lies within its full frame, give or take one unit.
        EXPECT_GE(f.sourceX, 0);
        EXPECT_GE(f.sourceY, 0);
        EXPECT_LE(f.sourceX + f.width, f.sourceWidth + 1);
        EXPECT_LE(f.sourceY + f.height, f.sourceHeight + 1);
        EXPECT_GT(f.width, 0);
        EXPECT_GT(f.height, 0);
    }
}

TEST_P(SheetDescription, StoredInByteOrderOfNamesExceptTheDarkBoss) {
    const SheetExpectation& e = GetParam();
    const auto d = loadDescription("animation_" + e.sheet);
    ASSERT_TRUE(d);
    std::vector<std::string> names;
    for (const auto& f : d->frames) names.push_back(f.name);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());  // std::string compares bytes
    // After sorting, equal names are neighbours, so finding no equal pair proves that all names
    // differ.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "frame names are not unique";
    // The dark boss sheet has its own order, which DarkBossKeepsItsStoredOrder checks block by
    // block.
    if (e.sheet != "dark_boss") {
        EXPECT_EQ(names, sorted);
    }
}

TEST_P(SheetDescription, HdpiImageIsTheSameLayoutAtOneAndAHalfTimes) {
    const SheetExpectation& e = GetParam();
    const auto d = loadDescription("animation_" + e.sheet);
    ASSERT_TRUE(d);
    const auto base = assettest::imageSize(assetDir() / ("animation_" + e.sheet + ".png"));
    const auto hdpi = assettest::imageSize(assetDir() / ("animation_" + e.sheet + "-hdpi.png"));
    ASSERT_TRUE(base && hdpi);
    EXPECT_EQ(base->width, d->contentWidth);
    EXPECT_EQ(base->height, d->contentHeight);
    // Each side is rounded on its own with halves going up, so a content width of 365 would need
    // an image 548 wide.
    EXPECT_EQ(hdpi->width, static_cast<int>(std::lround(d->contentWidth * 1.5)));
    EXPECT_EQ(hdpi->height, static_cast<int>(std::lround(d->contentHeight * 1.5)));
}

// The lambda names each instance after its sheet instead of a number, so a single sheet can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(AllSheets, SheetDescription, ::testing::ValuesIn(SHEETS),
                         [](const auto& info) { return info.param.sheet; });

// Positions of the enemy kinds' sequences in the sorted sheet: attack, death, movement, the fire, ice and
// poison blocks and the freeze frame.
struct KindLayout {
    std::string kind;
    // attack, death and movement are positions in the bare block, which comes first. The other
    // blocks repeat the same inner layout from their own start, so the skeleton's fire death
    // begins at 30 + 9 - 1 = 38. freeze is the last position and so also the frame count.
    int attack, death, movement, fireBlock, iceBlock, poisonBlock, freeze;
};

const std::vector<KindLayout> KINDS = {
    {"skeleton", 1, 9, 16, 30, 59, 88, 117},   {"knight", 1, 11, 25, 37, 73, 109, 145},
    {"worm", 1, 6, 15, 25, 49, 73, 97},        {"devil", 1, 12, 21, 33, 65, 97, 129},
    {"ice_monster", 1, 6, 14, 22, 43, 64, 85}, {"runner", 1, 13, 24, 28, 55, 82, 109},
    {"dragon", 1, 4, 17, 29, 57, 85, 113},
};

// Takes a position counted from 1 and returns an empty string outside the sheet, so a short sheet
// shows up as a failed comparison rather than a read past the vector.
std::string frameAt(const Description& d, int position) {
    return position >= 1 && position <= static_cast<int>(d.frames.size()) ? d.frames[position - 1].name : "";
}

void PrintTo(const KindLayout& k, std::ostream* os) { *os << k.kind; }

class EnemySheet : public ::testing::TestWithParam<KindLayout> {};

TEST_P(EnemySheet, SortedPositionsAreTheSequenceStarts) {
    const KindLayout& k = GetParam();
    const auto d = loadDescription("animation_" + k.kind);
    ASSERT_TRUE(d);
    // The ice monster's attack frames are numbered from 0 with one digit; its death and movement
    // frames start at 01 like the others.
    const std::string first = k.kind == "ice_monster" ? "_0" : "_01";
    const int offsets[] = {k.attack - 1, k.death - 1, k.movement - 1};
    const char* animations[] = {"attack", "death", "movement"};
    // Blocks and offsets are both turned into distances from 0, and the 1 is added back once in
    // the lookup. For the skeleton's ice death that is 58 + 8 + 1 = 67, which must be
    // skeleton_ice_death_01.
    const int blocks[] = {0, k.fireBlock - 1, k.iceBlock - 1, k.poisonBlock - 1};
    const char* variants[] = {"bare", "fire", "ice", "poison"};
    for (int v = 0; v < 4; ++v)
        for (int a = 0; a < 3; ++a) {
            const std::string start = k.kind + "_" + variants[v] + "_" + animations[a] + (a == 0 ? first : "_01");
            EXPECT_EQ(frameAt(*d, blocks[v] + offsets[a] + 1), start);
        }
    // The freeze frame is the last and sorts after every poison frame.
    ASSERT_EQ(static_cast<int>(d->frames.size()), k.freeze);
    const std::string freeze = frameAt(*d, k.freeze);
    EXPECT_NE(freeze.find("freeze"), std::string::npos) << freeze;
    EXPECT_GT(freeze, frameAt(*d, k.freeze - 1));
    // rfind with start 0 can only match at the beginning, so this is a prefix test: the frame
    // before the freeze frame must belong to the poison movement.
    EXPECT_EQ(frameAt(*d, k.freeze - 1).rfind(k.kind + "_poison_movement_", 0), 0u);
}

// The first frame serves as the reference here; MatchesTheSheetTable compares that frame with the
// table.
TEST_P(EnemySheet, EveryFrameHasTheKindsFrameSize) {
    const KindLayout& k = GetParam();
    const auto d = loadDescription("animation_" + k.kind);
    ASSERT_TRUE(d);
    for (const auto& f : d->frames) {
        EXPECT_EQ(f.sourceWidth, d->frames.front().sourceWidth) << f.name;
        EXPECT_EQ(f.sourceHeight, d->frames.front().sourceHeight) << f.name;
    }
}

INSTANTIATE_TEST_SUITE_P(OneSheetKinds, EnemySheet, ::testing::ValuesIn(KINDS),
                         [](const auto& info) { return info.param.kind; });

TEST(EnemySheets, IceMonsterAttackCountsFromZeroAndSortsBeforeDeath) {
    const auto d = loadDescription("animation_ice_monster");
    ASSERT_TRUE(d);
    // Positions 1 to 5 hold the numbers 0 to 4, so death starts at 6, the value KINDS gives.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frameAt(*d, i + 1), "ice_monster_bare_attack_" + std::to_string(i));
    EXPECT_EQ(frameAt(*d, 6), "ice_monster_bare_death_01");
}

// Pins the border between two sequences: with eleven attack frames, death starts at 12, as in
// KINDS.
TEST(EnemySheets, DevilsEleventhAttackFrameSortsBeforeDeath) {
    const auto d = loadDescription("animation_devil");
    ASSERT_TRUE(d);
    EXPECT_EQ(frameAt(*d, 11), "devil_bare_attack_11");
    EXPECT_EQ(frameAt(*d, 12), "devil_bare_death_01");
}

// The creature's variants have separate sheets instead of blocks in one. All four share the starts
// 1, 16 and 37, and the plain sheet's extra frame, number 56, is the freeze frame.
TEST(EnemySheets, CreatureSheetsEachStartAtFrameOneAndOnlyThePlainOneFreezes) {
    const auto plain = loadDescription("animation_creature");
    ASSERT_TRUE(plain);
    EXPECT_EQ(frameAt(*plain, 16), "creature_bare_death_01");
    EXPECT_EQ(frameAt(*plain, 37), "creature_bare_movement_01");
    EXPECT_NE(frameAt(*plain, 56).find("freeze"), std::string::npos);
    for (const char* v : {"fire", "ice", "poison"}) {
        const auto d = loadDescription(std::string("animation_creature_") + v);
        ASSERT_TRUE(d);
        const std::string prefix = std::string("creature_") + v + "_";
        EXPECT_EQ(frameAt(*d, 1), prefix + "attack_01");
        EXPECT_EQ(frameAt(*d, 16), prefix + "death_01");
        EXPECT_EQ(frameAt(*d, 37), prefix + "movement_01");
        for (const auto& f : d->frames) EXPECT_EQ(f.name.find("freeze"), std::string::npos) << f.name;
    }
}

TEST(EnemySheets, DarkBossKeepsItsStoredOrder) {
    const auto d = loadDescription("animation_dark_boss");
    ASSERT_TRUE(d);
    // First stored position of each block of sequences and its length.
    const std::vector<std::tuple<std::string, int, int>> blocks = {
        {"attack", 1, 6},    {"attackFinish", 7, 20}, {"attackRelease", 27, 4}, {"charge1", 31, 3},
        {"charge2", 34, 3},  {"charge3", 37, 2},      {"charge4", 39, 3},       {"charge5", 42, 6},
        {"death", 48, 15},   {"movement", 63, 4},     {"movementEnd", 67, 4},   {"portal", 71, 4},
        {"freeze", 75, 1},
    };
    // The blocks follow each other without gaps, each start being the previous start plus its
    // count, and together they cover positions 1 to 75.
    for (const auto& [block, start, count] : blocks)
        for (int i = 0; i < count; ++i) {
            const std::string name = frameAt(*d, start + i);
            const std::string prefix = "dark_boss_" + block;
            EXPECT_EQ(name.rfind(prefix, 0), 0u) << "position " << start + i << ": " << name;
            // "movement" must not swallow "movementEnd".
            if (count > 1) {
                // The prefix test alone would accept movementEnd frames as movement. Requiring an
                // underscore straight after the block name tells them apart; the single freeze
                // frame is exempt from this.
                EXPECT_EQ(name.substr(prefix.size(), 1), "_") << name;
            }
        }
    // Sorting the names would move frames: the order is the stored one, not the name order.
    std::vector<std::string> names;
    for (const auto& f : d->frames) names.push_back(f.name);
    EXPECT_FALSE(std::is_sorted(names.begin(), names.end()));
}

// height is the trimmed height, not sourceHeight. Frames are indexed directly, so the wall sheet
// needs at least four; only MatchesTheSheetTable checks that count.
TEST(EffectSheets, TrimmedSizesTheReadersRelyOn) {
    const auto hero = loadDescription("animation_hero");
    const auto lightning = loadDescription("animation_lightning");
    const auto wall = loadDescription("animation_wall");
    ASSERT_TRUE(hero && lightning && wall);
    EXPECT_EQ(hero->frames[0].height, 40);       // the archer's frameHeight is 28
    EXPECT_EQ(lightning->frames[0].height, 96);  // the lightning record's frameHeight is 84
    for (int i = 0; i < 3; ++i) {
        const Frame& f = wall->frames[i];
        EXPECT_EQ(f.width, 360) << f.name;
        EXPECT_EQ(f.height, 100) << f.name;
        EXPECT_EQ(f.sourceX, 0);
        EXPECT_EQ(f.sourceY, 0);
    }
    // The fourth wall frame has a smaller full size than the 360 x 100 expected of the first, so
    // code using this sheet cannot assume one size for all frames.
    EXPECT_EQ(wall->frames[3].sourceWidth, 320);
    EXPECT_EQ(wall->frames[3].sourceHeight, 58);
}

// The index counts from 0, so 3 means the fourth frame; the failure message adds 1 to show the
// position.
TEST(EffectSheets, DamageStagesHaveTheirOwnFrameSizes) {
    const std::vector<std::tuple<std::string, int, int, int>> sizes = {
        {"entanglement", 3, 320, 52}, {"fence", 3, 320, 48},         {"wall_with_damage", 1, 360, 99},
        {"wall_with_damage", 2, 360, 99}, {"wall_with_damage", 3, 360, 58}, {"fence", 1, 360, 20},
    };
    for (const auto& [sheet, index, w, h] : sizes) {
        const auto d = loadDescription("animation_" + sheet);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->frames[index].sourceWidth, w) << sheet << " " << index + 1;
        EXPECT_EQ(d->frames[index].sourceHeight, h) << sheet << " " << index + 1;
    }
}

TEST(FontSheet, SeventyOneGlyphsKeyedInOrder) {
    const auto d = loadDescription("animation_font");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->frames.size(), 71u);
    // The expected keys are listed in stored order: one "!", 26 capitals, 26 small letters and 18
    // accented letters make 71.
    std::vector<std::string> keys = {"!.png"};
    for (char c = 'A'; c <= 'Z'; ++c) keys.push_back(std::string(1, c) + ".psd");
    // Small letters carry an underscore before the extension, so "a_.psd" and "A.psd" differ by
    // more than case.
    for (char c = 'a'; c <= 'z'; ++c) keys.push_back(std::string(1, c) + "_.psd");
    for (const char* k : {"Ó.psd", "ó_.psd", "Ą.psd", "ą_.psd", "Ć.psd", "ć_.psd", "Ę.psd", "ę_.psd", "Ł.psd",
                          "ł_.psd", "Ń.psd", "ń_.psd", "Ś.psd", "ś_.psd", "Ź.psd", "ź_.psd", "Ż.psd", "ż_.psd"})
        keys.push_back(k);
    // With equal sizes and every expected key found below, the sheet can have no additional keys.
    ASSERT_EQ(d->frameInfo.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(d->frameInfo.at(keys[i]), static_cast<int>(i + 1)) << keys[i];
    for (const auto& f : d->frames) {
        EXPECT_EQ(f.sourceHeight, 31);
        // Glyph records have no usable name, so a glyph can be found only through its frameInfo
        // key.
        EXPECT_TRUE(f.name.empty());
        EXPECT_LE(f.x + f.width, d->contentWidth);
        EXPECT_LE(f.y + f.height, d->contentHeight);
    }
}

}  // namespace
