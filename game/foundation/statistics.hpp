#pragma once
// The statistics boxes: "statistics", the per-game counters of the current single-player play-through
// (with restore points 1 to 6, one per save slot), and "statisticsGlobal", the lifetime totals.
// Counting changes the boxes in memory only; they reach the disk at a level end, in copyToGlobal and in log.

#include "engine/storage/storage.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

// The 56 per-game counters, in the order they are created.
const std::vector<std::string>& statisticsCounters();
// The 26 per-game counters that have a lifetime twin, in the order they are created.
const std::vector<std::string>& twinnedCounters();
// The lifetime twin's key of a per-game counter: "global_" + counter.
std::string globalCounter(std::string_view counter);

// A stored value read as a number: numbers as they are, texts holding a decimal number parsed;
// anything else (nothing, a boolean, other texts, not finite) gives nothing.
std::optional<double> numberOf(const std::optional<engine::storage::Value>& value);
// A stored value as log text.
std::string valueText(const engine::storage::Value& value);

// One statistics box by name, with the storage-box contract and the mode-checked counting.
// Every operation goes to the box of that name in the current storage database.
class StatisticsBox {
public:
    explicit StatisticsBox(std::string boxName) : name_(std::move(boxName)) {}

    const std::string& name() const { return name_; }
    engine::storage::Box& box() const;

    // The storage-box contract, unchanged and in every play mode.
    void store(const engine::storage::Key& key, engine::storage::Value value) const;
    bool storeIfNew(const engine::storage::Key& key, engine::storage::Value value) const;
    bool storeIfHigher(const engine::storage::Key& key, double value) const;
    std::optional<engine::storage::Value> retrieve(const engine::storage::Key& key) const;
    double increment(const engine::storage::Key& key, double by = 1.0) const;
    // False (with an ERROR line naming the box) when the write failed.
    bool save() const;
    void clear() const;
    bool destroy() const;
    std::vector<std::pair<std::string, engine::storage::Value>> items() const;
    bool setRestorePoint(int number) const;
    bool deleteRestorePoint(int number) const;
    bool hasRestorePoint(int number) const;
    // A point that was never set: ERROR line, box left as it is, false.
    bool restore(int number) const;

    // The counter as a number; 0 when it has none or holds no number.
    double number(const std::string& counter) const;

    // While VELMAR.gameType is "single": adds `amount` (a missing counter counts from 0) and returns the new
    // value. Otherwise nothing changes and the answer is 0.
    double statIncrement(const std::string& counter, double amount = 1.0) const;
    // While VELMAR.gameType is "single": stores the value. Otherwise nothing changes.
    void statStore(const std::string& counter, double value) const;

private:
    std::string name_;
};

// The per-game box.
class Statistics : public StatisticsBox {
public:
    Statistics() : StatisticsBox("statistics") {}

    // The program start: clears the per-game box, creates the lifetime totals that are missing at 0
    // (earlier totals stay) and every per-game counter at 0, in table order. Saves nothing.
    void init() const;

    // true: adds the per-game counters into the lifetime totals (the 25 sums only in single play; the best
    // hit streak in every mode), then saves the lifetime box and the per-game box.
    // false: stores 0 under every per-game counter in every mode and saves the per-game box.
    // Answers whether every save succeeded.
    bool copyToGlobal(bool toGlobal) const;

    // Saves the per-game box, then writes one DEBUG line "key \t value" per pair in ascending key order.
    bool log() const;
};

extern Statistics statistics;
extern StatisticsBox statisticsGlobal;

} // namespace velmar
