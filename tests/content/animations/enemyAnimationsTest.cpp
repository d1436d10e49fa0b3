/*
 * Builds the enemy records from the fixture's sheets and checks which frames their sequences
 * reach, the figures they carry and what comes back when a sheet is faulty. SetUp first builds the
 * effects map, because some kinds take their projectile record from it; buildEnemies then runs the
 * nine timed steps to the end and returns the finished map. The helpers sequence and frameName
 * turn a sequence entry back into a frame name, so the tests can compare names and not bare
 * positions. The dark boss differs from the other kinds in that its sheet isn't sorted.
 */
#include "animationFixture.hpp"

#include "game/content/enemyAnimations.hpp"
#include "game/content/otherAnimations.hpp"
#include "game/foundation/velmar.hpp"

namespace velmar::testing {
namespace {

class EnemyAnimationsTest : public AnimationFixture {
protected:
    void SetUp() override {
        AnimationFixture::SetUp();
        // The multiplier is global and one test changes it, so it is set here as well as in
        // TearDown.
        VELMAR.heightMultiplier = 1;
        otherAnimations::loadAnimations([this](AnimationMapPtr m) { effects = std::move(m); });
        advance(800);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on
        // effects.
        ASSERT_TRUE(effects);
    }
    void TearDown() override {
        VELMAR.heightMultiplier = 1;
        AnimationFixture::TearDown();
    }
    AnimationMapPtr buildEnemies() {
        AnimationMapPtr map;
        enemyAnimations::loadAnimations([&](AnimationMapPtr m) { map = std::move(m); }, effects);
        // 450 ms covers the nine steps. The callback writes to the local map, so it must have run
        // before the return; a chain that isn't done gives null.
        advance(450);
        return map;
    }
    AnimationMapPtr effects;
};

// The pointer goes into the record's own vector, so the record must stay alive while it is used.
// An unknown name gives null.
const SequenceEntry* sequence(const RecordPtr& record, std::string_view name) {
    for (const auto& s : record->sequenceData)
        if (s.name == name) return &s;
    return nullptr;
}

// Resolves a 0-based offset the way the sequence addresses its frames: from start, or through the
// explicit frames list when there is one, on the entry's own sheet or else the record's. Sheet
// positions start at 1, so a start of 25 with offset 0 is frame 25. A position past the sheet
// gives a text that matches no frame name.
std::string frameName(const SequenceEntry& s, const RecordPtr& record, std::size_t offset) {
    const auto& sheet = s.sheet ? s.sheet : record->imageSheet;
    const std::size_t position = s.frames.empty() ? s.start + offset : s.frames.at(offset);
    const auto* frame = sheet->frame(position);
    return frame ? frame->name : "<out of range>";
}

TEST_F(EnemyAnimationsTest, CallbackNineStepsLater) {
    AnimationMapPtr map;
    enemyAnimations::loadAnimations([&](AnimationMapPtr m) { map = std::move(m); }, effects);
    advance(440);
    EXPECT_FALSE(map);
    advance(10);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->size(), 9u);
}

// The stored sheets list their frames in reverse; the sort gives every sequence its own frames.
TEST_F(EnemyAnimationsTest, SequencesAddressTheirFramesAfterTheSort) {
    const AnimationMapPtr map = buildEnemies();
    ASSERT_TRUE(map);
    for (const EnemyKind& kind : enemyKinds()) {
        SCOPED_TRACE(kind.name);
        const RecordPtr record = findRecord(map, kind.name);
        ASSERT_TRUE(record);
        // Attack, death and movement for four variants make 12, and freeze is the thirteenth.
        ASSERT_EQ(record->sequenceData.size(), 13u);
        EXPECT_EQ(record->sequenceData.front().name, "attack");
        for (const char* variant : {"bare", "fire", "ice", "poison"}) {
            // Sequence names leave the bare variant out while frame names spell it: attack goes
            // with skeleton_bare_attack_01.
            const std::string suffix = std::string(variant) == "bare" ? "" : std::string("_") + variant;
            const std::string base = kind.name + "_" + variant + "_";
            const auto* attack = sequence(record, "attack" + suffix);
            const auto* death = sequence(record, "death" + suffix);
            const auto* movement = sequence(record, "movement" + suffix);
            ASSERT_TRUE(attack && death && movement);
            const bool zeroBased = kind.name == "ice_monster";
            EXPECT_EQ(frameName(*attack, record, 0), base + (zeroBased ? "attack_0" : "attack_01"));
            EXPECT_EQ(frameName(*attack, record, attack->count - 1),
                      base + "attack_" + (zeroBased ? std::to_string(kind.attackFrames - 1) : twoDigits(kind.attackFrames)));
            EXPECT_EQ(frameName(*death, record, 0), base + "death_01");
            EXPECT_EQ(frameName(*death, record, death->count - 1), base + "death_" + twoDigits(kind.deathFrames));
            EXPECT_EQ(frameName(*movement, record, movement->count - 1),
                      base + "movement_" + twoDigits(kind.movementFrames));
            ASSERT_TRUE(attack->sheet);
        }
        EXPECT_EQ(frameName(*sequence(record, "freeze"), record, 0), kind.name + "_zz_freeze");
        EXPECT_EQ(sequence(record, "freeze")->sheet, record->imageSheet);
        EXPECT_FALSE(record->placeholder);
    }
    const RecordPtr creature = findRecord(map, "creature");
    // The creature's fire frames have a sheet of their own and start at 1; the worm's follow the
    // 24 bare frames on a shared sheet and so start at 25.
    EXPECT_NE(sequence(creature, "attack_fire")->sheet, creature->imageSheet);
    EXPECT_EQ(sequence(creature, "attack_fire")->start, 1u);
    const RecordPtr worm = findRecord(map, "worm");
    EXPECT_EQ(sequence(worm, "attack_fire")->sheet, worm->imageSheet);
    EXPECT_EQ(sequence(worm, "attack_fire")->start, 25u);
}

TEST_F(EnemyAnimationsTest, RecordFiguresAndReach) {
    VELMAR.heightMultiplier = 1.2;
    const AnimationMapPtr map = buildEnemies();
    struct Case {
        const char* kind;
        double range;
        const char* projectile;
        double w, h;
    };
    const Case cases[] = {
        {"skeleton", 0, nullptr, 65, 65}, {"knight", 0, nullptr, 103, 100},   {"worm", 420, "missile", 46, 58},
        {"devil", 360, "fireball", 75, 85}, {"ice_monster", 0, nullptr, 50, 50}, {"runner", 0, nullptr, 50, 50},
        {"creature", 480, nullptr, 121, 140}, {"dragon", 0, nullptr, 75, 80},  {"dark_boss", 300, nullptr, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const RecordPtr record = findRecord(map, c.kind);
        ASSERT_TRUE(record);
        EXPECT_NEAR(record->range, c.range, 1e-9);
        if (c.projectile) {
            // Pointer equality: the record from the effects map is used itself, not a rebuilt one.
            // A range doesn't imply a projectile, as creature and dark_boss show.
            EXPECT_EQ(record->attackAnimation, findRecord(effects, c.projectile));
        } else {
            EXPECT_FALSE(record->attackAnimation);
        }
        // The frames are packed as 20 by 20, so these figures match the untrimmed size given to
        // the first frame, not the packed one.
        EXPECT_EQ(record->w, c.w);
        EXPECT_EQ(record->h, c.h);
    }
    const RecordPtr dragon = findRecord(map, "dragon");
    EXPECT_EQ(dragon->hitFrame, 1);
    EXPECT_EQ(dragon->sortPoint, 31);
    EXPECT_EQ(dragon->width, 74);
    EXPECT_EQ(dragon->pBarPos, 82);
    EXPECT_EQ(dragon->speed, 0.03);
    EXPECT_EQ(dragon->movementTime, 800);
    EXPECT_EQ(dragon->rect.size(), 1u);
    const RecordPtr boss = findRecord(map, "dark_boss");
    EXPECT_EQ(boss->hitFrame, 18);
    EXPECT_EQ(boss->movementTime, 3000);
    EXPECT_EQ(boss->sortPoint, 21);
}

TEST_F(EnemyAnimationsTest, DarkBossKeepsItsStoredOrder) {
    const AnimationMapPtr map = buildEnemies();
    const RecordPtr boss = findRecord(map, "dark_boss");
    ASSERT_TRUE(boss);
    EXPECT_EQ(boss->imageSheet->frame(1)->name, "dark_boss_75"); // stored first, sorts last
    const auto* movement = sequence(boss, "movement");
    ASSERT_TRUE(movement);
    EXPECT_EQ(movement->frames.size(), 36u);
    EXPECT_EQ(movement->time, 3000);
    EXPECT_EQ(movement->loopCount, 0);
    EXPECT_EQ(frameName(*sequence(boss, "freeze"), boss, 0), "dark_boss_01"); // stored 75th
    for (const auto& s : boss->sequenceData) EXPECT_FALSE(s.sheet) << s.name;
    // The description itself must keep the stored order too, not only the sheet made from it.
    EXPECT_EQ(sheetDescription("animation_dark_boss")->spriteInfo.frames.front().name, "dark_boss_75");
}

TEST_F(EnemyAnimationsTest, MissingProjectileRecordStillHasAPicture) {
    const auto empty = std::make_shared<const AnimationMap>();
    // buildKind is called directly, so no clock is needed. The effects map is empty here and null
    // below, and both cases must still give a projectile record.
    const RecordPtr devil = enemyAnimations::buildKind(*findEnemyKind("devil"), empty);
    ASSERT_TRUE(devil->attackAnimation);
    EXPECT_TRUE(devil->attackAnimation->imageSheet);
    EXPECT_EQ(devil->attackAnimation->sequenceData.at(0).name, "fireball");
    EXPECT_EQ(errors.size(), 1u);
    const RecordPtr worm = enemyAnimations::buildKind(*findEnemyKind("worm"), nullptr);
    ASSERT_TRUE(worm->attackAnimation);
}

TEST_F(EnemyAnimationsTest, PackagingFaultsGiveAnErrorAndAPlaceholder) {
    // make damages the freshly written folder, kind is the record expected to suffer, and module
    // is the text the logged errors must contain.
    struct Fault {
        const char* what;
        std::function<void()> make;
        const char* kind;
        const char* module;
    };
    const Fault faults[] = {
        {"missing description", [&] { fs::remove(folder / "animation_knight.json"); }, "knight", "animation_knight"},
        {"missing picture", [&] { fs::remove(folder / "animation_runner.png"); }, "runner", "animation_runner"},
        {"too few frames", [&] { writeSheet("animation_dragon", numbered("dragon_bare_attack_", 1, 20)); }, "dragon",
         "animation_dragon"},
        {"tinted sheet too short",
         [&] { writeSheet("animation_creature_ice", numbered("creature_ice_attack_", 1, 15)); }, "creature",
         "animation_creature_ice"},
        {"dark boss too short", [&] { writeSheet("animation_dark_boss", numbered("dark_boss_", 1, 74)); }, "dark_boss",
         "animation_dark_boss"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.what);
        // The order matters: descriptions and images kept from the round before would hide the
        // damage, writeAll repairs what that round broke, and errors is emptied last so that only
        // those from the build are checked.
        forgetSheetDescriptions();
        gameAssets()->clearImages();
        writeAll();
        fault.make();
        errors.clear();
        const AnimationMapPtr map = buildEnemies();
        ASSERT_TRUE(map);
        EXPECT_FALSE(errors.empty());
        for (const auto& e : errors) EXPECT_NE(e.find(fault.module), std::string::npos) << e;
        const RecordPtr record = findRecord(map, fault.kind);
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->placeholder);
        // Every frame a sequence addresses exists on its sheet.
        for (const auto& s : record->sequenceData) {
            const auto& sheet = s.sheet ? s.sheet : record->imageSheet;
            // A run with start 1 and count 4 ends at 1 + 4 - 1 = 4. An explicit list need not be
            // ascending, so its maximum is taken.
            const std::size_t last = s.frames.empty() ? s.start + s.count - 1 : *std::max_element(s.frames.begin(), s.frames.end());
            EXPECT_LE(last, sheet->frameCount()) << s.name;
        }
        EXPECT_GT(record->w, 0);
        EXPECT_GT(record->h, 0);
        for (const auto& [key, other] : *map) {
            // A fault must stay with its own kind; the other eight records come out complete.
            if (key != fault.kind) {
                EXPECT_FALSE(other->placeholder) << key;
            }
        }
    }
}

} // namespace
} // namespace velmar::testing
