/*
 * Checks the save slots and the score history through the storage layer, mostly by saving, calling
 * restart(), loading and comparing. The record builder and the two comparison helpers serve the
 * slot tests, and the fixture supplies the storage, the restart and the captured log lines.
 * Several tests also open a slot's box directly, either to see exactly what was stored or to plant
 * damaged values that save() itself would not write. The score history tests do the same with the
 * "scores" box, whose keys are times in seconds.
 */
#include "game/foundation/saveGame.hpp"
#include "game/foundation/scores.hpp"

#include "tests/foundation/persistenceFixture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::storage::Value;
using velmar::Stats;
namespace saveGame = velmar::saveGame;
namespace scores = velmar::scores;

class SaveGameTest : public velmar::testing::PersistenceTest {};

// A record with a different value in every one of the 22 keys.
Stats distinctRecord() {
    Stats r;
    r.date = "26-12-2025 10:11:12";
    r.lifes = 7;
    r.level = 23;
    r.score = 123456;
    r.money = 789;
    r.magic.fire.level = 3;
    r.magic.ice.level = 4;
    r.magic.lightning.level = 5;
    r.magic.poison.level = 6;
    r.magic.ap.level = 2;
    r.magic.mana.level = 8;
    r.magic.mana.value = 450;
    // The fractional values here and in wallHp are exact in binary, so the comparisons after a
    // round trip can use plain equality with no tolerance.
    r.magic.mana.current = 312.5;
    r.magic.powerSpell = 100;
    r.archer.strength.level = 9;
    r.archer.defence.level = 4;
    r.archer.speed.level = 6;
    r.archer.autofire.level = 3;
    r.archer.addarcher.level = 5;
    r.wallHp = 2412.5;
    r.powerSpellTimer = 73421;
    r.session = 1766743200;
    return r;
}

// Compares field by field with EXPECT, so one run names each field that differs. A field added to
// the saved record needs a line here too, or the round trip tests will not notice its loss.
void expectSameRecord(const Stats& a, const Stats& b) {
    EXPECT_EQ(a.date, b.date);
    EXPECT_EQ(a.lifes, b.lifes);
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.money, b.money);
    EXPECT_EQ(a.magic.fire.level, b.magic.fire.level);
    EXPECT_EQ(a.magic.ice.level, b.magic.ice.level);
    EXPECT_EQ(a.magic.lightning.level, b.magic.lightning.level);
    EXPECT_EQ(a.magic.poison.level, b.magic.poison.level);
    EXPECT_EQ(a.magic.ap.level, b.magic.ap.level);
    EXPECT_EQ(a.magic.mana.level, b.magic.mana.level);
    EXPECT_EQ(a.magic.mana.value, b.magic.mana.value);
    EXPECT_EQ(a.magic.mana.current, b.magic.mana.current);
    EXPECT_EQ(a.magic.powerSpell, b.magic.powerSpell);
    EXPECT_EQ(a.archer.strength.level, b.archer.strength.level);
    EXPECT_EQ(a.archer.defence.level, b.archer.defence.level);
    EXPECT_EQ(a.archer.speed.level, b.archer.speed.level);
    EXPECT_EQ(a.archer.autofire.level, b.archer.autofire.level);
    EXPECT_EQ(a.archer.addarcher.level, b.archer.addarcher.level);
    EXPECT_EQ(a.wallHp, b.wallHp);
    EXPECT_EQ(a.powerSpellTimer, b.powerSpellTimer);
    EXPECT_EQ(a.session, b.session);
}

// Samples fields from each part of the record instead of checking all of them. The date must hold
// no value at all, which is not the same as the empty string that a record saved without a date
// loads with.
void expectEmptySlot(const Stats& r) {
    EXPECT_EQ(r.level, 0);
    EXPECT_EQ(r.lifes, 0);
    EXPECT_EQ(r.score, 0);
    EXPECT_EQ(r.magic.ap.level, 0);
    EXPECT_EQ(r.archer.strength.level, 0);
    EXPECT_EQ(r.session, 0);
    EXPECT_EQ(r.powerSpellTimer, 0);
    EXPECT_FALSE(r.date);
}

