#pragma once
// The game's pictures and fonts: one asset store over the generated asset folder, with the game's
// font names taken from the font table named in the settings.

#include "engine/display/assetStore.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmar {

// Reads a font table: {"<game font name>": {"file": "<path>"}, ...}. A missing or damaged table,
// or an entry without a file, gives an ERROR line and is left out. A file is relative to the table's
// folder and stays inside it, or is absolute inside systemFontFolders().
std::map<std::string, std::filesystem::path> loadFontTable(const std::filesystem::path& file);
// The folders outside the game where a font table may point: the system's font folders.
const std::vector<std::filesystem::path>& systemFontFolders();

// The asset settings of the game: the generated asset folder, the image set and the font table.
engine::AssetSettings gameAssetSettings(const std::string& imageSuffix = "", float imageScale = 1.0f);

// The store in use; made from gameAssetSettings() on first use unless set before.
const std::shared_ptr<engine::AssetStore>& gameAssets();
void useGameAssets(std::shared_ptr<engine::AssetStore> store);

} // namespace velmar
