#include "game/foundation/settings.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"

#include "engine/data/dataFile.hpp"
#include "engine/data/dataPath.hpp"
#include "engine/data/fields.hpp"

#include <optional>

namespace velmar {

namespace {

std::optional<Settings>& current() {
    static std::optional<Settings> value;
    return value;
}

// A section's fields, each copied when it is a text; faults name the field only, never a value.
void readSection(const engine::data::Fields& root, const char* name,
                 std::initializer_list<std::pair<const char*, std::string*>> fields) {
    const auto section = root.sub(name);
    if (!section.isObject()) {
        root.fault(name, "missing or not a table");
        return;
    }
    for (const auto& [field, out] : fields) *out = section.text(field, "");
}

} // namespace

Settings loadSettings(const std::filesystem::path& file) {
    Settings out;
    // The reason names only the place where the text broke: the file holds keys.
    const auto read = engine::data::readDataObject(file);
    if (!read) {
        log.error("{}", read.error());
        return out;
    }
    engine::data::Faults faults([](const std::string& line) { log.error("{}", line); });
    const engine::data::Fields root(faults, file.filename().string(), *read);
    readSection(root, "scoreService",
                {{"address", &out.scoreService.address},
                 {"apiKey", &out.scoreService.apiKey},
                 {"gameId", &out.scoreService.gameId}});
    readSection(root, "store", {{"packageId", &out.store.packageId}, {"appStoreId", &out.store.appStoreId}});
    readSection(root, "advert", {{"androidAppId", &out.advert.androidAppId}});
    readSection(root, "links",
                {{"homePage", &out.links.homePage},
                 {"facebookPage", &out.links.facebookPage},
                 {"facebookApp", &out.links.facebookApp},
                 {"otherAppStorePage", &out.links.otherAppStorePage}});
    readSection(root, "promotion",
                {{"logo", &out.promotion.logo}, {"packageId", &out.promotion.packageId}});
    // The logo is a picture of the asset folder; a path that would leave it is refused.
    if (!out.promotion.logo.empty()) {
        if (const auto inside = engine::data::pathInside(out.promotion.logo, {}); !inside) {
            root.fault("promotion.logo", inside.error() + "; the default logo is shown");
            out.promotion.logo.clear();
        }
    }
    // The font table lies in the data folder; a path that would leave it is refused.
    if (const auto table = root.text("fontTable")) {
        if (const auto inside = engine::data::pathInside(*table, {}); inside) {
            out.fontTable = *table;
        } else {
            root.fault("fontTable", inside.error() + "; no font table is used");
        }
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
