/*
 * Builds the settings of the asset store from the game's settings and keeps the one shared store.
 * The font table named there is read into a map of font names to paths, which goes into the
 * settings the store is made from. A store that is already made does not follow later changes;
 * useGameAssets has to replace it.
 */
#include "game/foundation/gameAssets.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"
#include "game/foundation/settings.hpp"

#include "engine/data/dataFile.hpp"
#include "engine/data/dataPath.hpp"
#include "engine/data/fields.hpp"

#include <vector>

namespace velmar {

namespace {

// The single slot behind gameAssets and useGameAssets, handed out by reference so that both change
// the same pointer.
std::shared_ptr<engine::AssetStore>& current() {
    static std::shared_ptr<engine::AssetStore> store;
    return store;
}

} // namespace

const std::vector<std::filesystem::path>& systemFontFolders() {
    static const std::vector<std::filesystem::path> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    return folders;
}

// Faults are logged and never stop the reading, so one bad entry costs only its own font and an
// unreadable table gives an empty map.
std::map<std::string, std::filesystem::path> loadFontTable(const std::filesystem::path& file) {
    std::map<std::string, std::filesystem::path> fonts;
    const auto read = engine::data::readDataObject(file);
    if (!read) {
        log.error("{}", read.error());
        return fonts;
    }
    engine::data::Faults faults([](const std::string& line) { log.error("{}", line); });
    const engine::data::Fields table(faults, file.filename().string(), *read);
    for (const auto& [name, entry] : read->items()) {
        const auto font = table.sub(name);
        if (!font.has("file")) {
            table.fault(name, "has no file; the font is left out");
            continue;
        }
        // Relative paths lie in the data folder; absolute ones only in the system's font folders.
        if (auto path = font.path("file", file.parent_path(), systemFontFolders())) fonts.emplace(name, *path);
    }
    return fonts;
}

engine::AssetSettings gameAssetSettings(const std::string& imageSuffix, float imageScale) {
    engine::AssetSettings out;
    out.assetDir = assetFolder();
    out.imageSuffix = imageSuffix;
    out.imageScale = imageScale;
    const auto& table = settings().fontTable;
    if (!table.empty()) {
        const auto file = engine::data::pathInside(table, dataFolder());
        if (file) out.fonts = loadFontTable(*file);
        else log.error("Settings: fontTable: {}; no font table is used", file.error());
        // The entry named "system" serves twice: it stays in the font map and also becomes the
        // system font.
        if (const auto it = out.fonts.find("system"); it != out.fonts.end()) out.systemFont = it->second;
    }
    return out;
}

const std::shared_ptr<engine::AssetStore>& gameAssets() {
    auto& store = current();
    // Setting a null store empties the slot, so the next call here makes a default one again.
    if (!store) store = std::make_shared<engine::AssetStore>(gameAssetSettings());
    return store;
}

void useGameAssets(std::shared_ptr<engine::AssetStore> store) { current() = std::move(store); }

} // namespace velmar
