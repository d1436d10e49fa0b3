/*
 * Keeps named boxes of values in memory and mirrors them to SQLite tables on request. A database
 * loads a box's rows at its first use and hands out the same object afterwards; changes then touch
 * only the box's map until a save replaces its rows. Writes from boxes pass through one
 * transaction routine, which lets several of them commit or roll back as a unit. Opening checks an
 * existing file first and falls back to a database in memory when the file cannot be used. The
 * database owns its boxes, while a box refers back weakly, so a box can outlive its database but
 * can then no longer write.
 */
#include "engine/storage/storage.hpp"

#include "engine/storage/sqlite.hpp"
#include "engine/storage/storageLog.hpp"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <system_error>

namespace engine::storage {

namespace {

// How a value's type is kept in the `type` column.
enum StoredType : int { NumberType = 0, TextType = 1, BooleanType = 2 };

// The value column has no declared type, so SQLite keeps numbers and texts as they were bound.
// Restore points have a table of their own besides their items, so a point taken of an empty box
// still exists although it has no item rows. IF NOT EXISTS lets this run at every opening.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS items(
    box TEXT NOT NULL, key TEXT NOT NULL, type INTEGER NOT NULL, value,
    PRIMARY KEY(box, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS restorePoints(
    box TEXT NOT NULL, number INTEGER NOT NULL,
    PRIMARY KEY(box, number)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS restorePointItems(
    box TEXT NOT NULL, number INTEGER NOT NULL, key TEXT NOT NULL, type INTEGER NOT NULL, value,
    PRIMARY KEY(box, number, key)) WITHOUT ROWID;
)sql";

// Fills two neighbouring parameters, the type and then the value. For a box item the type is
// parameter 3 and the value 4; for a restore point item they are 4 and 5, as the number comes in
// between. SQLite has no boolean storage, so true and false become 1 and 0 and the type tells them
// from numbers.
bool bindValue(sql::Statement& statement, int typeIndex, const Value& value) {
    const int valueIndex = typeIndex + 1;
    if (const auto* number = std::get_if<double>(&value))
        return statement.bind(typeIndex, NumberType) && statement.bind(valueIndex, *number);
    if (const auto* text = std::get_if<std::string>(&value))
        return statement.bind(typeIndex, TextType) && statement.bind(valueIndex, std::string_view(*text));
    return statement.bind(typeIndex, BooleanType) && statement.bind(valueIndex, std::get<bool>(value) ? 1 : 0);
}

// Mirrors bindValue: the type column decides how the column after it is read. A type outside the
// three known ones gives no value, and the caller skips that row.
std::optional<Value> columnValue(const sql::Statement& statement, int typeColumn) {
    const int valueColumn = typeColumn + 1;
    switch (statement.columnInt(typeColumn)) {
    case NumberType: return Value(statement.columnDouble(valueColumn));
    case TextType: return Value(statement.columnText(valueColumn));
    case BooleanType: return Value(statement.columnInt(valueColumn) != 0);
    default: return std::nullopt;
    }
}

// Reads key-type-value rows (key in column 0) into a map; false when a row could not be read.
bool readItems(sql::Statement& statement, std::map<Key, Value>& out) {
    int rc = SQLITE_ROW;
    while ((rc = statement.step()) == SQLITE_ROW) {
        auto value = columnValue(statement, 1);
        if (!value) {
            storageLog.error("Skipping stored value of unknown type under key \"{}\"", statement.columnText(0));
            continue;
        }
        out.insert_or_assign(Key(statement.columnText(0)), std::move(*value));
    }
    // The loop also ends on an error, so only SQLITE_DONE proves that the rows were read to the
    // end. Rows skipped for an unknown type do not make the result false.
    return rc == SQLITE_DONE;
}

std::string pathText(const std::filesystem::path& file) { return file.string(); }

} // namespace

Key::Key(double number) {
    if (number == 0.0) number = 0.0; // "-0" and "0" are one key
    char buffer[64];
    // Whole numbers (epoch seconds, levels) as plain digits; others in their shortest round-trip form.
    const bool whole = std::trunc(number) == number && std::fabs(number) < 9.0e15;
    // Below 9.0e15, which is under 2^53, a double holds every whole number exactly and the cast
    // cannot overflow. The integer form matters for a key such as 100000.0, which becomes "100000"
    // where the shortest floating-point form would be "1e+05". Infinity fails the size test and
    // NaN the equality test, so both take the floating-point branch.
    const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number))
                              : std::to_chars(buffer, buffer + sizeof buffer, number);
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    text_.assign(buffer, result.ptr);
}

