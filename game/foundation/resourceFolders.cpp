/*
 * Settles which folder the game reads its data and assets from. findResourceFolder tries the given
 * folder, then the environment variable, then places around the executable, and accepts one only
 * when isResourceFolder finds both marker files. The answer sits in one shared optional, which
 * useResourceFolder overwrites and resourceFolder fills on first need.
 */
#include "game/foundation/resourceFolders.hpp"

#include "engine/app/programFolder.hpp"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace velmar {

namespace {

namespace fs = std::filesystem;

// How far above the executable a build tree's resource folder may be (build/<preset>/tests/<label>/<x>).
constexpr int buildTreeDepth = 4;

std::optional<fs::path>& current() {
    static std::optional<fs::path> folder;
    return folder;
}

bool isFile(const fs::path& file) {
    std::error_code ec;
    // The error_code form makes an unreadable path answer false instead of throwing.
    return fs::is_regular_file(file, ec);
}

// Where an executable's resources may be, nearest first.
std::vector<fs::path> besideExecutable(const fs::path& exe) {
    std::vector<fs::path> out;
    if (exe.empty()) return out;
    // `exe` is the executable's folder, not the file: /opt/bin gives /opt/share/velmar.
    out.push_back(exe.parent_path() / "share" / "velmar"); // <prefix>/bin/velmar
    fs::path at = exe;
    // Starts with the folder itself, so a depth of 4 reaches three parents: /b/p/tests/x gives
    // /b/p/tests/x, /b/p/tests, /b/p and /b. The root has no relative path, which ends the climb
    // early.
    for (int up = 0; up < buildTreeDepth && at.has_relative_path(); ++up, at = at.parent_path())
        out.push_back(at);
    return out;
}

} // namespace

engine::Result<void> isResourceFolder(const fs::path& folder) {
    if (!isFile(folder / "data" / "settings.json"))
        return engine::Failure{"no data/settings.json in " + folder.string()};
    if (!isFile(folder / "assets" / "imagesheet_static.json"))
        return engine::Failure{"no generated assets (assets/imagesheet_static.json) in " + folder.string()};
    return {};
}

engine::Result<fs::path> findResourceFolder(const std::optional<fs::path>& given) {
    const auto notFound = [](const std::string& from, const std::string& missing) {
        return engine::Failure{"the game's data and assets were not found (" + from + ": " + missing +
                               "); give the folder holding data/ and assets/ with --resource-dir DIR or " +
                               resourceDirVariable};
    };
    if (given) {
        const auto holds = isResourceFolder(*given);
        if (holds) return *given;
        return notFound("--resource-dir", holds.error());
    }
    // A variable set to the empty text counts as unset. Any other value settles the search, even
    // when its folder fails the check.
    if (const char* variable = std::getenv(resourceDirVariable); variable && *variable) {
        const auto holds = isResourceFolder(variable);
        if (holds) return fs::path(variable);
        return notFound(resourceDirVariable, holds.error());
    }
    const fs::path exe = engine::executableFolder();
    for (const auto& candidate : besideExecutable(exe)) {
        if (isResourceFolder(candidate)) return candidate;
    }
    return notFound("looked beside the executable in " +
                        (exe.empty() ? std::string("an unknown folder") : exe.string()),
                    "none holds data/settings.json and assets/");
}

void useResourceFolder(fs::path folder) { current() = std::move(folder); }

const fs::path& resourceFolder() {
    auto& folder = current();
    if (!folder) {
        // The "." is stored like a found folder, so a failed search is not repeated.
        folder = findResourceFolder(std::nullopt).valueOr(fs::path("."));
    }
    return *folder;
}

fs::path dataFolder() { return resourceFolder() / "data"; }

fs::path assetFolder() { return resourceFolder() / "assets"; }

} // namespace velmar
