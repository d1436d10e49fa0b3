#include "game/foundation/resourceFolders.hpp"

#include "engine/app/programFolder.hpp"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace velmar {

namespace {

namespace fs = std::filesystem;

// How far above the executable a build tree's resource folder may be (build/<preset>/tests/<label>/<x>).
constexpr int BUILD_TREE_DEPTH = 4;

std::optional<fs::path>& current() {
    static std::optional<fs::path> folder;
    return folder;
}

bool isFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

// Where an executable's resources may be, nearest first.
std::vector<fs::path> besideExecutable(const fs::path& exe) {
    std::vector<fs::path> out;
    if (exe.empty()) return out;
    out.push_back(exe.parent_path() / "share" / "velmar"); // <prefix>/bin/velmar
    fs::path at = exe;
    for (int up = 0; up < BUILD_TREE_DEPTH && at.has_relative_path(); ++up, at = at.parent_path())
        out.push_back(at);
    return out;
}

} // namespace

bool isResourceFolder(const fs::path& folder, std::string& why) {
    if (!isFile(folder / "data" / "settings.json")) {
        why = "no data/settings.json in " + folder.string();
        return false;
    }
    if (!isFile(folder / "assets" / "imagesheet_static.json")) {
        why = "no generated assets (assets/imagesheet_static.json) in " + folder.string();
        return false;
    }
    return true;
}

std::optional<fs::path> findResourceFolder(const std::optional<fs::path>& given, std::string& why) {
    const auto tell = [&](const std::string& from, const std::string& missing) {
        why = "the game's data and assets were not found (" + from + ": " + missing +
              "); give the folder holding data/ and assets/ with --resource-dir DIR or " + RESOURCE_DIR_VARIABLE;
    };
    std::string missing;
    if (given) {
        if (isResourceFolder(*given, missing)) return *given;
        tell("--resource-dir", missing);
        return std::nullopt;
    }
    if (const char* variable = std::getenv(RESOURCE_DIR_VARIABLE); variable && *variable) {
        if (isResourceFolder(variable, missing)) return fs::path(variable);
        tell(RESOURCE_DIR_VARIABLE, missing);
        return std::nullopt;
    }
    const fs::path exe = engine::executableFolder();
    for (const auto& candidate : besideExecutable(exe)) {
        std::string ignored;
        if (isResourceFolder(candidate, ignored)) return candidate;
    }
    tell("looked beside the executable in " + (exe.empty() ? std::string("an unknown folder") : exe.string()),
         "none holds data/settings.json and assets/");
    return std::nullopt;
}

void useResourceFolder(fs::path folder) { current() = std::move(folder); }

const fs::path& resourceFolder() {
    auto& folder = current();
    if (!folder) {
        std::string why;
        folder = findResourceFolder(std::nullopt, why).value_or(fs::path("."));
    }
    return *folder;
}

fs::path dataFolder() { return resourceFolder() / "data"; }

fs::path assetFolder() { return resourceFolder() / "assets"; }

} // namespace velmar