// ---------------------------------------------------------------------------------------------
// Database

struct Database::Impl {
    // Declared before the statements because members are destroyed in reverse order, so the
    // statements are finalized before their connection closes.
    sql::Connection db;
    sql::Statement loadItems;
    sql::Statement deleteItems;
    sql::Statement insertItem;
    sql::Statement insertPoint;
    sql::Statement deletePoint;
    sql::Statement deletePointItems;
    sql::Statement insertPointItem;
    sql::Statement findPoint;
    sql::Statement loadPointItems;

    // Opens and checks a file and leaves the database prepared, or fails with why. After a failure,
    // lockedOut tells whether another connection's lock stood in the way (the file may be sound).
    Result<void> openFile(const std::filesystem::path& file, bool create);
    bool lockedOut = false;
    int busyTimeoutMs = DatabaseSettings{}.busyTimeoutMs;

    // Finalizes every statement, then closes the connection.
    void close() {
        // Statements must go first: sqlite3_close_v2 keeps a connection alive while any of its
        // statements remains, and the file would then still be open when it is to be renamed.
        loadItems = {};
        deleteItems = {};
        insertItem = {};
        insertPoint = {};
        deletePoint = {};
        deletePointItems = {};
        insertPointItem = {};
        findPoint = {};
        loadPointItems = {};
        db = {};
    }

    // Prepares the schema and the statements; false when the database cannot serve.
    bool prepare() {
        // The tables must exist before the statements below are prepared, since SQLite resolves
        // table names while preparing.
        if (!db.exec(schema)) return false;
        // No ORDER BY is needed, because the rows go into a map that sorts them by key.
        loadItems = db.prepare("SELECT key, type, value FROM items WHERE box = ?1");
        deleteItems = db.prepare("DELETE FROM items WHERE box = ?1");
        insertItem = db.prepare("INSERT INTO items(box, key, type, value) VALUES(?1, ?2, ?3, ?4)");
        // OR REPLACE allows a point to be set again under the same number, as setRestorePoint
        // removes only the old items and not this row.
        insertPoint = db.prepare("INSERT OR REPLACE INTO restorePoints(box, number) VALUES(?1, ?2)");
        deletePoint = db.prepare("DELETE FROM restorePoints WHERE box = ?1 AND number = ?2");
        deletePointItems = db.prepare("DELETE FROM restorePointItems WHERE box = ?1 AND number = ?2");
        insertPointItem =
            db.prepare("INSERT INTO restorePointItems(box, number, key, type, value) VALUES(?1, ?2, ?3, ?4, ?5)");
        findPoint = db.prepare("SELECT 1 FROM restorePoints WHERE box = ?1 AND number = ?2");
        loadPointItems = db.prepare("SELECT key, type, value FROM restorePointItems WHERE box = ?1 AND number = ?2");
        return loadItems && deleteItems && insertItem && insertPoint && deletePoint && deletePointItems &&
               insertPointItem && findPoint && loadPointItems;
    }

    // Runs `work` in one write transaction; rolls back and answers false when anything fails. Inside
    // another transaction it joins that one: a failure then fails the whole outer transaction.
    bool transaction(const std::function<bool()>& work) {
        if (depth > 0) {
            const bool done = work();
            // The failure is remembered here because the outer work may ignore the false it gets
            // back. There is no savepoint, so a failed inner step cannot be undone alone.
            if (!done) innerFailed = true;
            return done;
        }
        // IMMEDIATE takes the write lock at the start, so waiting for another connection happens
        // before any work runs. If the lock cannot be had, `work` is not called.
        if (!db.exec("BEGIN IMMEDIATE")) return false;
        depth = 1;
        innerFailed = false;
        // The flag is read after `work` has run. If `work` ignores a failed save and returns true,
        // innerFailed still makes the result false and everything is rolled back.
        const bool done = work() && !innerFailed;
        depth = 0;
        if (done && db.exec("COMMIT")) return true;
        // This also follows a failed COMMIT, which can leave the transaction open and would make
        // the next BEGIN fail.
        db.exec("ROLLBACK");
        return false;
    }
    // Is 1 while a transaction runs and 0 otherwise; nested calls do not raise it further.
    int depth = 0;
    bool innerFailed = false;

