/*
 * Turns SQLite's C calls into methods on two owning handles, where a connection prepares
 * statements and a statement is bound, stepped, read and reset. Calls that can fail check the
 * handle first, so an empty connection or statement answers with a failure value instead of
 * reaching SQLite. The column readers skip that check and need a statement whose last step gave a
 * row.
 */
#include "engine/storage/sqlite.hpp"

namespace engine::storage::sql {

Result<Connection> Connection::open(const std::string& file, bool create) {
    Connection connection;
    sqlite3* raw = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    // Ownership is taken before the result is checked, because SQLite usually hands back a
    // connection even when opening fails, and that one must be closed too.
    connection.db_.reset(raw);
    if (rc != SQLITE_OK) return Failure{raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    sqlite3_extended_result_codes(raw, 1);
    return connection;
}

bool Connection::exec(const char* sql) {
    return db_ && sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Statement Connection::prepare(std::string_view sql) {
    if (!db_) return {};
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return {};
    }
    return Statement(raw);
}

std::string Connection::error() const { return db_ ? sqlite3_errmsg(db_.get()) : "the database is not open"; }

int Connection::errorCode() const { return db_ ? sqlite3_extended_errcode(db_.get()) : SQLITE_CANTOPEN; }

bool Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view need not outlive
    // it.
    return statement_ && sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()),
                                           SQLITE_TRANSIENT) == SQLITE_OK;
}

bool Statement::bind(int index, double number) {
    return statement_ && sqlite3_bind_double(statement_.get(), index, number) == SQLITE_OK;
}

bool Statement::bind(int index, long long number) {
    return statement_ && sqlite3_bind_int64(statement_.get(), index, number) == SQLITE_OK;
}

int Statement::step() { return statement_ ? sqlite3_step(statement_.get()) : SQLITE_MISUSE; }

bool Statement::run() { return step() == SQLITE_DONE; }

void Statement::reset() {
    if (!statement_) return;
    // Resetting keeps the old parameter values, so they are cleared separately.
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
}

int Statement::columnType(int column) const { return sqlite3_column_type(statement_.get(), column); }

double Statement::columnDouble(int column) const { return sqlite3_column_double(statement_.get(), column); }

long long Statement::columnInt(int column) const { return sqlite3_column_int64(statement_.get(), column); }

std::string Statement::columnText(int column) const {
    // The text is fetched before its size, because fetching may convert the value and the size
    // must be that of the converted text. A NULL column gives an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    const int size = sqlite3_column_bytes(statement_.get(), column);
    return text ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

} // namespace engine::storage::sql
