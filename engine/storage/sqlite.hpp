#pragma once
// Thin RAII wrappers over the SQLite C API. Values always travel as bound parameters.

#include "engine/data/result.hpp"
#include "engine/support/handle.hpp"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace engine::storage::sql {

class Statement;

class Connection {
public:
    // Opens (or creates) a file, or ":memory:"; fails with SQLite's reason.
    static Result<Connection> open(const std::string& file, bool create);

    explicit operator bool() const { return db_ != nullptr; }
    sqlite3* get() const { return db_.get(); }
    // Runs SQL that takes no values (schema, pragmas, transactions); false on failure.
    bool exec(const char* sql);
    // Prepares a statement; an empty statement on failure.
    Statement prepare(std::string_view sql);
    // The last failure's message; for an empty connection, that it is not open.
    std::string error() const;
    int errorCode() const;

private:
    Handle<sqlite3, sqlite3_close_v2> db_;
};

class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* statement) : statement_(statement) {}

    explicit operator bool() const { return statement_ != nullptr; }
    // Binds by position (1-based); false on failure.
    bool bind(int index, std::string_view text);
    bool bind(int index, double number);
    bool bind(int index, long long number);
    bool bind(int index, int number) { return bind(index, static_cast<long long>(number)); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Runs a statement that returns no rows; true on SQLITE_DONE.
    bool run();
    // Ready for new bindings.
    void reset();

    int columnType(int column) const;
    double columnDouble(int column) const;
    long long columnInt(int column) const;
    std::string columnText(int column) const;

private:
    Handle<sqlite3_stmt, sqlite3_finalize> statement_;
};

// Resets a statement when the scope ends, so that it never holds a read lock or stale bindings.
class ResetOnExit {
public:
    explicit ResetOnExit(Statement& statement) : statement_(statement) {}
    ~ResetOnExit() { statement_.reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    Statement& statement_;
};

} // namespace engine::storage::sql