    // Serves both item tables: with a point its number takes parameter 2 and the later ones shift
    // by one. The inserts are plain, so callers first delete the old rows, or the primary key
    // would reject a key that is already there.
    bool writeItems(sql::Statement& insert, const std::string& box, std::optional<int> point,
                    const std::map<Key, Value>& values) {
        for (const auto& [key, value] : values) {
            // Resets at the end of each pass and on each early return, because SQLite refuses new
            // bindings on a statement that has been stepped and not reset.
            sql::ResetOnExit reset(insert);
            int index = 1;
            if (!insert.bind(index++, std::string_view(box))) return false;
            if (point && !insert.bind(index++, *point)) return false;
            if (!insert.bind(index++, std::string_view(key.text()))) return false;
            if (!bindValue(insert, index, value)) return false;
            if (!insert.run()) return false;
        }
        return true;
    }

    // Needs a statement with the box as parameter 1, the point number, if given, as parameter 2,
    // and no result rows. A DELETE that matches nothing still counts as success.
    bool runForBox(sql::Statement& statement, const std::string& box, std::optional<int> point = std::nullopt) {
        sql::ResetOnExit reset(statement);
        if (!statement.bind(1, std::string_view(box))) return false;
        if (point && !statement.bind(2, *point)) return false;
        return statement.run();
    }
};

namespace {

// Renames the file (and its journal files) to the first free "<name>.damaged-<n>"; none when it could not.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        fs::path target = file;
        target += ".damaged-" + std::to_string(n);
        fs::path targetWal = target;
        targetWal += "-wal";
        // A leftover "-wal" under the new name also rules that name out, since SQLite would take
        // it for the moved database's own log.
        if (fs::exists(target, ec) || fs::exists(targetWal, ec)) continue;
        fs::rename(file, target, ec);
        if (ec) return std::nullopt;
        // SQLite finds these files by the database's name plus the suffix, so they must follow it:
        // the log may hold committed data, and left behind it would lie beside the fresh database.
        // A failure here is logged but the move still counts, as the main file has already gone.
        for (const char* suffix : {"-wal", "-shm"}) {
            fs::path journal = file;
            journal += suffix;
            if (!fs::exists(journal, ec)) continue;
            fs::path journalTarget = target;
            journalTarget += suffix;
            fs::rename(journal, journalTarget, ec);
            if (ec) storageLog.error("Could not move {} aside: {}", pathText(journal), ec.message());
        }
        return target;
    }
    return std::nullopt;
}

} // namespace

Database::Database() : impl_(std::make_unique<Impl>()) {}

Database::~Database() = default;

// Returns an object even when SQLite fails to start. Boxes then still work in memory, while saves
// and restore points answer false.
std::shared_ptr<Database> Database::openInMemory() {
    std::shared_ptr<Database> database(new Database());
    auto opened = sql::Connection::open(":memory:", true);
    if (!opened) {
        storageLog.error("Could not start an in-memory database: {}", opened.error());
        return database;
    }
    database->impl_->db = std::move(*opened);
    if (!database->impl_->prepare()) storageLog.error("Could not start an in-memory database: {}", database->impl_->db.error());
    return database;
}

std::shared_ptr<Database> Database::open(const std::filesystem::path& file, DatabaseSettings settings) {
    namespace fs = std::filesystem;
    std::shared_ptr<Database> database(new Database());
    Impl& impl = *database->impl_;
    impl.busyTimeoutMs = settings.busyTimeoutMs;
    std::error_code ec;
    // An error here is not examined; if the folder is missing, creating the database below fails
    // and leads to the fallback in memory.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    bool ready = false;
    // A folder or other special file under this name is left in place and not renamed.
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        storageLog.error("Database {} is not a file; keeping data in memory for this run", pathText(file));
        return openInMemory();
    }
    if (fs::exists(file, ec)) {
        const auto opened = impl.openFile(file, false);
        ready = opened.ok();
        const std::string& why = opened.error();
        // The lock is tested before damage is assumed, because a sound file that another program
        // is using must not be renamed.
        if (!opened && impl.lockedOut) {
            storageLog.error("Database {} is in use by another program ({}); keeping data in memory for this run",
                         pathText(file), why);
            return openInMemory();
        }
        if (!opened) {
            impl.close(); // the file must be closed before it moves
            database->setAside_ = moveAside(file);
            if (!database->setAside_) {
                storageLog.error("Database {} is damaged or unreadable ({}) and could not be moved aside; "
                             "keeping data in memory for this run", pathText(file), why);
                return openInMemory();
            }
            storageLog.error("Database {} is damaged or unreadable ({}); moved it to {} and started a fresh one",
                         pathText(file), why, pathText(*database->setAside_));
        }
    }
    // Reached without a usable file in two cases: none existed, or the old one has just been moved
    // aside and its name is free.
    if (!ready) {
        const auto created = impl.openFile(file, true);
        if (!created) {
            storageLog.error("Could not create database {} ({}); keeping data in memory for this run", pathText(file),
                             created.error());
            auto memory = openInMemory();
            // The fallback is a separate object, so the path of the moved file is carried over for
            // setAside() to report.
            memory->setAside_ = database->setAside_;
            return memory;
        }
    }
    // Set only on success, which is why the fallbacks above report isInMemory() as true.
    database->file_ = file;
    return database;
}

