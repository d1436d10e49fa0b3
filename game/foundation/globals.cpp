/*
 * Holds the four shared tables and moves the options between their fields and a storage box. One
 * static table pairs each option key with a pointer to its field, and listing, reading, setting,
 * loading and saving all go through it, so a new option needs a field and one row there.
 * buildGlobals has to come first, as it replaces the whole options object; init then opens the
 * box, fills in absent keys and loads them.
 */
#include "game/foundation/globals.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/settings.hpp"
#include "game/foundation/storageBoxes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <variant>
#include <vector>

namespace velmar {

// Until buildGlobals runs these hold bare defaults: the links in props are empty and player 2's
// start mana is 0 instead of 900.
Stats stats;
Props props;
Options options;
DeathmatchStats deathmatchStats;

Stats makeStats() { return Stats{}; }

Props makeProps() {
    Props p;
    const auto& links = settings().links;
    p.homePage = links.homePage;
    p.facebookPage = links.facebookPage;
    p.facebookApp = links.facebookApp;
    return p;
}

Options makeOptions() { return Options{}; }

DeathmatchStats makeDeathmatchStats(bool withPowerSpell) {
    DeathmatchStats d;
    d[1].magic.mana.startValue = 0;
    d[2].magic.mana.startValue = 900;
    if (withPowerSpell) {
        d[1].magic.powerSpell = 100;
        d[2].magic.powerSpell = 100;
    }
    return d;
}

DeathmatchPlayerStats& DeathmatchStats::operator[](int player) {
    // Players count from 1 and the array from 0. Any number other than 2 gives the first record,
    // so the index stays in range.
    return players[player == 2 ? 1 : 0];
}

const DeathmatchPlayerStats& DeathmatchStats::operator[](int player) const {
    return players[player == 2 ? 1 : 0];
}

// makeProps copies the links out of the settings, so later changes there do not reach props. The
// fresh options have no box, so a box opened earlier is let go and init is needed again.
void buildGlobals() {
    stats = makeStats();
    props = makeProps();
    deathmatchStats = makeDeathmatchStats();
    options = makeOptions();
}

// ---- options ----

namespace {

using engine::storage::Value;

// One key of the options table and the field it mirrors.
struct OptionField {
    std::string_view key;
    // Each row sets exactly one of the three member pointers; the one that is not null tells the
    // option's type.
    bool Options::*flag = nullptr;
    int Options::*number = nullptr;
    std::string Options::*text = nullptr;
    // A text setting holds one of these; any other stored text reads as `unknownAs`.
    std::vector<std::string_view> allowed = {};
    std::string_view unknownAs = {};
};

const std::vector<OptionField>& optionFields() {
    static const std::vector<OptionField> fields = {
        {"help", &Options::help},
        {"multiplayerHelp", &Options::multiplayerHelp},
        {"multiplayerIpadHelp", &Options::multiplayerIpadHelp},
        {"walkthroughMagicShop", &Options::walkthroughMagicShop},
        {"walkthroughArmory", &Options::walkthroughArmory},
        {"sound", &Options::sound},
        {"music", &Options::music},
        {"vibrations", &Options::vibrations},
        {"storyInfo", &Options::storyInfo},
        {"storyline", &Options::storyline},
        {"tutorial", &Options::tutorial},
        {"highFps", &Options::highFps},
        {"appRated", &Options::appRated},
        {"timesStarted", nullptr, &Options::timesStarted},
        // The options screen ticks only "high" and a tap on any other value stores "high": an unknown
        // value acts as "low".
        {"highRes", nullptr, nullptr, &Options::highRes, {"high", "low"}, "low"},
    };
    return fields;
}

const OptionField* findField(std::string_view key) {
    for (const auto& f : optionFields()) {
        if (f.key == key) return &f;
    }
    return nullptr;
}

} // namespace

const std::vector<std::string_view>& Options::keys() {
    // The views point at the string literals of the field table, so they stay valid for the whole
    // run.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const auto& f : optionFields()) out.push_back(f.key);
        return out;
    }();
    return names;
}

std::optional<Value> Options::value(std::string_view key) const {
    const auto* f = findField(key);
    if (!f) return std::nullopt;
    if (f->flag) return Value(this->*(f->flag));
    // Counters travel as double, the number type that setValue looks for on the way back.
    if (f->number) return Value(static_cast<double>(this->*(f->number)));
    return Value(this->*(f->text));
}

bool Options::setValue(std::string_view key, const Value& v) {
    const auto* f = findField(key);
    if (!f) return false;
    if (f->flag) {
        if (const auto* b = std::get_if<bool>(&v)) {
            this->*(f->flag) = *b;
            return true;
        }
        return false;
    }
    if (f->number) {
        const auto* d = std::get_if<double>(&v);
        // A damaged box may hold any number: one that no counter can be is refused like a wrong type.
        if (!d || !std::isfinite(*d) || *d < 0 || *d > std::numeric_limits<int>::max()) return false;
        // The range check above must come first, as converting a double outside the range of int
        // is undefined. A fraction is cut off: 3.7 becomes 3, while -1 has been refused.
        this->*(f->number) = static_cast<int>(*d);
        return true;
    }
    const auto* s = std::get_if<std::string>(&v);
    if (!s) return false;
    if (!f->allowed.empty() && std::find(f->allowed.begin(), f->allowed.end(), *s) == f->allowed.end()) {
        // This is the one refusal that still changes the field: a stored "medium" for highRes sets
        // "low" and answers false.
        this->*(f->text) = std::string(f->unknownAs);
        return false;
    }
    this->*(f->text) = *s;
    return true;
}

void Options::init() {
    db = openBox("options");
    for (const auto key : keys()) {
        // Only absent keys are written, so stored settings survive a start. value(key) cannot be
        // empty here, as keys() comes from the same table.
        db->storeIfNew(std::string(key), *value(key));
    }
    db->save();
    load();
}

void Options::load() {
    if (!db) {
        log.error("options: load before init");
        return;
    }
    // Each key is handled by itself, so a damaged entry is logged and the rest still load.
    for (const auto key : keys()) {
        const auto stored = db->retrieve(std::string(key));
        if (!stored) {
            log.error("options: {} missing from the box, keeping the current value", key);
            continue;
        }
        if (setValue(key, *stored)) continue;
        // setValue answers false for two reasons. A text refused by an option with a list of
        // allowed texts has already been replaced; in the other cases the field is untouched.
        if (const auto* f = findField(key); f && !f->allowed.empty() && std::holds_alternative<std::string>(*stored)) {
            log.error("options: {} holds an unknown value in the box; it reads as \"{}\"", key, f->unknownAs);
        } else {
            log.error("options: {} has a value of the wrong type or range in the box, keeping the current one", key);
        }
    }
}

bool Options::save(std::string_view key) {
    // What gets saved is the field's present value, so callers set the field first. A failed write
    // leaves the field as it is.
    const auto v = value(key);
    if (!v) {
        log.error("options: unknown key {}", key);
        return false;
    }
    if (!db) {
        log.error("options: save of {} before init", key);
        return false;
    }
    db->store(std::string(key), *v);
    if (db->save()) return true;
    log.error("options: could not write {}", key);
    return false;
}

} // namespace velmar
