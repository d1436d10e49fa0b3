#include "game/foundation/tools.hpp"

#include "game/foundation/gameAssets.hpp"
#include "game/foundation/log.hpp"
#include "game/foundation/texts.hpp"
#include "game/foundation/velmar.hpp"

#include "engine/display/text.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>

namespace velmar::Tools {

std::optional<std::vector<std::string>> explode(std::string_view separator, std::string_view text) {
    if (separator.empty()) return std::nullopt;
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (auto at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
        pieces.emplace_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    pieces.emplace_back(text.substr(from));
    return pieces;
}

namespace {

// n / unit cut down to one decimal, written with exactly one decimal.
std::string oneDecimal(double n, double unit, const char* suffix) {
    const auto tenths = static_cast<long long>(std::floor(n * 10 / unit));
    return fmt::format("{}.{}{}", tenths / 10, tenths % 10, suffix);
}

std::string whole(double n, double unit, const char* suffix) {
    return fmt::format("{}{}", static_cast<long long>(std::floor(n / unit)), suffix);
}

} // namespace

ShortNumber convertToStringvalue(double n) {
    if (n >= 1e4 && n <= 99999) return oneDecimal(n, 1e3, "k");
    if (n >= 1e5 && n <= 999999) return whole(n, 1e3, "k");
    if (n >= 1e6 && n <= 99999999) return oneDecimal(n, 1e6, "m");
    if (n >= 1e8 && n <= 999999999) return whole(n, 1e6, "m");
    if (n >= 1e9 && n <= 99999999999) return oneDecimal(n, 1e9, "b");
    if (n >= 1e11 && n <= 999999999999) return whole(n, 1e9, "b");
    return n;
}

std::string toText(const ShortNumber& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return numberText(std::get<double>(value));
}

std::shared_ptr<engine::Group> multiline(const MultilineParams& params) {
    auto group = engine::Group::create();
    const auto words = explode(" ", params.desc).value_or(std::vector<std::string>{params.desc});
    const auto& assets = gameAssets();
    const auto makeLine = [&](const std::string& text, float y) {
        engine::TextParams tp;
        tp.text = text;
        tp.font = params.font;
        tp.fontSize = params.fontSize;
        tp.color = params.color;
        auto line = engine::Text::create(assets, tp);
        line->setReferencePoint(params.referencePoint);
        line->x = params.x;
        line->y = y;
        group->insert(line);
        return line;
    };
    auto current = makeLine(words.front(), params.y);
    std::string currentText = words.front();
    const float step = current->height() / 2 + 4;
    int linesBelow = 0;
    // Measures a candidate line without showing it.
    engine::TextParams measureParams;
    measureParams.font = params.font;
    measureParams.fontSize = params.fontSize;
    const auto measure = engine::Text::create(assets, measureParams);
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string candidate = currentText + " " + words[i];
        measure->setText(candidate);
        if (measure->textWidth() < params.maxWidth) {
            currentText = candidate;
            current->setText(currentText);
            current->x = params.x;
        } else {
            ++linesBelow;
            currentText = words[i];
            current = makeLine(currentText, params.y + step * static_cast<float>(linesBelow));
        }
    }
    return group;
}

namespace {

void dumpEntries(const nlohmann::json& table, int depth, int indent) {
    const std::string tabs(static_cast<std::size_t>(indent), '\t');
    for (const auto& [key, value] : table.items()) {
        if (value.is_structured()) {
            log.info("{}{} \t {{", tabs, key);
            if (depth > 1) dumpEntries(value, depth - 1, indent + 1);
            log.info("{}}}", tabs);
        } else {
            log.info("{}{} \t : {}", tabs, key, value.is_string() ? value.get<std::string>() : value.dump());
        }
    }
}

} // namespace

void shallowLogTable(const nlohmann::json& table, int depth, std::source_location where) {
    if (!VELMAR.info && !VELMAR.debug) return;
    const std::string rule(14, '-');
    std::puts(rule.c_str());
    const std::string header = fmt::format("SHALLOW PRINTING TABLE {} [{}:{}]", table.is_object() ? "object" : table.type_name(),
                                           engine::log::fileStem(where.file_name()), where.line());
    std::puts(header.c_str());
    if (table.is_structured()) dumpEntries(table, std::max(depth, 1), 0);
    std::puts("SHALLOW FINISHED PRINTING TABLE");
    std::puts(rule.c_str());
    std::fflush(stdout);
}

} // namespace velmar::Tools
