/*
 * Gathers the game's global records into one JSON object and writes it to a file. dumpState opens
 * the file and asks stateJson for the object, which joins the toJson results with the fields that
 * other modules registered through addStateField. Those fields are kept as functions and run at
 * each dump, so they report the state of that moment.
 */
#include "game/foundation/stateDump.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/velmar.hpp"

#include <fstream>
#include <map>
#include <variant>

namespace velmar {

// Optional members get a key only when they are set, so a reader must take a missing key as unset,
// not as zero.
nlohmann::json toJson(const Stats& s) {
    nlohmann::json magic = {
        {"fire", {{"level", s.magic.fire.level}}},
        {"ice", {{"level", s.magic.ice.level}}},
        {"lightning", {{"level", s.magic.lightning.level}}},
        {"poison", {{"level", s.magic.poison.level}}},
        {"ap", {{"level", s.magic.ap.level}}},
        {"mana", {{"level", s.magic.mana.level}, {"value", s.magic.mana.value}, {"current", s.magic.mana.current}}},
    };
    if (s.magic.powerSpell) magic["powerSpell"] = *s.magic.powerSpell;
    nlohmann::json out = {
        {"lifes", s.lifes},
        {"level", s.level},
        {"score", s.score},
        {"money", s.money},
        {"wallHp", s.wallHp},
        {"magic", magic},
        {"archer",
         {{"strength", {{"level", s.archer.strength.level}}},
          {"defence", {{"level", s.archer.defence.level}}},
          {"speed", {{"level", s.archer.speed.level}}},
          {"autofire", {{"level", s.archer.autofire.level}}},
          {"addarcher", {{"level", s.archer.addarcher.level}}}}},
    };
    if (s.date) out["date"] = *s.date;
    if (s.session) out["session"] = *s.session;
    if (s.powerSpellTimer) out["powerSpellTimer"] = *s.powerSpellTimer;
    return out;
}

// Each key of Options::keys() must have a value here, because the result of value() is
// dereferenced unchecked.
nlohmann::json toJson(const Options& settings) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto key : Options::keys()) {
        const auto value = settings.value(key);
        std::visit([&](const auto& v) { out[std::string(key)] = v; }, *value);
        // For this key the member itself is written over whatever value() returned.
        if (key == "timesStarted") out[std::string(key)] = settings.timesStarted;
    }
    return out;
}

// wallHit is present as true or absent; false is not written.
nlohmann::json runtimeFieldsJson(const Props& tuning) {
    nlohmann::json out = {
        {"levelFinishedAction", tuning.levelFinishedAction},
        {"rateAppPopupShown", tuning.rateAppPopupShown},
    };
    if (tuning.wallHit) out["wallHit"] = true;
    return out;
}

namespace {

// The map is a local static, so it exists on first use even if another file adds its field during
// static initialisation.
std::map<std::string, std::function<nlohmann::json()>>& stateFields() {
    static std::map<std::string, std::function<nlohmann::json()>> fields;
    return fields;
}

nlohmann::json optionalText(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

} // namespace

// The function is called at dump time, so whatever it captures has to live until the last dump.
void addStateField(const std::string& name, std::function<nlohmann::json()> field) {
    stateFields()[name] = std::move(field);
}

nlohmann::json stateJson(const std::string& scene, const std::string& popup) {
    nlohmann::json out = {
        {"scene", scene},
        {"popup", popup.empty() ? nlohmann::json(nullptr) : nlohmann::json(popup)},
        {"stats", toJson(stats)},
        {"options", toJson(options)},
        {"props", runtimeFieldsJson(props)},
        {"gameType", optionalText(VELMAR.gameType)},
        {"multiType", optionalText(VELMAR.multiType)},
    };
    for (const auto& [name, field] : stateFields()) {
        // An empty function would throw when called, and the built-in keys win: a field added as
        // "stats" is skipped without being run.
        if (!field || out.contains(name)) continue;
        if (auto value = field(); !value.is_null()) out[name] = std::move(value);
    }
    return out;
}

bool dumpState(const std::filesystem::path& file, const std::string& scene, const std::string& popup) {
    // Opening truncates an existing file before the state is gathered.
    std::ofstream out(file);
    // Stored texts may be damaged: invalid UTF-8 is written as U+FFFD rather than failing the dump.
    if (out) out << stateJson(scene, popup).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) {
        log.error("The state could not be written to {}", file.string());
        return false;
    }
    return true;
}

} // namespace velmar
