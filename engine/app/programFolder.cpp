/*
 * Asks Linux for the path behind the running process and takes its parent folder, falling back on
 * SDL's base path where that link cannot be read.
 */
#include "engine/app/programFolder.hpp"

#include "engine/support/handle.hpp"

#include <SDL.h>

#include <memory>
#include <system_error>

namespace engine {

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path();
    const Handle<char, SDL_free> base(SDL_GetBasePath());
    if (!base) return {};
    return std::filesystem::path(base.get()).parent_path(); // the text ends in a separator
}

} // namespace engine
