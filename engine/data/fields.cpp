/*
 * Reads typed members out of parsed JSON and turns wrong ones into fault lines. A Fields is a
 * light view that points to the JSON value and to a shared Faults, so both must outlive it; sub(),
 * child() and at() make further views that report into the same list. Readers look members up with
 * find(), numbers pass through ranged(), and fault() builds the full field path with join().
 * Readers without a fallback are silent about an absent key, while those with one report it.
 */
#include "engine/data/fields.hpp"

#include "engine/data/dataPath.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine::data {

namespace {

// Static, because a Fields keeps a pointer to the value it is given; sub() points here for an
// absent member.
const nlohmann::json& nothing() {
    static const nlohmann::json null;
    return null;
}


} // namespace

std::string numberText(double value) {
    // The limit keeps the cast within long long. 1500000 is written in full, where {:g} would give
    // "1.5e+06"; 0.25 takes the other branch.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        return fmt::format("{}", static_cast<long long>(value));
    }
    return fmt::format("{:g}", value);
}

// NaN and infinities are refused first. With above(0, 600000), 0 fails and 600000 passes.
bool Range::holds(double value) const {
    if (!std::isfinite(value) || value > highest) return false;
    return openBelow ? value > lowest : value >= lowest;
}

std::string Range::text() const {
    if (openBelow) return fmt::format("above {} and at most {}", numberText(lowest), numberText(highest));
    return fmt::format("from {} to {}", numberText(lowest), numberText(highest));
}

void Faults::report(std::string_view file, std::string_view field, std::string_view problem) {
    report(field.empty() ? fmt::format("{}: {}", file, problem) : fmt::format("{}: {}: {}", file, field, problem));
}

void Faults::report(std::string line) {
    // The sink must see the line before it is moved into the list.
    if (sink_) sink_(line);
    all_.push_back(std::move(line));
}

Fields::Fields(Faults& faults, std::string file, const nlohmann::json& value, std::string path)
    : faults_(&faults), file_(std::move(file)), value_(&value), path_(std::move(path)) {}

// A member that is present but JSON null is found, so the typed readers treat it as a wrong type,
// not as missing. The pointer leads into the held value.
const nlohmann::json* Fields::find(std::string_view key) const {
    if (!value_->is_object()) return nullptr;
    const auto it = value_->find(key);
    return it == value_->end() ? nullptr : &*it;
}

// An absent section needs no check by the caller: its required fields are each reported as missing
// under their full path.
Fields Fields::sub(std::string_view key) const {
    const auto* member = find(key);
    return Fields(*faults_, file_, member ? *member : nothing(), join(key));
}

Fields Fields::child(const nlohmann::json& value, std::string_view name) const {
    return Fields(*faults_, file_, value, join(name));
}

Fields Fields::at(const nlohmann::json& value, std::string path) const {
    return Fields(*faults_, file_, value, std::move(path));
}

void Fields::fault(std::string_view problem) const { faults_->report(file_, path_, problem); }

void Fields::fault(std::string_view field, std::string_view problem) const {
    faults_->report(file_, join(field), problem);
}

// "order" joined with "[2]" gives "order[2]", and that with "amount" gives "order[2].amount".
std::string Fields::join(std::string_view name) const {
    if (path_.empty()) return std::string(name);
    if (name.starts_with('[')) return path_ + std::string(name);
    return path_ + "." + std::string(name);
}

// Gives nothing both for an absent key and for a wrong value, but reports only the latter. `after`
// ends the message: 12 in a range from 1 to 10 with fallback 5 gives "must be a whole number from
// 1 to 10; 5 is used".
template <typename T>
std::optional<T> Fields::ranged(std::string_view key, Range range, bool whole, const std::string& after) const {
    const auto* member = find(key);
    if (!member) return std::nullopt;
    const auto problem = [&] {
        // The default range is left out of the message, which then reads just "must be a number".
        const bool bounded = range.openBelow || range.lowest > -1e9 || range.highest < 1e9;
        fault(key, fmt::format("must be a {}{}{}", whole ? "whole number" : "number",
                               bounded ? " " + range.text() : std::string(), after));
        return std::nullopt;
    };
    if (!member->is_number()) return problem();
    const double value = member->get<double>();
    // Checked on the double, before the cast, since converting a value that does not fit an int is
    // undefined. As a whole number 3.0 passes and 2.5 does not.
    if (!range.holds(value) || (whole && std::trunc(value) != value)) return problem();
    return static_cast<T>(value);
}

