#include "game/foundation/gameAssets.hpp"

#include "game/foundation/dataFile.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"
#include "game/foundation/settings.hpp"

#include <nlohmann/json.hpp>


namespace velmar {

namespace {

std::shared_ptr<engine::AssetStore>& current() {
    static std::shared_ptr<engine::AssetStore> store;
    return store;
}

} // namespace

std::map<std::string, std::filesystem::path> loadFontTable(const std::filesystem::path& file) {
    std::map<std::string, std::filesystem::path> fonts;
    const auto read = readDataFile(file);
    if (!read.value) {
        log.error("Font table {}: {}", file.string(), read.error);
        return fonts;
    }
    const auto& root = *read.value;
    if (!root.is_object()) {
        log.error("Font table {}: not a JSON object", file.string());
        return fonts;
    }
    for (const auto& [name, entry] : root.items()) {
        if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string()) {
            log.error("Font table {}: font {} has no file", file.string(), name);
            continue;
        }
        fonts.emplace(name, entry["file"].get<std::string>());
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
        out.fonts = loadFontTable(dataFolder() / table);
        if (const auto it = out.fonts.find("system"); it != out.fonts.end()) out.systemFont = it->second;
    }
    return out;
}

const std::shared_ptr<engine::AssetStore>& gameAssets() {
    auto& store = current();
    if (!store) store = std::make_shared<engine::AssetStore>(gameAssetSettings());
    return store;
}

void useGameAssets(std::shared_ptr<engine::AssetStore> store) { current() = std::move(store); }

} // namespace velmar
