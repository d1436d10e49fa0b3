/*
 * Resolves a path text from a data file to a normalized path under its folder or under an allowed
 * root. It works on the path's text without asking the disk, so the named file need not exist.
 */
#include "engine/data/dataPath.hpp"

#include <algorithm>

namespace engine::data {

namespace {

// Compares whole steps, so a name such as "a..b" passes.
bool hasParentStep(const std::filesystem::path& path) {
    return std::any_of(path.begin(), path.end(), [](const std::filesystem::path& step) { return step == ".."; });
}

// Whether `path` lies inside `root`, step by step (both already free of ".." steps).
bool startsWith(const std::filesystem::path& path, const std::filesystem::path& root) {
    const auto normal = root.lexically_normal();
    auto p = path.begin();
    for (auto r = normal.begin(); r != normal.end(); ++r) {
        if (r->empty()) continue; // the trailing step of "dir/"
        // Comparing steps keeps "/fonts2/x" out of "/fonts", which a plain prefix test would let
        // in. The root itself counts as inside.
        if (p == path.end() || *p != *r) return false;
        ++p;
    }
    return true;
}

} // namespace

Result<std::filesystem::path> pathInside(std::string_view text, const std::filesystem::path& folder,
                                         std::span<const std::filesystem::path> absoluteRoots) {
    if (text.empty()) return Failure{"must name a file, not be empty"};
    if (text.find('\0') != std::string_view::npos) return Failure{"must not hold a NUL character"};
    const std::filesystem::path path{std::string(text)};
    if (hasParentStep(path)) return Failure{"must not leave its folder (\"..\")"};
    // On Windows "C:x" and "\x" are not absolute, yet joining them to the folder could replace
    // part or all of it.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        const auto normal = path.lexically_normal();
        for (const auto& root : absoluteRoots) {
            if (startsWith(normal, root)) return normal;
        }
        return Failure{"must be a path relative to its folder, not an absolute one"};
    }
    return (folder / path).lexically_normal();
}

} // namespace engine::data