bool Database::writeTogether(const std::function<bool()>& work) {
    if (!impl_->db) {
        storageLog.error("Could not write boxes together: the database is not open");
        return false;
    }
    // Only the outermost call logs the undoing, since a nested one merely marks the shared
    // transaction as failed. A rollback concerns the rows alone; boxes keep in memory whatever
    // `work` left there.
    const bool outer = impl_->depth == 0;
    const bool done = impl_->transaction(work);
    if (!done && outer) storageLog.error("Writes made together were undone: {}", impl_->db.error());
    return done;
}

std::shared_ptr<Box> Database::box(const std::string& name) {
    if (auto found = boxes_.find(name); found != boxes_.end()) return found->second;
    std::shared_ptr<Box> box(new Box(shared_from_this(), name));
    auto& load = impl_->loadItems;
    if (load) {
        sql::ResetOnExit reset(load);
        if (!load.bind(1, std::string_view(name)) || !readItems(load, box->values_))
            storageLog.error("Could not read box \"{}\": {}", name, impl_->db.error());
    }
    // The map keeps the box alive as long as the database, so unsaved changes persist when a
    // caller drops its pointer and asks for the name again.
    boxes_.emplace(name, box);
    return box;
}

Result<void> Database::Impl::openFile(const std::filesystem::path& file, bool create) {
    // The same Impl may be opened twice, first for a damaged file and then for its replacement, so
    // each attempt starts from an empty state.
    close();
    Impl& impl = *this;
    lockedOut = false;
    auto opened = sql::Connection::open(pathText(file), create);
    if (!opened) return Failure{opened.error()};
    impl.db = std::move(*opened);
    // Set before the first statement, so that the check below already waits for another
    // connection's lock.
    sqlite3_busy_timeout(impl.db.get(), impl.busyTimeoutMs);
    // The connection's last failure, noting whether it was another connection's lock.
    const auto failed = [&] {
        // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives
        // 5, which is SQLITE_BUSY.
        const int code = impl.db.errorCode() & 0xff;
        lockedOut = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        return Failure{impl.db.error()};
    };
    {
        // SQLite reads little or nothing of a file when opening it, so content that is not a
        // database shows up only here. The enclosing block finalizes the check before the journal
        // mode changes.
        auto check = impl.db.prepare("PRAGMA quick_check");
        if (!check) return failed();
        std::string verdict;
        int rc = SQLITE_ROW;
        // A sound file yields the single row "ok"; otherwise each row describes a problem, and
        // they are joined into one reason.
        while ((rc = check.step()) == SQLITE_ROW) {
            if (!verdict.empty()) verdict += "; ";
            verdict += check.columnText(0);
        }
        if (rc != SQLITE_DONE) return failed();
        if (verdict != "ok") return Failure{"integrity check: " + verdict};
    }
    // SQLite may open a write-protected file read-only although writing was requested, so this has
    // to be asked. lockedOut stays false, and open() treats the file like an unreadable one.
    if (sqlite3_db_readonly(impl.db.get(), "main") == 1) return Failure{"the file cannot be written"};
    // With the write-ahead log, FULL syncs the log at each commit, so a finished save survives a
    // power loss.
    if (!impl.db.exec("PRAGMA journal_mode=WAL") || !impl.db.exec("PRAGMA synchronous=FULL") || !impl.prepare())
        return failed();
    return {};
}

// ---------------------------------------------------------------------------------------------
// Box

Box::Box(std::shared_ptr<Database> db, std::string name) : db_(db), name_(std::move(name)) {}

void Box::store(const Key& key, Value value) { values_.insert_or_assign(key, std::move(value)); }

bool Box::storeIfNew(const Key& key, Value value) {
    return values_.try_emplace(key, std::move(value)).second;
}

