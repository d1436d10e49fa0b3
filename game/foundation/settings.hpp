#pragma once
// Settings that are not tuning constants: the online score service, store and advert identifiers,
// the maker's links and the font table. Read from data/settings.json; values are never logged.

#include <filesystem>
#include <string>
#include <vector>

namespace velmar {

struct ScoreServiceSettings {
    std::string address; // HTTPS endpoint the request paths are appended to
    std::string apiKey;  // secret: never logged
    std::string gameId;  // secret: never logged
};

struct StoreSettings {
    std::string packageId;   // the application's store package identifier (rating popup)
    std::string appStoreId;  // the application's id in the other store
};

struct AdvertSettings {
    std::string androidAppId; // 24 lowercase hex digits
};

struct LinkSettings {
    std::string homePage;
    std::string facebookPage;
    std::string facebookApp;
    std::string otherAppStorePage;
};

// The maker's other game, advertised on the promotion page: its logo file, its store package and the
// stores to look it up in.
struct PromotionSettings {
    std::string logo;
    std::string packageId;
    std::vector<std::string> stores{"google"};
};

struct Settings {
    ScoreServiceSettings scoreService;
    StoreSettings store;
    AdvertSettings advert;
    LinkSettings links;
    PromotionSettings promotion;
    std::string fontTable; // path of the font table, relative to the data folder
};

// Reads a settings file. A missing or damaged file, or a field of the wrong type, gives an ERROR line
// naming the file and the field (never a value) and leaves that field empty.
Settings loadSettings(const std::filesystem::path& file);
// The default settings file: data/settings.json.
std::filesystem::path defaultSettingsFile();

// The settings in use: loaded from the default file on first use unless set before.
const Settings& settings();
void useSettings(Settings value);

} // namespace velmar
