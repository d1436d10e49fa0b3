#pragma once
// Where the game's read-only files live: one resource folder holding data/ (the tables: texts,
// settings, fonts, campaign, achievements) and assets/ (the generated pictures, sounds and fonts).
// It is the folder given on the command line (--resource-dir), else the one in the environment variable
// VELMAR_RESOURCE_DIR, else the one found from the executable: in a build tree the nearest folder above
// it that holds both (build/<preset>), in an install tree <prefix>/share/velmar beside <prefix>/bin.

#include "engine/data/result.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace velmar {

inline constexpr const char* resourceDirVariable = "VELMAR_RESOURCE_DIR";

// Whether the folder holds the game's data (data/settings.json) and its generated assets
// (assets/imagesheet_static.json); the failure says what is missing.
engine::Result<void> isResourceFolder(const std::filesystem::path& folder);

// The resource folder by the order above; a failure with a one-line reason naming where it looked when
// the folder given or found does not hold both. A folder given explicitly is never replaced by another.
engine::Result<std::filesystem::path> findResourceFolder(const std::optional<std::filesystem::path>& given);

// Sets the folder the game reads from for the rest of the run.
void useResourceFolder(std::filesystem::path folder);
// The folder in use: the one set, else the one found without a command line (found once; when none is
// found, the relative "." so that every read fails with its own ERROR line).
const std::filesystem::path& resourceFolder();
std::filesystem::path dataFolder();  // resourceFolder() / "data"
std::filesystem::path assetFolder(); // resourceFolder() / "assets"

} // namespace velmar
