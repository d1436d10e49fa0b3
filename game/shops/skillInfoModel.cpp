/*
 * Turns figures into the range, percentage and seconds texts the panels print, and flattens a row
 * into its current texts or its next-level cells, keeping blank entries so both lists match line
 * for line.
 */
#include "game/shops/skillInfoModel.hpp"

#include "game/battle/levelLibraryPages.hpp"
#include "game/foundation/globals.hpp"
#include "game/foundation/texts.hpp"

#include <cmath>

namespace velmar {

std::string spreadRange(double x, double spread) { return rangeText(x, spread); }

std::string plainRange(double x) { return rangeText(x, 0.2); }

std::string lightningRange(double x) { return "1 - " + numberText(std::ceil(x * (1 + props.lightningRnd))); }

// Keeps fractions, unlike plainRange: 7 gives ends of 5.6 and 8.4 here, where plainRange widens
// them to 5 and 9.
std::string strengthRange(double v) { return numberText(v - 0.2 * v) + " - " + numberText(1.2 * v); }

std::string percentText(double share) { return numberText(share * 100) + "%"; }

std::string slowText(double factor) { return numberText((1 - factor) * 100) + "%"; }

std::string secondsNumber(double ms) { return numberText(ms / 1000); }

std::vector<std::string> texts(const InfoRow& row) {
    std::vector<std::string> out;
    for (const auto& line : row.lines) out.push_back(line.text);
    return out;
}

std::vector<std::string> cells(const InfoRow& row) {
    std::vector<std::string> out;
    for (const auto& line : row.lines) out.push_back(line.next);
    return out;
}

} // namespace velmar
