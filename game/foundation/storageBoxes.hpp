#pragma once
// The game's storage boxes: one database file for every box ("options", "statistics", ...).
// The configuration opens the file; until then (and in tests) an in-memory database serves.

#include "engine/storage/storage.hpp"

#include <filesystem>
#include <memory>
#include <string>

namespace velmar {

// The database every box lives in.
engine::storage::Database& storageDatabase();
// Replaces the database (the configuration's file, or a fresh in-memory one in tests).
void useStorageDatabase(std::shared_ptr<engine::storage::Database> database);
// Opens the database file at `file` and uses it.
void openStorageDatabase(const std::filesystem::path& file);
// The box of that name, loaded on first use.
std::shared_ptr<engine::storage::Box> openBox(const std::string& name);

} // namespace velmar