bool Box::storeIfHigher(const Key& key, double value) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(key, value);
        return true;
    }
    const auto* stored = std::get_if<double>(&found->second);
    // Put as a negated "greater than" so that NaN is refused along with equal and lower numbers.
    // With 5 stored, 5 answers false and 6 replaces it; a stored text or boolean stays as it is.
    if (!stored || !(value > *stored)) return false;
    found->second = value;
    return true;
}

std::optional<Value> Box::retrieve(const Key& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

double Box::increment(const Key& key, double by) {
    // A missing key is created here holding 0.0, the variant's first alternative. A text or
    // boolean also counts as 0 and is overwritten, so adding 2 to "abc" stores 2.
    auto& slot = values_[key];
    const auto* stored = std::get_if<double>(&slot);
    const double next = (stored ? *stored : 0.0) + by;
    slot = next;
    return next;
}

template <typename Steps>
bool Box::writeInTransaction(const std::string& what, Steps&& steps) {
    // Holding the shared pointer keeps the database alive until the transaction has ended.
    const auto db = db_.lock();
    if (!db) {
        storageLog.error("Could not {}: its database is closed", what);
        return false;
    }
    auto& impl = *db->impl_;
    // Within writeTogether this joins the outer transaction, so true then means only that the
    // steps worked; the commit comes later and may still fail.
    const bool done = impl.transaction([&] { return steps(impl); });
    if (!done) storageLog.error("Could not {}: {}", what, impl.db.error());
    return done;
}

bool Box::save() {
    return writeInTransaction(fmt::format("save box \"{}\"", name_), [&](Database::Impl& impl) {
        // Deleting the box's rows first makes keys that are gone from memory disappear from disk
        // as well.
        return impl.runForBox(impl.deleteItems, name_) && impl.writeItems(impl.insertItem, name_, std::nullopt, values_);
    });
}

void Box::clear() { values_.clear(); }

bool Box::destroy() {
    // Memory is emptied before the write and stays empty if that fails. The box remains registered
    // with the database and can be filled again.
    values_.clear();
    return writeInTransaction(fmt::format("destroy box \"{}\"", name_),
                              [&](Database::Impl& impl) { return impl.runForBox(impl.deleteItems, name_); });
}

std::vector<std::pair<std::string, Value>> Box::items() const {
    std::vector<std::pair<std::string, Value>> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.emplace_back(key.text(), value);
    return out;
}

bool Box::setRestorePoint(int number) {
    return writeInTransaction(fmt::format("set restore point {} of box \"{}\"", number, name_),
                              [&](Database::Impl& impl) {
                                  // Old items go first, so setting a number again replaces the
                                  // earlier copy. The new copy comes from memory and includes
                                  // changes not yet saved.
                                  if (!impl.runForBox(impl.deletePointItems, name_, number)) return false;
                                  if (!impl.runForBox(impl.insertPoint, name_, number)) return false;
                                  return impl.writeItems(impl.insertPointItem, name_, number, values_);
                              });
}

bool Box::deleteRestorePoint(int number) {
    return writeInTransaction(fmt::format("delete restore point {} of box \"{}\"", number, name_),
                              [&](Database::Impl& impl) {
                                  // Deleting a point that does not exist also succeeds, as neither
                                  // DELETE needs a match.
                                  return impl.runForBox(impl.deletePointItems, name_, number) &&
                                         impl.runForBox(impl.deletePoint, name_, number);
                              });
}

bool Box::hasRestorePoint(int number) const {
    const auto db = db_.lock();
    if (!db) return false;
    auto& find = db->impl_->findPoint;
    // The step below stops at a found row, which keeps a read open until this reset ends it.
    sql::ResetOnExit reset(find);
    return find.bind(1, std::string_view(name_)) && find.bind(2, number) && find.step() == SQLITE_ROW;
}

bool Box::restore(int number) {
    if (!hasRestorePoint(number)) {
        storageLog.error("Restore point {} of box \"{}\" not found", number, name_);
        return false;
    }
    // Not tested for null, because hasRestorePoint answered true only with a live database.
    const auto db = db_.lock();
    auto& load = db->impl_->loadPointItems;
    sql::ResetOnExit reset(load);
    // Rows are collected apart from values_, so a read that fails halfway leaves the box as it
    // was. A point without items restores an empty box.
    std::map<Key, Value> restored;
    if (!load.bind(1, std::string_view(name_)) || !load.bind(2, number) || !readItems(load, restored)) {
        storageLog.error("Could not read restore point {} of box \"{}\": {}", number, name_, db->impl_->db.error());
        return false;
    }
    // Only memory changes here; the box's saved rows stay the same until save().
    values_ = std::move(restored);
    return true;
}

} // namespace engine::storage