TEST_F(SaveGameTest, EveryKeyRoundTripsThroughTheFileInTableOrder) {
    const Stats record = distinctRecord();
    ASSERT_TRUE(saveGame::save(4, record));
    restart();
    expectSameRecord(saveGame::load(4), record);

    // The box holds exactly the 22 keys, with the values the flat form gives.
    const auto items = velmar::openBox("saveGame4")->items();
    // The exact count catches extra keys, which the loop below could not see because it only looks
    // up the keys it already knows.
    EXPECT_EQ(items.size(), 22u);
    const auto flat = velmar::saveSlotValues(record);
    // This has to stop the test on a mismatch, because the loop uses the size of the flat form to
    // index the key table.
    ASSERT_EQ(flat.size(), 22u);
    for (std::size_t i = 0; i < flat.size(); ++i) {
        EXPECT_EQ(flat[i].first, velmar::saveSlotKeys()[i]);
        EXPECT_EQ(velmar::openBox("saveGame4")->retrieve(std::string(flat[i].first)), flat[i].second)
            << flat[i].first;
    }
}

TEST_F(SaveGameTest, ThePowerSpellTimerStatesRoundTrip) {
    // Each pass overwrites slot 2, so a value left behind would show: after 5.0 has been stored,
    // the second pass must load 0.0.
    for (const double timer : {5.0, 0.0, 119995.0}) {
        Stats record = distinctRecord();
        record.powerSpellTimer = timer;
        ASSERT_TRUE(saveGame::save(2, record));
        restart();
        EXPECT_EQ(saveGame::load(2).powerSpellTimer, timer);
    }
}

TEST_F(SaveGameTest, ARecordWithoutTheSaveFieldsStoresZerosAndAnEmptyDate) {
    // The unset fields must come back as real values: the text as an empty string and the numbers
    // as 0. The fields that makeStats() does fill are checked as well, so the defaults cannot have
    // replaced the whole record.
    Stats record = velmar::makeStats(); // no date, session, powerSpellTimer or powerSpell
    ASSERT_TRUE(saveGame::save(3, record));
    const Stats loaded = saveGame::load(3);
    EXPECT_EQ(loaded.date, "");
    EXPECT_EQ(loaded.session, 0);
    EXPECT_EQ(loaded.powerSpellTimer, 0);
    EXPECT_EQ(loaded.magic.powerSpell, 0);
    EXPECT_EQ(loaded.level, record.level);
    EXPECT_EQ(loaded.magic.ap.level, record.magic.ap.level);
}

TEST_F(SaveGameTest, AnUnusedSlotLoadsAsZerosAndIsStoredAsZerosFromThenOn) {
    // Loading has a side effect here: it writes the zeros for the unused slot, and the box
    // examined after the restart was filled by this call alone.
    expectEmptySlot(saveGame::load(5));
    restart();
    const auto items = velmar::openBox("saveGame5")->items();
    ASSERT_EQ(items.size(), 22u);
    // Even the date is stored as the number 0 and not as text, so the load that follows must take
    // a numeric zero date as an empty slot and not as damage.
    for (const auto& [key, value] : items) EXPECT_EQ(value, Value(0.0)) << key;
    expectEmptySlot(saveGame::load(5));
}

TEST_F(SaveGameTest, ResetDestroysOnlyTheSlotsOfThatSession) {
    Stats mine = distinctRecord();
    mine.session = 1000;
    Stats other = distinctRecord();
    other.session = 2000;
    other.level = 40;
    saveGame::save(1, mine);
    saveGame::save(2, other);
    saveGame::save(3, mine);
    saveGame::load(6); // unused: session 0

    // The result is the number of slots destroyed: slots 1 and 3 carry session 1000, slot 2
    // carries 2000 and slot 6 carries 0, which gives 2.
    EXPECT_EQ(saveGame::reset(1000), 2);
    restart();
    // Look into the box before any load of slot 6, since loading would write the zeros again and
    // hide a slot that had been destroyed by mistake.
    EXPECT_EQ(velmar::openBox("saveGame6")->items().size(), 22u) << "the unused slot was left alone";
    expectEmptySlot(saveGame::load(1));
    expectEmptySlot(saveGame::load(3));
    EXPECT_EQ(saveGame::load(2).level, 40);
    EXPECT_EQ(saveGame::load(2).session, 2000);
}

