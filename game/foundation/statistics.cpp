/*
 * Counts what happens in a game and carries the results into lasting totals. The per-game counters
 * sit in the box behind statistics; a subset of them, the twinned counters, has a "global_"
 * partner in the box "statisticsGlobal". init prepares both boxes, statIncrement and statStore
 * change counters during single play, and copyToGlobal either adds the game to the totals or
 * zeroes the per-game counters. StatisticsBox holds a box name and gets the box through openBox on
 * each call.
 */
#include "game/foundation/statistics.hpp"

#include "game/foundation/log.hpp"
#include "game/foundation/storageBoxes.hpp"
#include "game/foundation/texts.hpp"
#include "game/foundation/velmar.hpp"

#include <charconv>
#include <cmath>

namespace velmar {

Statistics statistics;
StatisticsBox statisticsGlobal("statisticsGlobal");

namespace {

// Both spellings are parts of stored keys: shots use the capital form (magicArrowShotFire), kills
// and casts the small one (magicArrowKill_fire). Changing either would separate the code from
// counters already saved.
constexpr const char* elements[] = {"fire", "ice", "lightning", "poison"};
constexpr const char* elementsCapital[] = {"Fire", "Ice", "Lightning", "Poison"};
constexpr const char* kinds[] = {"skeleton", "worm",      "devil",  "ice_monster", "runner",
                                 "creature", "dark_boss", "dragon", "knight"};

// The counters that have a lasting total. A name added here also becomes a per-game counter, since
// makeCounters starts from this list, and is summed by copyToGlobal.
std::vector<std::string> makeTwinned() {
    std::vector<std::string> list = {"arrowShotNum", "arrowHitNum", "arrowKill", "arrowTopHitFromLastMiss"};
    for (const char* e : elementsCapital) list.push_back(std::string("magicArrowShot") + e);
    for (const char* k : kinds) list.push_back(std::string("monsterKills_") + k);
    list.emplace_back("monstersKilled");
    for (const char* e : elements) list.push_back(std::string("magicArrowKill_") + e);
    for (const char* e : elements) list.push_back(std::string("magicSpellKill_") + e);
    return list;
}

std::vector<std::string> makeCounters() {
    std::vector<std::string> list = makeTwinned();
    for (const char* name : {"arrowHitFromLastMiss", "arrowTopHitFromLastMissCurrLevel", "arrowMissOnCurrLevel",
                             "arrowHitOnCurrLevel"})
        list.emplace_back(name);
    for (const char* e : elements) list.push_back(std::string("magicSpellCast_") + e);
    for (const char* e : elements) list.push_back(std::string("magicSuperSpellCast_") + e);
    for (const char* name :
         {"magicUnsuccessfulSuperSpellCast", "levelsOnlyMagic", "magicUsed", "levelsOnlyArrows", "arrowsUsed",
          "monstersKillPerLevel", "noDamageToWall", "levelsMaxAccuracy", "levelsMaxAccuracyInRow",
          "levelsMaxAccuracyInRowGold", "goldEarned", "goldInBank", "suicide", "level10WithoutLifeLoss",
          "level40WithoutLifeLoss", "level80WithoutLifeLoss", "gameFinished", "lifesRemaining"})
        list.emplace_back(name);
    return list;
}

// A best value, not a sum, so copyToGlobal treats it apart from the other twinned counters.
constexpr const char* topStreak = "arrowTopHitFromLastMiss";

// An unset game type counts as not single.
bool singlePlay() { return VELMAR.gameType && *VELMAR.gameType == "single"; }

} // namespace

const std::vector<std::string>& statisticsCounters() {
    static const std::vector<std::string> list = makeCounters();
    return list;
}

const std::vector<std::string>& twinnedCounters() {
    static const std::vector<std::string> list = makeTwinned();
    return list;
}

std::string globalCounter(std::string_view counter) { return "global_" + std::string(counter); }

// Accepts a finite number or a text that is a number from its first to its last character: "12.5"
// gives 12.5, while "12abc", " 12" and "" give nothing. A bool gives nothing either.
std::optional<double> numberOf(const std::optional<engine::storage::Value>& value) {
    if (!value) return std::nullopt;
    if (const auto* number = std::get_if<double>(&*value)) {
        if (!std::isfinite(*number)) return std::nullopt;
        return *number;
    }
    if (const auto* text = std::get_if<std::string>(&*value)) {
        double parsed = 0;
        const char* begin = text->data();
        const char* end = begin + text->size();
        const auto result = std::from_chars(begin, end, parsed);
        // from_chars stops quietly at the first character it cannot use and also reads "inf" and
        // "nan", hence the checks of the end pointer and of finiteness.
        if (text->empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed))
            return std::nullopt;
        return parsed;
    }
    return std::nullopt;
}

