#pragma once
// Where the user's data lives: a folder given on the command line (--data-dir), else the platform's
// per-user folder for this application (SDL_GetPrefPath), else the working folder.

#include <filesystem>
#include <optional>
#include <string>

namespace engine::storage {

std::filesystem::path userDataFolder(const std::string& organisation, const std::string& application,
                                     const std::optional<std::filesystem::path>& dataDir = std::nullopt);

} // namespace engine::storage
