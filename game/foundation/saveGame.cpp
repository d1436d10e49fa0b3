/*
 * Moves progress records between Stats and the numbered storage boxes. save flattens a record
 * through saveSlotValues and commits it together with the statistics restore point. load walks
 * saveSlotKeys, checks each value into a SlotReading, and recordFrom rebuilds the nested Stats
 * from that. The two directions meet only in the key names, so a new field must be added to
 * saveSlotKeys, saveSlotValues and recordFrom alike.
 */
#include "game/foundation/saveGame.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/statistics.hpp"
#include "game/foundation/storageBoxes.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace velmar {

namespace {

using engine::storage::Value;

bool validSlot(int slot) { return slot >= 1 && slot <= saveSlotCount; }

// The slot's values as numbers (the date apart); nothing when a value is damaged.
struct SlotReading {
    // The views point at the string literals of saveSlotKeys, so they outlive any reading.
    std::map<std::string_view, double> numbers;
    std::optional<std::string> date;
};

// Cuts the fraction toward zero, so 3.9 gives 3. The range is tested before the cast because
// converting an out-of-range double to int is undefined.
std::optional<int> asInt(double value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

// The bound lies a little under the largest long long, about 9.22e18, which a double cannot hold
// exactly.
std::optional<long long> asLong(double value) {
    if (std::fabs(value) > 9.0e18) return std::nullopt;
    return static_cast<long long>(value);
}

// `at` throws on an absent key, so a reading must hold a number for each key but the date before
// it comes here; load and zeros both see to that.
Stats recordFrom(const SlotReading& reading) {
    const auto n = [&](std::string_view key) { return reading.numbers.at(key); };
    // load has already refused numbers that do not fit, through fitsField, so the 0 is only a
    // fallback.
    const auto i = [&](std::string_view key) { return asInt(n(key)).value_or(0); };
    Stats record;
    record.date = reading.date;
    record.lifes = i("lifes");
    record.level = i("level");
    record.score = asLong(n("score")).value_or(0);
    record.money = asLong(n("money")).value_or(0);
    record.magic.fire.level = i("fire");
    record.magic.ice.level = i("ice");
    record.magic.lightning.level = i("lightning");
    record.magic.poison.level = i("poison");
    record.magic.ap.level = i("ap");
    record.magic.mana.level = i("manaLevel");
    record.magic.mana.value = n("manaValue");
    record.magic.mana.current = n("manaCurrent");
    record.magic.powerSpell = n("powerSpell");
    record.archer.strength.level = i("strength");
    record.archer.defence.level = i("defence");
    record.archer.speed.level = i("speed");
    record.archer.autofire.level = i("autofire");
    record.archer.addarcher.level = i("addarcher");
    record.wallHp = n("wallHp");
    record.powerSpellTimer = n("powerSpellTimer");
    record.session = asLong(n("session")).value_or(0);
    return record;
}

// The reading behind an invalid or damaged slot: no date, and 0 under the other keys so that
// recordFrom finds them all.
SlotReading zeros() {
    SlotReading reading;
    for (const auto key : saveSlotKeys())
        if (key != "date") reading.numbers[key] = 0;
    return reading;
}

// Whole-number keys must also fit their field.
bool fitsField(std::string_view key, double value) {
    // recordFrom hands these five on as doubles without a cast, so there is no range to keep.
    if (key == "manaValue" || key == "manaCurrent" || key == "powerSpell" || key == "wallHp" ||
        key == "powerSpellTimer")
        return true;
    if (key == "score" || key == "money" || key == "session") return asLong(value).has_value();
    return asInt(value).has_value();
}

} // namespace

// These texts are also the keys on disk. After a rename, load would take the value stored under
// the old name for missing and read 0.
const std::array<std::string_view, 22>& saveSlotKeys() {
    static const std::array<std::string_view, 22> keys = {
        "date",     "lifes",       "level",      "score",    "money",   "fire",     "ice",      "lightning",
        "poison",   "ap",          "manaLevel",  "manaValue", "manaCurrent", "powerSpell", "strength", "defence",
        "speed",    "autofire",    "addarcher",  "wallHp",   "powerSpellTimer", "session"};
    return keys;
}

std::string saveSlotBoxName(int slot) { return "saveGame" + std::to_string(slot); }

std::vector<std::pair<std::string_view, Value>> saveSlotValues(const Stats& r) {
    // Numbers are stored as double, which holds whole numbers exactly up to 2^53
    // (9007199254740992).
    const auto d = [](auto v) { return Value(static_cast<double>(v)); };
    return {
        {"date", Value(r.date.value_or(""))},
        {"lifes", d(r.lifes)},
        {"level", d(r.level)},
        {"score", d(r.score)},
        {"money", d(r.money)},
        {"fire", d(r.magic.fire.level)},
        {"ice", d(r.magic.ice.level)},
        {"lightning", d(r.magic.lightning.level)},
        {"poison", d(r.magic.poison.level)},
        {"ap", d(r.magic.ap.level)},
        {"manaLevel", d(r.magic.mana.level)},
        {"manaValue", d(r.magic.mana.value)},
        {"manaCurrent", d(r.magic.mana.current)},
        {"powerSpell", d(r.magic.powerSpell.value_or(0))},
        {"strength", d(r.archer.strength.level)},
        {"defence", d(r.archer.defence.level)},
        {"speed", d(r.archer.speed.level)},
        {"autofire", d(r.archer.autofire.level)},
        {"addarcher", d(r.archer.addarcher.level)},
        {"wallHp", d(r.wallHp)},
        {"powerSpellTimer", d(r.powerSpellTimer.value_or(0))},
        {"session", d(r.session.value_or(0))},
    };
}

namespace saveGame {

// Inside the transaction the restore point is set only once the box has been saved, and a false
// from either step makes the whole write count as failed.
bool save(int slot, const Stats& record) {
    if (!validSlot(slot)) {
        log.error("No save slot {}: slots are 1 to {}", slot, saveSlotCount);
        return false;
    }
    const auto box = openBox(saveSlotBoxName(slot));
    for (auto& [key, value] : saveSlotValues(record)) box->store(std::string(key), std::move(value));
    // The slot and its restore point land together, so a crash never leaves them disagreeing.
    if (storageDatabase().writeTogether([&] { return box->save() && statistics.setRestorePoint(slot); }))
        return true;
    log.error("Could not write save slot {}", slot);
    return false;
}

bool autoSave(const Stats& record) { return save(1, record); }

// Checks every key before it writes anything. Damage returns zeros from inside the loop, ahead of
// the fill-in at the end, which is why a damaged box stays untouched.
Stats load(int slot) {
    if (!validSlot(slot)) {
        log.error("No save slot {}: slots are 1 to {}", slot, saveSlotCount);
        return recordFrom(zeros());
    }
    const auto box = openBox(saveSlotBoxName(slot));
    SlotReading reading;
    bool missing = false;
    for (const auto key : saveSlotKeys()) {
        const auto value = box->retrieve(std::string(key));
        if (!value) {
            missing = true;
            // The date has no number to fill in; it simply stays empty.
            if (key != "date") reading.numbers[key] = 0;
            continue;
        }
        if (key == "date") {
            if (const auto* text = std::get_if<std::string>(&*value)) {
                reading.date = *text;
                continue;
            }
            if (numberOf(value)) continue; // the 0 of a slot that was never written
            log.error("Save slot {} is damaged (key \"{}\"): read as an empty slot", slot, key);
            return recordFrom(zeros());
        }
        const auto number = numberOf(value);
        // A number too large for its field is damage just as a text is: 3000000000 is refused
        // under "level", which must fit an int, but accepted under "score".
        if (!number || !fitsField(key, *number)) {
            log.error("Save slot {} is damaged (key \"{}\"): read as an empty slot", slot, key);
            return recordFrom(zeros());
        }
        reading.numbers[key] = *number;
    }
    if (missing) {
        // The date gets 0.0 here too, and the next load accepts that number as no date.
        for (const auto key : saveSlotKeys()) box->storeIfNew(std::string(key), 0.0);
        // A failed write is only logged, since the record read so far is still good to return.
        if (!box->save()) log.error("Could not write save slot {}", slot);
    }
    return recordFrom(reading);
}

int reset(long long session) {
    int destroyed = 0;
    for (int slot = 1; slot <= saveSlotCount; ++slot) {
        const auto box = openBox(saveSlotBoxName(slot));
        const auto stored = numberOf(box->retrieve("session"));
        // Sessions are stored as double, so the id is converted before comparing. A record saved
        // without a session stores 0, so an id of 0 matches its slot.
        if (!stored || *stored != static_cast<double>(session)) continue;
        // A failed deletion is logged and left out of the count, and the remaining slots are still
        // tried.
        if (box->destroy()) ++destroyed;
        else log.error("Could not delete save slot {}", slot);
    }
    return destroyed;
}

} // namespace saveGame

} // namespace velmar
