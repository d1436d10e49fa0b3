/*
 * Checks the sheet descriptions on two sides: sorting frames by name and loading by name. The sort
 * tests build small descriptions in memory, where the frame list and the file-name lookup must
 * stay in step. The loading tests go through the fixture's folder and its list of errors. Both
 * sides meet in the sharing test, where a sort made through one handle shows up in the next
 * lookup.
 */
#include "animationFixture.hpp"

#include "game/content/sheetDescriptions.hpp"

namespace velmar::testing {
namespace {

// Builds a description with the frames in the given order. Each x is ten times the starting
// position, so the first frame has x 10 and the second 20, which lets a test see where a frame
// came from after sorting.
SheetDescription describe(const std::vector<std::string>& names) {
    SheetDescription d;
    std::size_t position = 1;
    for (const auto& n : names) {
        engine::SheetFrame f;
        f.name = n;
        f.width = f.height = 10;
        f.x = static_cast<double>(position) * 10;
        d.spriteInfo.frames.push_back(f);
        // Positions in the lookup count from 1, while the frame vector counts from 0; hence the i
        // + 1 in the checks below.
        d.frameInfo[n + ".png"] = position++;
    }
    return d;
}

std::vector<std::string> names(const SheetDescription& d) {
    std::vector<std::string> out;
    for (const auto& f : d.spriteInfo.frames) out.push_back(f.name);
    return out;
}

// Byte order: digits before capitals, capitals before the underscore, the underscore before small letters.
TEST(SortFramesByName, ComparesByteByByte) {
    struct Case {
        std::vector<std::string> stored;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{"ice_monster_bare_death_01", "ice_monster_bare_attack_4"},
         {"ice_monster_bare_attack_4", "ice_monster_bare_death_01"}},
        {{"devil_bare_death_01", "devil_bare_attack_11", "devil_bare_attack_02"},
         {"devil_bare_attack_02", "devil_bare_attack_11", "devil_bare_death_01"}},
        {{"skeleton_fire_attack_01", "skeleton_bare_movement_14"}, {"skeleton_bare_movement_14", "skeleton_fire_attack_01"}},
        {{"a_", "aZ", "a9", "aa"}, {"a9", "aZ", "a_", "aa"}},
        {{"fence_04", "fence_00", "fence_03", "fence_01"}, {"fence_00", "fence_01", "fence_03", "fence_04"}},
        {{"skeleton_bare_death_01", "skeleton_bare_attack_08", "skeleton_bare_attack_01"},
         {"skeleton_bare_attack_01", "skeleton_bare_attack_08", "skeleton_bare_death_01"}},
        {{"\xc5\x81", "z"}, {"z", "\xc5\x81"}}, // UTF-8 lead bytes sort after ASCII
    };
    for (const auto& c : cases) {
        SheetDescription d = describe(c.stored);
        sortFramesByName(d);
        EXPECT_EQ(names(d), c.sorted);
        // Lookups by file name follow the frames to their new positions.
        for (std::size_t i = 0; i < c.sorted.size(); ++i) EXPECT_EQ(d.frameInfo.at(c.sorted[i] + ".png"), i + 1);
        // A second sort changes nothing.
        const auto once = d.spriteInfo.frames;
        sortFramesByName(d);
        for (std::size_t i = 0; i < once.size(); ++i) {
            EXPECT_EQ(d.spriteInfo.frames[i].name, once[i].name);
            EXPECT_EQ(d.spriteInfo.frames[i].x, once[i].x);
        }
    }
}

TEST(SortFramesByName, SortedDescriptionKeepsEveryPosition) {
    SheetDescription d = describe({"01", "02", "03", "06"});
    // A key that matches no frame name. The frames are already in order, so position 3 must stay 3
    // for this key too.
    d.frameInfo["alias.png"] = 3;
    sortFramesByName(d);
    EXPECT_EQ(names(d), (std::vector<std::string>{"01", "02", "03", "06"}));
    EXPECT_EQ(d.frameInfo.at("alias.png"), 3u);
}

TEST(SortFramesByName, FramesKeepTheirRectangles) {
    SheetDescription d = describe({"b", "a"});
    // Replaces the x of 10 given by describe, so the check proves that the whole frame moves with
    // its name from index 0 to index 1.
    d.spriteInfo.frames[0].x = 111; // "b"
    sortFramesByName(d);
    EXPECT_EQ(d.spriteInfo.frames[1].name, "b");
    EXPECT_EQ(d.spriteInfo.frames[1].x, 111);
}

using SheetDescriptions = AnimationFixture;

TEST_F(SheetDescriptions, LoadedOncePerRunAndShared) {
    const auto first = sheetDescription("animation_skeleton");
    ASSERT_TRUE(first);
    // Compares the handles themselves: the second call must return the same description, not an
    // equal one read again.
    EXPECT_EQ(sheetDescription("animation_skeleton"), first);
    EXPECT_EQ(first->spriteInfo.frames.front().name, "skeleton_zz_freeze"); // stored order
    // Changes the shared description in place, so the next lookup sees the sorted order without a
    // reload.
    sortFramesByName(*first);
    EXPECT_EQ(sheetDescription("animation_skeleton")->spriteInfo.frames.front().name, "skeleton_bare_attack_01");
}

TEST_F(SheetDescriptions, MissingAndOddNamesReportAnError) {
    // A missing file, a name that climbs out of the folder and an empty name each return nothing
    // and add one error, three in all.
    EXPECT_FALSE(sheetDescription("animation_nothing"));
    EXPECT_FALSE(sheetDescription("../animation_skeleton"));
    EXPECT_FALSE(sheetDescription(""));
    EXPECT_EQ(errors.size(), 3u);
    // The temporary stream closes at the end of this statement, so the cut-off JSON is on disk
    // before the lookup reads it.
    std::ofstream(folder / "animation_broken.json") << "{\"spriteInfo\": ";
    EXPECT_FALSE(sheetDescription("animation_broken"));
    EXPECT_EQ(errors.size(), 4u);
}

} // namespace
} // namespace velmar::testing
