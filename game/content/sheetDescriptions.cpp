/*
 * Loads sheet descriptions from JSON files, caches them by module name and can reorder their
 * frames by name. A request looks in the cache first, then checks the name, reads the file and
 * stores the result. Callers share the cached object, so sortFramesByName changes it for all of
 * them.
 */
#include "game/content/sheetDescriptions.hpp"

#include "engine/display/sheetDescription.hpp"
#include "game/foundation/gameAssets.hpp"
#include "game/foundation/log.hpp"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>

namespace velmar {

namespace {

struct DescriptionCache {
    std::optional<std::filesystem::path> folder;
    std::map<std::string, std::shared_ptr<SheetDescription>, std::less<>> loaded;
};

DescriptionCache& cache() {
    static DescriptionCache c;
    return c;
}

// Module names come from the game's own tables; anything that could leave the folder is refused.
bool plainModuleName(std::string_view module) {
    if (module.empty()) return false;
    return std::all_of(module.begin(), module.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

} // namespace

std::filesystem::path sheetDescriptionFolder() {
    // A folder set by hand wins, and gameAssets is then not consulted.
    if (cache().folder) return *cache().folder;
    return gameAssets()->settings().assetDir;
}

void setSheetDescriptionFolder(std::filesystem::path folder) {
    cache().folder = std::move(folder);
    // The cache is keyed by module name alone, so entries from the old folder would otherwise
    // still be returned. Callers that hold a description keep their object.
    cache().loaded.clear();
}

void forgetSheetDescriptions() { cache().loaded.clear(); }

std::string sheetImageName(std::string_view module) { return std::string(module) + ".png"; }

std::shared_ptr<SheetDescription> sheetDescription(std::string_view module) {
    auto& loaded = cache().loaded;
    if (const auto it = loaded.find(module); it != loaded.end()) return it->second;
    // Checked before the name becomes part of a path; dots and slashes are refused, so "../x"
    // never reaches the disk.
    if (!plainModuleName(module)) {
        log.error("Sheet description {} refused: not a module name", module);
        return nullptr;
    }
    const auto file = sheetDescriptionFolder() / (std::string(module) + ".json");
    auto result = engine::loadSheetDescription(file);
    if (!result) {
        log.error("Sheet description {} not loaded: {}", module, result.error());
        return nullptr;
    }
    auto description = std::make_shared<SheetDescription>(std::move(*result));
    loaded.emplace(std::string(module), description);
    return description;
}

void sortFramesByName(SheetDescription& description) {
    auto& frames = description.spriteInfo.frames;
    // Sorts indices rather than frames, because the old positions are needed to correct frameInfo.
    // Frames with equal names keep their relative order.
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // std::string compares through char_traits<char>, which orders bytes as unsigned values.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return frames[a].name < frames[b].name; });
    bool unchanged = true;
    for (std::size_t i = 0; i < order.size(); ++i) unchanged = unchanged && order[i] == i;
    if (unchanged) return;

    // For frames b, a the order is 1, 0, so newPosition[2] becomes 1 and newPosition[1] becomes 2;
    // a frameInfo entry at 1 moves to 2. Slot 0 is unused.
    std::vector<std::size_t> newPosition(frames.size() + 1, 0); // by old 1-based position
    std::vector<engine::SheetFrame> sorted;
    sorted.reserve(frames.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(frames[order[i]]));
        newPosition[order[i] + 1] = i + 1;
    }
    frames = std::move(sorted);
    // Positions outside 1 to the frame count are left as they are.
    for (auto& [file, position] : description.frameInfo)
        if (position >= 1 && position < newPosition.size()) position = newPosition[position];
}

} // namespace velmar
