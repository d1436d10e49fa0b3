#pragma once
// What an info panel says, worked out without drawing: rows of lines, each line a current text and the
// next level's cell beside it, and the number and range texts the panels share.

#include <optional>
#include <string>
#include <vector>

namespace velmar {

// "floor(x - x*R) - ceil(x*(1 + R))".
std::string spreadRange(double x, double spread);
// The spread range with the fixed spread 0.2.
std::string plainRange(double x);
// "1 - ceil(x*(1 + lightningRnd))".
std::string lightningRange(double x);
// "0.8v - 1.2v", unrounded.
std::string strengthRange(double v);
// A share as a percentage: 0.05 gives "5%".
std::string percentText(double share);
// A slow factor as the speed taken away: 0.7 gives "30%".
std::string slowText(double factor);
// Milliseconds in seconds: 5500 gives "5.5".
std::string secondsNumber(double ms);

// One line of a row: its text in the current column and its cell in the next-level column ("" blank).
struct InfoLine {
    std::string text;
    std::string next;
    bool operator==(const InfoLine&) const = default;
};

// A row: the picture leading it (a tap on a described one opens its description) and its lines.
struct InfoRow {
    std::string image;
    float imageScale = 0.6f;
    bool described = false;
    std::vector<InfoLine> lines;
};

// One panel.
struct InfoModel {
    std::string kind;
    bool magic = false;   // the magic shop's panel (192 x 209, magic ornaments), else the armory's (192 x 120)
    bool hasNext = false; // the kind has a next level
    std::vector<InfoRow> rows;
    std::optional<std::string> powerImage; // the Power Spell line (an element at its top level)
    float descriptionSize = 8;
};

// The current texts of a row, top to bottom.
std::vector<std::string> texts(const InfoRow& row);
// The next-level cells of a row, top to bottom.
std::vector<std::string> cells(const InfoRow& row);

} // namespace velmar
