/*
 * Tries each source of a folder in turn and returns the first that yields a path, so a given
 * folder is used as it stands, without asking SDL.
 */
#include "engine/storage/dataFolder.hpp"

#include "engine/storage/storageLog.hpp"
#include "engine/support/handle.hpp"

#include <SDL.h>

#include <memory>

namespace engine::storage {

std::filesystem::path userDataFolder(const std::string& organisation, const std::string& application,
                                     const std::optional<std::filesystem::path>& dataDir) {
    if (dataDir && !dataDir->empty()) return *dataDir;
    // SDL allocates this string, so the handle frees it after the path has copied the text.
    const Handle<char, SDL_free> pref(SDL_GetPrefPath(organisation.c_str(), application.c_str()));
    if (pref) return std::filesystem::path(pref.get());
    storageLog.error("No user data folder ({}); using the working folder", SDL_GetError());
    return std::filesystem::current_path();
}

} // namespace engine::storage
