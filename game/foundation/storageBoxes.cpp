/*
 * Keeps one shared database in a function-local static and hands out its boxes. If none is set at
 * first access, an in-memory one is created.
 */
#include "game/foundation/storageBoxes.hpp"

namespace velmar {

namespace {

std::shared_ptr<engine::storage::Database>& current() {
    static std::shared_ptr<engine::storage::Database> database;
    return database;
}

} // namespace

engine::storage::Database& storageDatabase() {
    auto& database = current();
    if (!database) database = engine::storage::Database::openInMemory();
    return *database;
}

// A null pointer makes the next storageDatabase call create a fresh in-memory database.
void useStorageDatabase(std::shared_ptr<engine::storage::Database> database) {
    current() = std::move(database);
}

void openStorageDatabase(const std::filesystem::path& file) {
    useStorageDatabase(engine::storage::Database::open(file));
}

std::shared_ptr<engine::storage::Box> openBox(const std::string& name) {
    return storageDatabase().box(name);
}

} // namespace velmar