std::string valueText(const engine::storage::Value& value) {
    if (const auto* number = std::get_if<double>(&value)) return numberText(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    // std::get throws for another alternative, so a type added to Value needs its own branch
    // above.
    return std::get<bool>(value) ? "true" : "false";
}

// ---- StatisticsBox ----

engine::storage::Box& StatisticsBox::box() const { return *openBox(name_); }

void StatisticsBox::store(const engine::storage::Key& key, engine::storage::Value value) const {
    box().store(key, std::move(value));
}
bool StatisticsBox::storeIfNew(const engine::storage::Key& key, engine::storage::Value value) const {
    return box().storeIfNew(key, std::move(value));
}
bool StatisticsBox::storeIfHigher(const engine::storage::Key& key, double value) const {
    return box().storeIfHigher(key, value);
}
std::optional<engine::storage::Value> StatisticsBox::retrieve(const engine::storage::Key& key) const {
    return box().retrieve(key);
}
double StatisticsBox::increment(const engine::storage::Key& key, double by) const { return box().increment(key, by); }

bool StatisticsBox::save() const {
    if (box().save()) return true;
    velmar::log.error("Could not save the box {}", name_);
    return false;
}

void StatisticsBox::clear() const { box().clear(); }
bool StatisticsBox::destroy() const { return box().destroy(); }
std::vector<std::pair<std::string, engine::storage::Value>> StatisticsBox::items() const { return box().items(); }
bool StatisticsBox::setRestorePoint(int n) const { return box().setRestorePoint(n); }
bool StatisticsBox::deleteRestorePoint(int n) const { return box().deleteRestorePoint(n); }
bool StatisticsBox::hasRestorePoint(int n) const { return box().hasRestorePoint(n); }

bool StatisticsBox::restore(int n) const {
    if (box().restore(n)) return true;
    velmar::log.error("No restore point {} of the box {}: the box is left as it is", n, name_);
    return false;
}

// A missing or non-numeric entry reads as 0, so callers cannot tell it from a real zero.
double StatisticsBox::number(const std::string& counter) const { return numberOf(retrieve(counter)).value_or(0.0); }

// Outside single play the box is left untouched and the result is 0, which is then not the
// counter's value.
double StatisticsBox::statIncrement(const std::string& counter, double amount) const {
    if (!singlePlay()) return 0;
    return increment(counter, amount);
}

void StatisticsBox::statStore(const std::string& counter, double value) const {
    if (!singlePlay()) return;
    store(counter, value);
}

// ---- Statistics ----

void Statistics::init() const {
    // Clearing first also drops keys that are no longer in the list; the loops then give every
    // counter a 0. The totals use storeIfNew so that existing ones survive.
    clear();
    for (const auto& counter : twinnedCounters()) statisticsGlobal.storeIfNew(globalCounter(counter), 0.0);
    for (const auto& counter : statisticsCounters()) store(counter, 0.0);
}

// With false, the per-game counters go back to 0 and the totals are not touched. With true, the
// game is added to the totals but its counters keep their values, so a second call adds them
// again: 5 kills on a total of 100 give 105, then 110.
bool Statistics::copyToGlobal(bool toGlobal) const {
    if (!toGlobal) {
        for (const auto& counter : statisticsCounters()) store(counter, 0.0);
        return save();
    }
    for (const auto& counter : twinnedCounters()) {
        if (counter == topStreak) continue;
        statisticsGlobal.statIncrement(globalCounter(counter), number(counter));
    }
    // The total keeps the longer streak: 12 stored and 9 in this game stays 12, where adding would
    // give 21.
    statisticsGlobal.storeIfHigher(globalCounter(topStreak), number(topStreak));
    // Both saves run before the results are joined; with the calls inside the && a failed first
    // save would skip the second.
    const bool globalSaved = statisticsGlobal.save();
    const bool perGameSaved = save();
    return globalSaved && perGameSaved;
}

// The entries are listed even when the save failed; the result reports the save alone.
bool Statistics::log() const {
    const bool saved = save();
    // The velmar:: prefix is needed because the member function log hides the logger of the same
    // name.
    for (const auto& [key, value] : items()) velmar::log.debug("{} \t {}", key, valueText(value));
    return saved;
}

} // namespace velmar
