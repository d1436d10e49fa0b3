#pragma once
// Reading typed fields of a parsed data file. Every fault is reported once as
// "<file>: <field path>: <problem>" (the path as "level 3.enemies.a.hp" or "order[2].amount") and
// the caller's fallback is used: a present field of the wrong type or outside its range is a fault,
// and so is a required field that is missing. Numbers are checked against their range before any
// conversion, so a whole number read here always fits an int.

#include "engine/data/result.hpp"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

// The numbers a field accepts: from `lowest` (or above it, when `openBelow`) to `highest`.
struct Range {
    double lowest = -1e9;
    double highest = 1e9;
    bool openBelow = false;

    static constexpr Range from(double lowest, double highest) { return {lowest, highest, false}; }
    static constexpr Range above(double lowest, double highest) { return {lowest, highest, true}; }
    bool holds(double value) const;
    // "from 0 to 1", "above 0 and at most 600000"
    std::string text() const;
};

// Collects the faults of one load; each is also handed to the sink (the log) as it is found.
class Faults {
public:
    using Sink = std::function<void(const std::string& line)>;
    explicit Faults(Sink sink = {}) : sink_(std::move(sink)) {}

    void report(std::string_view file, std::string_view field, std::string_view problem);
    // A fault that names its place itself ("tiers.json:3:7: ...", "tiers.json: cannot be read").
    void report(std::string line);
    const std::vector<std::string>& all() const { return all_; }
    bool empty() const { return all_.empty(); }

private:
    Sink sink_;
    std::vector<std::string> all_;
};

// The fields of one JSON value of a file, under a field path.
class Fields {
public:
    // The value is held by reference: it must outlive the Fields (a temporary is refused).
    Fields(Faults& faults, std::string file, const nlohmann::json& value, std::string path = {});
    Fields(Faults&, std::string, const nlohmann::json&&, std::string = {}) = delete;

    const nlohmann::json& value() const { return *value_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    bool isObject() const { return value_->is_object(); }
    bool has(std::string_view key) const { return find(key) != nullptr; }
    // The member under a key; null when absent or when this value is not an object.
    const nlohmann::json* find(std::string_view key) const;

    // The fields of a member (`name` may be "[3]"); an absent member reads as null.
    Fields sub(std::string_view key) const;
    // Another value under a path joined to this one ("enemies.a", "[2]").
    Fields child(const nlohmann::json& value, std::string_view name) const;
    Fields child(const nlohmann::json&&, std::string_view) const = delete;
    // Another value of the same file under a path of its own.
    Fields at(const nlohmann::json& value, std::string path) const;
    Fields at(const nlohmann::json&&, std::string) const = delete;

    void fault(std::string_view problem) const;
    void fault(std::string_view field, std::string_view problem) const;

    // Optional fields: absent gives nothing; a wrong one is a fault (naming the problem only) and
    // gives nothing.
    std::optional<double> number(std::string_view key, Range range = {}) const;
    std::optional<int> whole(std::string_view key, Range range = {}) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    // A text that must be one of `allowed`.
    std::optional<std::string> choice(std::string_view key, std::span<const std::string_view> allowed) const;
    // A path inside `folder` (see dataPath.hpp).
    std::optional<std::filesystem::path> path(std::string_view key, const std::filesystem::path& folder,
                                              std::span<const std::filesystem::path> absoluteRoots = {}) const;

    // Required fields: missing or wrong is a fault and gives the fallback.
    double number(std::string_view key, double fallback, Range range = {}) const;
    int whole(std::string_view key, int fallback, Range range = {}) const;
    std::string text(std::string_view key, std::string fallback) const;

private:
    std::string join(std::string_view name) const;
    template <typename T>
    std::optional<T> ranged(std::string_view key, Range range, bool whole, const std::string& after) const;

    Faults* faults_;
    std::string file_;
    const nlohmann::json* value_;
    std::string path_;
};

// A number as the messages write it: whole numbers without a fraction or exponent.
std::string numberText(double value);

} // namespace engine::data
