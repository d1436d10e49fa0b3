/*
 * Turns JSON text, or a whole file of it, into a DataFile that carries either a parsed value or an
 * error text. Reading a file ends in the text parser, so both ways in report a broken place alike.
 */
#include "game/foundation/dataFile.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace velmar {

DataFile parseDataText(std::string_view text) {
    DataFile out;
    try {
        out.value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is the 1-based position of the last byte read.
        const auto at = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        const auto before = text.substr(0, at);
        const auto line = 1 + std::count(before.begin(), before.end(), '\n');
        const auto lineStart = before.find_last_of('\n');
        const auto column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
        out.error = fmt::format("not a JSON object (broken at line {}, column {})", line, column);
    } catch (const nlohmann::json::exception&) {
        out.error = "not a JSON object";
    }
    return out;
}

DataFile readDataFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {std::nullopt, "cannot be read"};
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return {std::nullopt, "cannot be read"};
    return parseDataText(text);
}

} // namespace velmar
