#pragma once
// The game's pictures and fonts: one asset store over the generated asset folder, with the game's
// font names taken from the font table named in the settings.

#include "engine/display/assetStore.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace velmar {

// Reads a font table: {"<game font name>": {"file": "<path>"}, ...}. A missing or damaged table,
// or an entry without a file, gives an ERROR line and is left out.
std::map<std::string, std::filesystem::path> loadFontTable(const std::filesystem::path& file);

// The asset settings of the game: the generated asset folder, the image set and the font table.
engine::AssetSettings gameAssetSettings(const std::string& imageSuffix = "", float imageScale = 1.0f);

// The store in use; made from gameAssetSettings() on first use unless set before.
const std::shared_ptr<engine::AssetStore>& gameAssets();
void useGameAssets(std::shared_ptr<engine::AssetStore> store);

} // namespace velmar
