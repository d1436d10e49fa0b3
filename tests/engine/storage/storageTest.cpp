/*
 * Checks the boxes of a storage Database: value types, saving, restore points, damaged files and
 * grouped writes. Tests of persistence write in an inner block, let the Database go, and open the
 * same file again, so what they read then has to come from disk. Storing and clearing change a box
 * in memory until save, whereas destroying it and setting or deleting a restore point reach the
 * disk without one. Error counts are checked too, since failures are reported through return
 * values and the log.
 */
#include "tests/engine/storage/storageFixture.hpp"

#include <fstream>
#include <iterator>

using engine::storage::Box;
using engine::storage::Database;
using engine::storage::Key;
using engine::storage::Value;

namespace {

std::string readAll(const std::filesystem::path& file) {
    // Binary mode keeps each byte as it is, which the comparisons of damaged files depend on.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace

TEST(StorageKey, NumberKeysAreTheirShortestText) {
    // Whole numbers get no decimal point, minus zero loses its sign, and 1e20 takes the exponent
    // form because that is shorter than its 21 digits.
    const std::vector<std::pair<Key, std::string>> cases = {
        {Key(3), "3"}, {Key(2.5), "2.5"}, {Key(-0.0), "0"}, {Key(1700000000LL), "1700000000"},
        {Key(0.1), "0.1"}, {Key(1e20), "1e+20"}, {Key(-7), "-7"}, {Key("3"), "3"}, {Key(std::string("name")), "name"},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(key.text(), text);
    // A number and its text are the same key, so a box cannot tell 3 from "3".
    EXPECT_EQ(Key(3), Key("3"));
}

TEST_F(StorageTest, ValuesKeepTheirTypeAcrossARestart) {
    // The pairs are ones a careless round trip would change: the text "12" must not return as a
    // number, true not as 1, and an empty text not as a missing value. The quotes and SQL in one
    // pair must be stored as plain data.
    const std::vector<std::pair<Key, Value>> cases = {
        {"whole", 42.0},         {"fraction", -2.25},    {"text", std::string("Ala ma kota")},
        {"empty", std::string()}, {"numeric text", std::string("12")}, {"yes", true},
        {"no", false},           {7, std::string("seven")}, {2.5, 1.0},
        {"quote'\"; DROP TABLE items;--", std::string("'); DELETE FROM items;--")},
        {"zero", 0.0},           {"big", 1.0e300},       {"unicode", std::string("Żółw ąę")},
    };
    {
        auto db = Database::open(file);
        auto box = db->box("options");
        for (const auto& [key, value] : cases) box->store(key, value);
        ASSERT_TRUE(box->save());
    }
    auto db = Database::open(file);
    auto box = db->box("options");
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE(key.text());
        const auto got = box->retrieve(key);
        ASSERT_TRUE(got.has_value());
        // Comparing the variants would also catch a changed type; checking the index first makes a
        // failure say whether the type or the value differs.
        EXPECT_EQ(got->index(), value.index());
        EXPECT_EQ(*got, value);
    }
    EXPECT_EQ(box->items().size(), cases.size());
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(StorageTest, OnlySavedChangesSurviveARestart) {
    {
        auto db = Database::open(file);
        auto box = db->box("statistics");
        box->store("saved", 1.0);
        ASSERT_TRUE(box->save());
        // Neither change after the save may last: the reopened box reads 1 for "saved", not 5, and
        // closing the database does not save on its own.
        box->store("unsaved", 2.0);
        box->store("saved", 5.0);
        db->box("other")->store("never", true);
    }
    auto db = Database::open(file);
    auto box = db->box("statistics");
    EXPECT_EQ(box->retrieve("saved"), Value(1.0));
    EXPECT_FALSE(box->retrieve("unsaved").has_value());
    EXPECT_TRUE(db->box("other")->items().empty());
}

TEST_F(StorageTest, BoxesAreSharedAndSeparate) {
    auto db = Database::open(file);
    auto a = db->box("saveGame1");
    // Asking for a name twice gives the same object, so all holders of a box see each other's
    // unsaved changes.
    EXPECT_EQ(a, db->box("saveGame1"));
    a->store("level", 5.0);
    auto b = db->box("saveGame2");
    EXPECT_FALSE(b->retrieve("level").has_value());
    b->store("level", 9.0);
    ASSERT_TRUE(a->save());
    ASSERT_TRUE(b->save());
    // The first database is still open here, so a save must be visible to a second handle without
    // closing the first.
    auto reopened = Database::open(file);
    EXPECT_EQ(reopened->box("saveGame1")->retrieve("level"), Value(5.0));
    EXPECT_EQ(reopened->box("saveGame2")->retrieve("level"), Value(9.0));
}

TEST_F(StorageTest, StoreIfNewAndStoreIfHigher) {
    auto db = Database::openInMemory();
    auto box = db->box("scores");
    EXPECT_TRUE(box->storeIfNew("a", 1.0));
    EXPECT_FALSE(box->storeIfNew("a", 2.0));
    EXPECT_EQ(box->retrieve("a"), Value(1.0));

    // Only a strictly higher number replaces a number: 3 offered against 3 is refused, -0.5 beats
    // -1. A missing key takes whatever is offered, and a stored text is left alone.
    struct Case {
        std::optional<Value> before;
        double offered;
        bool stores;
        Value after;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 3.0, true, 3.0},
        {Value(2.0), 3.0, true, 3.0},
        {Value(3.0), 3.0, false, 3.0},
        {Value(4.0), 3.0, false, 4.0},
        {Value(-1.0), -0.5, true, -0.5},
        {Value(std::string("high")), 3.0, false, std::string("high")},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // Each case has its own key, so no case sees what an earlier one stored.
        const Key key(static_cast<int>(i));
        if (cases[i].before) box->store(key, *cases[i].before);
        EXPECT_EQ(box->storeIfHigher(key, cases[i].offered), cases[i].stores);
        EXPECT_EQ(box->retrieve(key), cases[i].after);
    }
}

TEST_F(StorageTest, IncrementCountsFromZeroAndReturnsTheNewValue) {
    auto db = Database::openInMemory();
    auto box = db->box("statistics");
    EXPECT_EQ(box->increment("missing"), 1.0);
    EXPECT_EQ(box->increment("missing", 4), 5.0);
    EXPECT_EQ(box->increment("down", -2), -2.0);
    box->store("flag", true);
    // A value that is no number counts as zero, so true plus 3 gives 3 and not 4, and the key
    // holds a number from then on.
    EXPECT_EQ(box->increment("flag", 3), 3.0);
    EXPECT_EQ(box->retrieve("missing"), Value(5.0));
    EXPECT_EQ(box->retrieve("flag"), Value(3.0));
}

TEST_F(StorageTest, ItemsListNumberKeysAsTextsInKeyOrder) {
    {
        auto db = Database::open(file);
        auto box = db->box("scores");
        // The later number is stored first, so the expected list cannot come from insertion order.
        box->store(1700000002LL, 300.0);
        box->store(1700000001LL, 100.0);
        box->store("name", std::string("x"));
        ASSERT_TRUE(box->save());
    }
    const auto items = Database::open(file)->box("scores")->items();
    const std::vector<std::pair<std::string, Value>> expected = {
        {"1700000001", 100.0}, {"1700000002", 300.0}, {"name", std::string("x")}};
    EXPECT_EQ(items, expected);
}

TEST_F(StorageTest, ClearEmptiesTheBoxOnlyOnceSaved) {
    {
        auto db = Database::open(file);
        auto box = db->box("statistics");
        box->store("kills", 3.0);
        ASSERT_TRUE(box->save());
        // This clear is not saved, so the next block must still find 3 kills; only the second
        // clear, followed by a save, empties the box on disk.
        box->clear();
        EXPECT_TRUE(box->items().empty());
    }
    {
        auto db = Database::open(file);
        auto box = db->box("statistics");
        EXPECT_EQ(box->retrieve("kills"), Value(3.0));
        box->clear();
        ASSERT_TRUE(box->save());
    }
    EXPECT_TRUE(Database::open(file)->box("statistics")->items().empty());
}

TEST_F(StorageTest, DestroyDeletesOnDiskAtOnceAndKeepsRestorePoints) {
    {
        auto db = Database::open(file);
        auto slot = db->box("saveGame3");
        slot->store("level", 12.0);
        ASSERT_TRUE(slot->save());
        ASSERT_TRUE(slot->setRestorePoint(3));
        db->box("saveGame4")->store("level", 20.0);
        ASSERT_TRUE(db->box("saveGame4")->save());
        // No save follows, yet the reopened slot is empty. The neighbouring box and restore point
        // 3 must survive, so the deletion has to be limited to this box's own pairs.
        ASSERT_TRUE(slot->destroy());
        EXPECT_TRUE(slot->items().empty());
    }
    auto db = Database::open(file);
    auto slot = db->box("saveGame3");
    EXPECT_TRUE(slot->items().empty());
    EXPECT_EQ(db->box("saveGame4")->retrieve("level"), Value(20.0));
    ASSERT_TRUE(slot->restore(3));
    EXPECT_EQ(slot->retrieve("level"), Value(12.0));
}

TEST_F(StorageTest, RestorePointsSurviveClearAndRestartWithoutASave) {
    {
        auto db = Database::open(file);
        auto stats = db->box("statistics");
        stats->store("monstersKilled", 10.0);
        stats->store("gameFinished", false);
        // The point takes the box as it stands in memory, unsaved changes included: point 1 holds
        // 10 kills and point 2 holds 25.
        ASSERT_TRUE(stats->setRestorePoint(1));
        stats->store("monstersKilled", 25.0);
        ASSERT_TRUE(stats->setRestorePoint(2));
        stats->clear();
        EXPECT_TRUE(stats->hasRestorePoint(1));
        // The box itself is never saved.
    }
    auto db = Database::open(file);
    auto stats = db->box("statistics");
    EXPECT_TRUE(stats->items().empty());
    stats->store("monstersKilled", 99.0);
    stats->store("onlyNow", 1.0);
    // Restoring replaces the contents instead of merging: 99 goes back to 10 and "onlyNow"
    // disappears.
    ASSERT_TRUE(stats->restore(1));
    const std::vector<std::pair<std::string, Value>> atOne = {{"gameFinished", false}, {"monstersKilled", 10.0}};
    EXPECT_EQ(stats->items(), atOne);
    ASSERT_TRUE(stats->restore(2));
    EXPECT_EQ(stats->retrieve("monstersKilled"), Value(25.0));
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(StorageTest, RestorePointsAreReplacedDeletedAndKeptPerBox) {
    auto db = Database::open(file);
    auto stats = db->box("statistics");
    stats->store("a", 1.0);
    stats->store("b", 1.0);
    ASSERT_TRUE(stats->setRestorePoint(4));
    // Clearing drops "b" before the point is set again. If setting only added or overwrote pairs,
    // "b" would come back from the first version.
    stats->clear();
    stats->store("a", 2.0);
    ASSERT_TRUE(stats->setRestorePoint(4)); // a renewed point holds only the new pairs
    stats->clear();
    ASSERT_TRUE(stats->restore(4));
    const std::vector<std::pair<std::string, Value>> renewed = {{"a", 2.0}};
    EXPECT_EQ(stats->items(), renewed);

    EXPECT_FALSE(db->box("other")->hasRestorePoint(4));
    ASSERT_TRUE(stats->deleteRestorePoint(4));
    EXPECT_FALSE(stats->hasRestorePoint(4));
    EXPECT_TRUE(stats->deleteRestorePoint(4)); // deleting a missing point is no failure
    EXPECT_FALSE(Database::open(file)->box("statistics")->hasRestorePoint(4));
}

TEST_F(StorageTest, RestoringAMissingPointLeavesTheBoxAndLogsAnError) {
    auto db = Database::open(file);
    auto stats = db->box("statistics");
    stats->store("kept", 7.0);
    EXPECT_FALSE(stats->restore(5));
    // The restore has to find the point before it touches the box, or this pair would be lost.
    EXPECT_EQ(stats->retrieve("kept"), Value(7.0));
    ASSERT_EQ(errorCount(), 1);
    EXPECT_NE(lines.back().text.find("Restore point 5"), std::string::npos);
}

TEST_F(StorageTest, AnEmptyRestorePointExistsAndRestoresEmpty) {
    auto db = Database::open(file);
    auto stats = db->box("statistics");
    // The box is empty, so the point has no pairs. Its existence must be recorded separately, as
    // looking for stored pairs would report it missing.
    ASSERT_TRUE(stats->setRestorePoint(6));
    stats->store("x", 1.0);
    EXPECT_TRUE(stats->hasRestorePoint(6));
    ASSERT_TRUE(stats->restore(6));
    EXPECT_TRUE(stats->items().empty());
}

TEST_F(StorageTest, ADamagedFileIsSetAsideAndAFreshOneStarts) {
    // The last sample starts with the real 16-byte SQLite header, so checking the header alone
    // would accept it. Its zero byte is added as a separate string because a literal converted to
    // std::string ends at the first zero.
    const std::vector<std::string> damages = {
        std::string("this is not a database at all, just garbage bytes \x01\x02\x03"),
        std::string(4096, '\xff'),
        "SQLite format 3" + std::string(1, '\0') + std::string(5000, 'x'),
    };
    int n = 0;
    for (const auto& garbage : damages) {
        SCOPED_TRACE(n);
        // Counting up before the open makes n the expected suffix. Files set aside in earlier
        // rounds stay in the folder, so the second round must pick damaged-2 and not overwrite
        // damaged-1.
        ++n;
        writeAll(file, garbage);
        lines.clear();
        auto db = Database::open(file);
        ASSERT_TRUE(db->setAside().has_value());
        EXPECT_EQ(db->setAside()->filename().string(), "boxes.db.damaged-" + std::to_string(n));
        EXPECT_EQ(readAll(*db->setAside()), garbage); // kept as it was
        EXPECT_FALSE(db->isInMemory());
        EXPECT_EQ(errorCount(), 1);
        EXPECT_NE(lines.at(0).text.find(db->setAside()->string()), std::string::npos);

        auto box = db->box("options");
        EXPECT_TRUE(box->items().empty());
        box->store("music", true);
        ASSERT_TRUE(box->save());
        // The database is let go before the file is opened again, even though box is still held.
        db.reset();
        auto again = Database::open(file);
        EXPECT_FALSE(again->setAside().has_value());
        EXPECT_EQ(again->box("options")->retrieve("music"), Value(true));
        again.reset();
        std::filesystem::remove(file);
        // SQLite may keep a write-ahead log and its index beside the file. Left behind, they could
        // be applied to the next sample; removing one that does not exist is no error.
        std::filesystem::remove(folder / "boxes.db-wal");
        std::filesystem::remove(folder / "boxes.db-shm");
    }
}

TEST_F(StorageTest, ADamagedPageInsideAValidFileIsCaught) {
    {
        auto db = Database::open(file);
        auto box = db->box("scores");
        // 2000 texts of 40 characters come to 80000 bytes, well above the size the overwritten
        // stretch needs.
        for (int i = 0; i < 2000; ++i) box->store(i, std::string(40, 'a' + i % 26));
        ASSERT_TRUE(box->save());
    }
    // Overwrite a stretch in the middle of the file, past the header page.
    std::string bytes = readAll(file);
    ASSERT_GT(bytes.size(), 40000u);
    for (std::size_t i = 20000; i < 36000; ++i) bytes[i] = static_cast<char>(i * 7);
    writeAll(file, bytes);
    // The header is intact, so opening must examine the pages themselves to notice the damage. The
    // whole file is then set aside, not just the bad part.
    auto db = Database::open(file);
    EXPECT_TRUE(db->setAside().has_value());
    EXPECT_GE(errorCount(), 1);
    EXPECT_TRUE(db->box("scores")->items().empty());
}

TEST_F(StorageTest, AFileThatCannotBeMadeFallsBackToMemoryAndMovesNothing) {
    const auto blocker = folder / "plain-file";
    writeAll(blocker, "x");
    std::filesystem::create_directories(folder / "a-folder.db");
    // The two paths fail for different reasons: the first needs a folder below a plain file, the
    // second names an existing folder. Neither is a damaged database, so nothing may be renamed.
    for (const auto& path : {blocker / "sub" / "boxes.db", folder / "a-folder.db"}) {
        SCOPED_TRACE(path.string());
        lines.clear();
        auto db = Database::open(path);
        EXPECT_TRUE(db->isInMemory());
        EXPECT_FALSE(db->setAside().has_value());
        EXPECT_EQ(errorCount(), 1);
        auto box = db->box("options");
        box->store("a", 1.0);
        // Saves and restore points still succeed in memory, so callers need no special path for
        // this state.
        EXPECT_TRUE(box->save());
        EXPECT_TRUE(box->setRestorePoint(1));
    }
    EXPECT_EQ(readAll(blocker), "x");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a-folder.db"));
}

TEST_F(StorageTest, ABoxOutlivingItsDatabaseFailsToSaveWithAnError) {
    std::shared_ptr<Box> box;
    {
        auto db = Database::openInMemory();
        // The box is shared and outlives its database. Its pairs stay usable in memory, but
        // whatever needs the database must return false instead of reaching for it.
        box = db->box("options");
    }
    box->store("a", 1.0);
    EXPECT_EQ(box->retrieve("a"), Value(1.0));
    EXPECT_FALSE(box->save());
    EXPECT_FALSE(box->setRestorePoint(1));
    EXPECT_FALSE(box->restore(1));
    EXPECT_GE(errorCount(), 2);
}

TEST_F(StorageTest, WritesMadeTogetherLandTogetherOrNotAtAll) {
    {
        auto db = Database::open(file);
        auto slot = db->box("saveGame2");
        auto stats = db->box("statistics");
        slot->store("level", 5.0);
        stats->store("arrowsUsed", 50.0);
        // This group succeeds and sets the state the failing ones must leave on disk: level 5 and,
        // in point 2, 50 arrows.
        ASSERT_TRUE(db->writeTogether([&] { return slot->save() && stats->setRestorePoint(2); }));
        slot->store("level", 6.0);
        stats->store("arrowsUsed", 60.0);
        // A step that fails undoes the steps before it, nested calls included.
        EXPECT_FALSE(db->writeTogether([&] {
            slot->save();
            // The point is set successfully and the "&& false" then fails the inner call, so there
            // is real work to undo on both levels.
            return db->writeTogether([&] { return stats->setRestorePoint(2) && false; });
        }));
        EXPECT_FALSE(db->writeTogether([&] {
            db->writeTogether([] { return false; }); // an inner failure fails the whole
            // This returns true when the save works, so the whole can only fail because the inner
            // failure was remembered.
            return slot->save();
        }));
    }
    // Each failed outer call logs one error; the nested calls add none of their own.
    EXPECT_EQ(errorCount(), 2);
    auto db = Database::open(file);
    EXPECT_EQ(db->box("saveGame2")->retrieve("level"), Value(5.0));
    auto stats = db->box("statistics");
    ASSERT_TRUE(stats->restore(2));
    EXPECT_EQ(stats->retrieve("arrowsUsed"), Value(50.0));
}
