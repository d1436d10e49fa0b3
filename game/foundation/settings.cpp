#include "game/foundation/settings.hpp"

#include "game/foundation/dataFile.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"

#include <nlohmann/json.hpp>

#include <optional>

namespace velmar {

namespace {

std::optional<Settings>& current() {
    static std::optional<Settings> value;
    return value;
}

// Copies a text field; reports a wrong type by its path only.
void readText(const nlohmann::json& section, const char* sectionName, const char* field, std::string& out,
              const std::string& fileName) {
    const auto it = section.find(field);
    if (it == section.end()) {
        log.error("Settings {}: missing field {}.{}", fileName, sectionName, field);
        return;
    }
    if (!it->is_string()) {
        log.error("Settings {}: field {}.{} is not a text", fileName, sectionName, field);
        return;
    }
    out = it->get<std::string>();
}

const nlohmann::json* section(const nlohmann::json& root, const char* name, const std::string& fileName) {
    const auto it = root.find(name);
    if (it == root.end() || !it->is_object()) {
        log.error("Settings {}: missing section {}", fileName, name);
        return nullptr;
    }
    return &*it;
}

} // namespace

Settings loadSettings(const std::filesystem::path& file) {
    Settings out;
    const std::string fileName = file.string();
    // The reason names only the place where the text broke: the file holds keys.
    const auto read = readDataFile(file);
    if (!read.value) {
        log.error("Settings {}: {}", fileName, read.error);
        return out;
    }
    const nlohmann::json& root = *read.value;
    if (!root.is_object()) {
        log.error("Settings {}: not a JSON object", fileName);
        return out;
    }
    if (const auto* s = section(root, "scoreService", fileName)) {
        readText(*s, "scoreService", "address", out.scoreService.address, fileName);
        readText(*s, "scoreService", "apiKey", out.scoreService.apiKey, fileName);
        readText(*s, "scoreService", "gameId", out.scoreService.gameId, fileName);
    }
    if (const auto* s = section(root, "store", fileName)) {
        readText(*s, "store", "packageId", out.store.packageId, fileName);
        readText(*s, "store", "appStoreId", out.store.appStoreId, fileName);
    }
    if (const auto* s = section(root, "advert", fileName)) {
        readText(*s, "advert", "androidAppId", out.advert.androidAppId, fileName);
    }
    if (const auto* s = section(root, "links", fileName)) {
        readText(*s, "links", "homePage", out.links.homePage, fileName);
        readText(*s, "links", "facebookPage", out.links.facebookPage, fileName);
        readText(*s, "links", "facebookApp", out.links.facebookApp, fileName);
        readText(*s, "links", "otherAppStorePage", out.links.otherAppStorePage, fileName);
    }
    if (const auto it = root.find("fontTable"); it != root.end()) {
        if (it->is_string()) out.fontTable = it->get<std::string>();
        else log.error("Settings {}: field fontTable is not a text", fileName);
    }
    return out;
}

std::filesystem::path defaultSettingsFile() {
    return dataFolder() / "settings.json";
}

const Settings& settings() {
    auto& value = current();
    if (!value) value = loadSettings(defaultSettingsFile());
    return *value;
}

void useSettings(Settings value) { current() = std::move(value); }

} // namespace velmar