std::optional<double> Fields::number(std::string_view key, Range range) const {
    return ranged<double>(key, range, false, std::string());
}

std::optional<int> Fields::whole(std::string_view key, Range range) const {
    // Whatever range the caller gives, a whole number must fit an int.
    range.lowest = std::max(range.lowest, -1e9);
    range.highest = std::min(range.highest, 1e9);
    return ranged<int>(key, range, true, std::string());
}

double Fields::number(std::string_view key, double fallback, Range range) const {
    // Absence is handled first because ranged() says nothing about it; this way either case yields
    // exactly one fault.
    if (!has(key)) {
        fault(key, fmt::format("missing; {} is used", numberText(fallback)));
        return fallback;
    }
    return ranged<double>(key, range, false, fmt::format("; {} is used", numberText(fallback))).value_or(fallback);
}

int Fields::whole(std::string_view key, int fallback, Range range) const {
    if (!has(key)) {
        fault(key, fmt::format("missing; {} is used", fallback));
        return fallback;
    }
    // The same narrowing as in the optional reader, so the cast to int holds for a wide range too.
    // The fallback itself is not checked against the range.
    range.lowest = std::max(range.lowest, -1e9);
    range.highest = std::min(range.highest, 1e9);
    return ranged<int>(key, range, true, fmt::format("; {} is used", fallback)).value_or(fallback);
}

std::optional<bool> Fields::boolean(std::string_view key) const {
    const auto* member = find(key);
    if (!member) return std::nullopt;
    if (!member->is_boolean()) {
        fault(key, "must be true or false");
        return std::nullopt;
    }
    return member->get<bool>();
}

std::optional<std::string> Fields::text(std::string_view key) const {
    const auto* member = find(key);
    if (!member) return std::nullopt;
    if (!member->is_string()) {
        fault(key, "must be a text");
        return std::nullopt;
    }
    return member->get<std::string>();
}

std::string Fields::text(std::string_view key, std::string fallback) const {
    if (!has(key)) {
        // An empty fallback is not quoted in the message, as there would be nothing to show.
        fault(key, fallback.empty() ? std::string("missing") : fmt::format("missing; \"{}\" is used", fallback));
        return fallback;
    }
    // Not null here, since has() used the same lookup.
    const auto* member = find(key);
    if (!member->is_string()) {
        fault(key, fallback.empty() ? std::string("must be a text")
                                    : fmt::format("must be a text; \"{}\" is used", fallback));
        return fallback;
    }
    return member->get<std::string>();
}

std::optional<std::string> Fields::choice(std::string_view key, std::span<const std::string_view> allowed) const {
    auto value = text(key);
    // A wrong type was already reported by text(), so nothing is added here.
    if (!value) return std::nullopt;
    // The match is exact, including upper and lower case.
    if (std::find(allowed.begin(), allowed.end(), *value) == allowed.end()) {
        std::string names;
        for (const auto name : allowed) names += (names.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        fault(key, fmt::format("must be one of {}", names));
        return std::nullopt;
    }
    return value;
}

std::optional<std::filesystem::path> Fields::path(std::string_view key, const std::filesystem::path& folder,
                                                  std::span<const std::filesystem::path> absoluteRoots) const {
    const auto value = text(key);
    if (!value) return std::nullopt;
    auto resolved = pathInside(*value, folder, absoluteRoots);
    if (!resolved) {
        // The error from pathInside() names the problem alone; fault() puts the file and field
        // before it.
        fault(key, resolved.error());
        return std::nullopt;
    }
    return std::move(*resolved);
}

} // namespace engine::data
