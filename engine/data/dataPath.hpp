#pragma once
// Paths named inside data files. A data file may only point into the folders it is meant to
// (the game's data and asset folders): a path is relative, without ".." steps and without NULs,
// and resolves against its folder. Where a table must name files of the system (fonts), an
// absolute path is accepted only inside the given folders.

#include "engine/data/result.hpp"

#include <filesystem>
#include <span>
#include <string_view>

namespace engine::data {

// The path `text` names under `folder`; refused with the problem (for "file: field: problem").
Result<std::filesystem::path> pathInside(std::string_view text, const std::filesystem::path& folder,
                                         std::span<const std::filesystem::path> absoluteRoots = {});

} // namespace engine::data
