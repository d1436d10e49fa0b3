/*
 * Looks up game texts by key in the current language and fills their numbered placeholders.
 * localize goes through textTable, which loads the table on first use, then picks the Polish or
 * English text and passes it to fillPlaceholders. loadTexts gathers the JSON files into a fresh
 * map, adds the image keys as copies of description entries and only then replaces the shared
 * table. The table holds both languages, so a language change takes effect at the next lookup
 * without a reload.
 */
#include "game/foundation/texts.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/resourceFolders.hpp"

#include "engine/data/dataFile.hpp"
#include "engine/data/fields.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace velmar {

std::string language = "en";

namespace {

// The optional tells "not loaded yet" from "loaded but empty", so an empty result does not trigger
// another load.
std::optional<std::map<std::string, TextPair>>& table() {
    static std::optional<std::map<std::string, TextPair>> value;
    return value;
}

// A false result does not mean that nothing was loaded: valid entries stay in `out` even when
// others in the same file are faulty.
bool loadFile(const std::filesystem::path& file, std::map<std::string, TextPair>& out) {
    const std::string fileName = file.filename().string();
    const auto read = engine::data::readDataObject(file);
    if (!read) {
        log.error("{}", read.error());
        return false;
    }
    const auto& root = *read;
    engine::data::Faults faults([](const std::string& line) { log.error("{}", line); });
    const engine::data::Fields fields(faults, fileName, root);
    for (const auto& [key, entry] : root.items()) {
        const auto texts = fields.sub(key);
        const auto* pl = texts.find("pl");
        const auto* en = texts.find("en");
        if (!pl || !en || !pl->is_string() || !en->is_string()) {
            fields.fault(key, "needs the texts pl and en; the entry is skipped");
            continue;
        }
        // `out` is shared by the files of one load, so this also finds a key that an earlier file
        // defined.
        if (out.contains(key)) {
            fields.fault(key, "is defined twice; the first one is kept");
            continue;
        }
        out.emplace(key, TextPair{pl->get<std::string>(), en->get<std::string>()});
    }
    const bool ok = faults.empty();
    return ok;
}

} // namespace

std::string chooseLanguage(std::string_view deviceLanguage) {
    // The third character must not be a letter, so a longer code that merely begins with "pl",
    // such as "plx", gives "en".
    if (deviceLanguage.size() >= 2 && std::tolower(static_cast<unsigned char>(deviceLanguage[0])) == 'p' &&
        std::tolower(static_cast<unsigned char>(deviceLanguage[1])) == 'l' &&
        (deviceLanguage.size() == 2 || !std::isalpha(static_cast<unsigned char>(deviceLanguage[2])))) {
        return "pl";
    }
    return "en";
}

void setLanguage(std::string_view deviceLanguage) {
    language = chooseLanguage(deviceLanguage);
    log.debug("Locale: {}", language);
}

const std::string& pick(const TextPair& pair) { return language == "pl" ? pair.pl : pair.en; }

std::filesystem::path defaultTextsFolder() { return dataFolder() / "texts"; }

const std::vector<std::pair<std::string_view, std::string_view>>& textAliases() {
    static const std::vector<std::pair<std::string_view, std::string_view>> aliases = {
        {"icon_life.png", "hpDescr"},
        {"icon_damage.png", "damageDescr"},
        {"fire_shop.png", "fireResDescr"},
        {"fire_shop_resist.png", "fireRes1Descr"},
        {"ice_shop.png", "iceResDescr"},
        {"ice_shop_resist.png", "iceRes1Descr"},
        {"lightning_shop.png", "lightningResDescr"},
        {"lightning_shop_resist.png", "lightningRes1Descr"},
        {"poison_shop.png", "poisonResDescr"},
        {"poison_shop_resist.png", "poisonRes1Descr"},
        {"damage_shop.png", "damageResDescr"},
        {"damage_shop_resist.png", "damageRes1Descr"},
        {"speed_shop2.png", "speedResDescr"},
        {"fire_special.jpg", "help_fire_special_desc"},
        {"fire_critical.jpg", "help_fire_critical_desc"},
        {"ice_special.jpg", "help_ice_special_desc"},
        {"ice_critical.jpg", "help_ice_critical_desc"},
        {"lightning_critical.jpg", "help_lightning_critical_desc"},
        {"poison_special.jpg", "help_poison_special_desc"},
        {"poison_critical.jpg", "help_poison_critical_desc"},
    };
    return aliases;
}

bool loadTexts(const std::filesystem::path& folder) {
    std::map<std::string, TextPair> out;
    bool ok = true;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A missing or unreadable folder sets `ec` instead of throwing; the loop ends and the check
    // below reports it.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec || files.empty()) {
        log.error("Texts: no text files in {}", folder.string());
        ok = false;
    }
    // Directory order is unspecified; sorting makes it predictable which file wins when two define
    // the same key.
    std::sort(files.begin(), files.end());
    // loadFile stands before `&& ok` so that the remaining files are still read after one has
    // failed.
    for (const auto& file : files) ok = loadFile(file, out) && ok;
    for (const auto& [image, description] : textAliases()) {
        const auto it = out.find(std::string(description));
        if (it == out.end()) {
            log.error("Texts: {} shares the entry {}, which does not exist", image, description);
            ok = false;
            continue;
        }
        // An alias replaces an entry the files may have given under the same image key.
        out.insert_or_assign(std::string(image), it->second);
    }
    // The table is replaced even when `ok` is false, so textTable has something to return after a
    // failed load. References to entries of the old table do not survive this.
    table() = std::move(out);
    return ok;
}

const std::map<std::string, TextPair>& textTable() {
    if (!table()) loadTexts();
    return *table();
}

std::string numberText(double value) {
    // The 1e15 bound keeps the cast within the range of long long. Thus 3.0 gives "3", while 2.5
    // and 1e15 take the general format below and give "2.5" and "1e+15".
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return fmt::format("{}", static_cast<long long>(value));
    }
    return fmt::format("{:.14g}", value);
}

std::string floatText(float value) {
    // The shortest text that reads back as the float, then written as that number.
    const std::string shortest = fmt::format("{}", value);
    char* end = nullptr;
    const double widened = std::strtod(shortest.c_str(), &end);
    return end && *end == '\0' ? numberText(widened) : shortest;
}

std::string fillPlaceholders(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            std::size_t j = i + 1;
            std::size_t number = 0;
            // At most nine digits are read, which keeps `number` below one billion and free of
            // overflow.
            while (j < text.size() && j - i <= 9 && std::isdigit(static_cast<unsigned char>(text[j]))) {
                number = number * 10 + static_cast<std::size_t>(text[j] - '0');
                ++j;
            }
            // With two arguments "{2}" gives the second one and the scan continues after the
            // brace; "{0}", "{}" and "{3}" fail here and are copied character by character.
            if (j > i + 1 && j < text.size() && text[j] == '}' && number >= 1 && number <= args.size()) {
                out += args[number - 1];
                i = j + 1;
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

std::string localize(std::string_view key, const std::vector<std::string>& args) {
    const auto& entries = textTable();
    const auto it = entries.find(std::string(key));
    if (it == entries.end()) {
        log.error("Locale entry: {} not found!", key);
        return {};
    }
    return fillPlaceholders(pick(it->second), args);
}

} // namespace velmar