TEST_F(SaveGameTest, ADamagedSlotReadsAsZerosWithAnErrorAndTheOthersStayWhole) {
    const Stats record = distinctRecord();
    for (int slot = 1; slot <= 3; ++slot) saveGame::save(slot, record);
    struct Damage {
        std::string key;
        Value value;
    };
    // The cases are text and a boolean where a number belongs, a boolean where text belongs, and a
    // number of the right type but far too large for a level. One bad field makes the whole slot
    // read as zeros.
    for (const Damage& d : {Damage{"level", Value(std::string("twenty"))}, Damage{"lifes", Value(true)},
                            Damage{"date", Value(false)}, Damage{"fire", Value(1.0e12)}}) {
        const auto box = velmar::openBox("saveGame2");
        box->store(d.key, d.value);
        box->save();
        restart();
        // Cleared after the restart, so the error looked for below can only come from the load
        // that follows.
        lines.clear();
        expectEmptySlot(saveGame::load(2));
        EXPECT_TRUE(loggedError("Save slot 2 is damaged")) << d.key;
        EXPECT_EQ(velmar::openBox("saveGame2")->retrieve(d.key), d.value) << "left as it is on disk";
        expectSameRecord(saveGame::load(1), record);
        expectSameRecord(saveGame::load(3), record);
        saveGame::save(2, record); // mend it for the next case
    }
}

TEST_F(SaveGameTest, SlotNumbersOutsideOneToSixAreRefused) {
    // 0 and 7 are the nearest numbers outside the range on either side, and -1 covers negative
    // input.
    for (const int slot : {0, 7, -1}) {
        lines.clear();
        EXPECT_FALSE(saveGame::save(slot, distinctRecord()));
        expectEmptySlot(saveGame::load(slot));
        EXPECT_TRUE(loggedError("No save slot")) << slot;
    }
    // A refused save must not leave a box behind under the name that the number would have formed.
    EXPECT_FALSE(velmar::openBox("saveGame7")->retrieve("level"));
}

TEST_F(SaveGameTest, AFailedWriteIsReportedAndTheSlotKeepsItsOldContents) {
    const Stats before = distinctRecord();
    ASSERT_TRUE(saveGame::save(2, before));
    Stats after = before;
    after.level = 60;
    {
        // The lock lives only in this block, so it is released before the restart and the final
        // load. If it were not held, the save could succeed and the test would show nothing about
        // failed writes.
        const velmar::testing::WriteLock lock(file);
        ASSERT_TRUE(lock.locked());
        EXPECT_FALSE(saveGame::save(2, after));
    }
    EXPECT_TRUE(loggedError("Could not write save slot 2"));
    restart();
    EXPECT_EQ(saveGame::load(2).level, before.level);
}

// ---- the score history ----

TEST_F(SaveGameTest, ScoreHistoryKeepsOneEntryPerSecondInTimeOrderAcrossRestarts) {
    ASSERT_TRUE(scores::save(500, 1766743300));
    // Saved second but with the earlier time, so it must come first when loaded: the order follows
    // the time and not the order of saving.
    ASSERT_TRUE(scores::save(900, 1766743200));
    ASSERT_TRUE(scores::save(1200, 1766743300)); // same second: the later score stays
    restart();
    const auto entries = scores::load();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].time, 1766743200);
    EXPECT_EQ(entries[0].score, 900);
    EXPECT_EQ(entries[1].time, 1766743300);
    EXPECT_EQ(entries[1].score, 1200);
}

TEST_F(SaveGameTest, ScoreHistorySkipsDamagedEntries) {
    scores::save(300, 1766743200);
    const auto box = velmar::openBox("scores");
    // One entry has a key that is not a time and the other has a valid time but text for a score.
    // Each is skipped with its own error, which makes the two counted below.
    box->store("yesterday", 10.0);
    box->store(1766743201, std::string("lots"));
    box->save();
    const auto entries = scores::load();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].score, 300);
    EXPECT_EQ(errorCount(), 2);
}

TEST_F(SaveGameTest, ScoreHistorySkipsTimesNoClockCanHold) {
    scores::save(300, 1766743200);
    const auto box = velmar::openBox("scores");
    // These keys parse as numbers but do not fit a signed 64-bit count of seconds, which ends near
    // 9.22e18. Even 1e19, the closest of them, has to be rejected before it is converted.
    for (const char* key : {"1e300", "-1e300", "1e19"}) box->store(key, 10.0);
    box->save();
    const auto entries = scores::load();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].time, 1766743200);
    EXPECT_EQ(errorCount(), 3);
}

TEST_F(SaveGameTest, ScoreSavedNowUsesTheCurrentTime) {
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    ASSERT_TRUE(scores::save(42));
    const auto entries = scores::load();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_GE(entries[0].time, before);
    // The few seconds of slack allow for a slow machine between taking the first time and saving.
    EXPECT_LE(entries[0].time, before + 5);
}

} // namespace
