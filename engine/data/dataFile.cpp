/*
 * Loads JSON files in steps that each give either a value or a one-line failure. readFileText()
 * checks the path, kind and size before it opens anything, and parseDataText() turns parser
 * exceptions into a message with a position. readDataFile() chains the two, and readDataObject()
 * adds a check of the top level. The label is settled first and handed down, so messages from each
 * step name the file alike.
 */
#include "engine/data/dataFile.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <system_error>

namespace engine::data {

namespace {

std::string nameOf(const std::filesystem::path& file, std::string_view name) {
    return name.empty() ? file.filename().string() : std::string(name);
}

// nlohmann's message without its prefix and without the excerpt of the text it quotes
// ("...; last read: '<text>'"), so that no content of the file reaches the log.
std::string problemOf(const nlohmann::json::parse_error& e) {
    std::string text = e.what();
    if (const auto at = text.find("parse error"); at != std::string::npos) {
        if (const auto colon = text.find(": ", at); colon != std::string::npos) text.erase(0, colon + 2);
    }
    if (const auto quoted = text.find("; last read:"); quoted != std::string::npos) text.erase(quoted);
    return text;
}

} // namespace

TextPosition positionOf(std::string_view text, std::size_t offset) {
    const auto before = text.substr(0, std::min(offset, text.size()));
    TextPosition at;
    at.line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const auto lineStart = before.find_last_of('\n');
    at.column = lineStart == std::string_view::npos ? before.size() + 1 : before.size() - lineStart;
    return at;
}

Result<std::string> readFileText(const std::filesystem::path& file, std::size_t maxBytes, std::string_view name) {
    const std::string label = nameOf(file, name);
    // Systems that take paths as NUL-terminated strings would stop at the NUL and open another
    // file than the one named.
    if (file.native().find('\0') != std::string::npos) return Failure{label + ": the path holds a NUL character"};
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::exists(status)) return Failure{label + ": cannot be read (no such file)"};
    if (std::filesystem::is_directory(status)) return Failure{label + ": is a folder, not a file"};
    // Must come before the open, which can block on a pipe.
    if (!std::filesystem::is_regular_file(status)) return Failure{label + ": is not a regular file"};
    const auto size = std::filesystem::file_size(file, error);
    if (error) return Failure{label + ": cannot be read (" + error.message() + ")"};
    // Compared before the size is cast and used for the allocation below.
    if (size > maxBytes) return Failure{fmt::format("{}: is larger than {} bytes", label, maxBytes)};
    try {
        // Reads no more than the size taken above, even from a file that grows meanwhile.
        std::ifstream in(file, std::ios::binary);
        if (!in) return Failure{label + ": cannot be read"};
        std::string text(static_cast<std::size_t>(size), '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A file that shrank since its size was taken gives fewer bytes; the unread tail of zeros
        // is cut off, and this is no error, since a short read does not set bad().
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad()) return Failure{label + ": cannot be read"};
        return text;
    } catch (const std::exception&) {
        return Failure{label + ": cannot be read"};
    }
}

Result<nlohmann::json> parseDataText(std::string_view text, std::string_view name) {
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // e.byte is the 1-based position of the last byte read.
        const auto at = positionOf(text, e.byte > 0 ? e.byte - 1 : 0);
        // The parser's own position was stripped by problemOf(), so the line and column appear
        // once.
        return Failure{fmt::format("{}:{}:{}: {}", name, at.line, at.column, problemOf(e))};
    } catch (const std::exception&) {
        return Failure{fmt::format("{}: not valid JSON", name)};
    }
}

Result<nlohmann::json> readDataFile(const std::filesystem::path& file, std::string_view name) {
    const std::string label = nameOf(file, name);
    auto text = readFileText(file, maxDataFileBytes, label);
    // The failure already starts with the label and is passed on as it is.
    if (!text) return Failure{text.error()};
    return parseDataText(*text, label);
}

Result<nlohmann::json> readDataObject(const std::filesystem::path& file, std::string_view name) {
    const std::string label = nameOf(file, name);
    auto parsed = readDataFile(file, label);
    // A failed parse skips this check and keeps its own message; a valid text such as "[1, 2]" is
    // refused here.
    if (parsed && !parsed->is_object()) return Failure{label + ": the top level is not a JSON object"};
    return parsed;
}

} // namespace engine::data
